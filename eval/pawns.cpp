/*
 * Evaluates the pawn structure and keeps the result in a table for each thread slot, keyed by the
 * pawn key. On a miss get_entry resets the entry and runs evaluate_pawns for each colour, which
 * collects passed pawns, half-open files and storm values in the entry and returns two sums for
 * the caller to subtract. The evaluation looks at pawns alone, so an entry serves every position
 * with the same pawns, wherever the other pieces stand. It also depends on the current eval
 * tables, so entries have to be cleared when those change.
 */
#include "eval/pawns.h"

#include <cstdlib>
#include <string>

#include "core/bitboard.h"
#include "eval/cache_table.h"
#include "eval/eval_tables.h"
#include "platform/console.h"

namespace {

// The slot count must match ThreadSlots, because init_eval_tables passes every slot below it to
// the functions here. Null marks a slot without a table.
PawnTable *PawnTables[8];
PawnTable TableOfSlot[8];
// The last resort of a slot when the memory for even a small table is
// not there.
constexpr int ReserveEntries = 256;
PawnEntry ReserveTables[8][ReserveEntries];

// Whole ranks are moved, so no pawn changes file, and those pushed off the board drop out.
inline Bitboard shift_forward(Bitboard b, Color c) { return c == White ? b << 8 : b >> 8; }
inline Bitboard shift_backward(Bitboard b, Color c) { return c == White ? b >> 8 : b << 8; }

// A storm pawn that already meets enemy pawns in front of it is worth
// more the closer it is to the king's corner.
int kingside_storm(const EvalTables &et, Square s, Square rs, Bitboard attack_span_enemies) {
    int b = et.KingsideStormTable[rs];
    // Zero and negative table values are left alone. A value of 20 grows to 25 on the f-file, 35
    // on the g-file and 30 on the h-file.
    if (b > 0 && attack_span_enemies) {
        switch (file_of(s)) {
            case FileF:
                b += b / 4;
                break;
            case FileG:
                b += b / 2 + b / 4;
                break;
            case FileH:
                b += b / 2;
                break;
            default:
                break;
        }
    }
    return b;
}

// The mirror of kingside_storm for files a to c, with the middle file again raised the most. Here
// the caller passes the enemies in the whole passed span, not just those in the attack span.
int queenside_storm(const EvalTables &et, Square s, Square rs, Bitboard passed_span_enemies) {
    int b = et.QueensideStormTable[rs];
    if (b > 0 && passed_span_enemies) {
        switch (file_of(s)) {
            case FileA:
                b += b / 2;
                break;
            case FileB:
                b += b / 2 + b / 4;
                break;
            case FileC:
                b += b / 2;
                break;
            default:
                break;
        }
    }
    return b;
}

// The field has eight bits, so the total over all pawns and open files has to stay within -128 to
// 127.
void add_storm(int8_t &field, int amount) { field = int8_t(field + amount); }

void evaluate_pawns(const Position &pos, Color us, PawnEntry &e, int &mg, int &eg) {
    const EvalTables &et = current_eval_tables();
    Color them = opposite(us);
    Bitboard our_pawns = pieces(pos, us, Pawn);
    Bitboard their_pawns = pieces(pos, them, Pawn);
    Bitboard all_pawns = our_pawns | their_pawns;
    Piece our_pawn = make_piece(us, Pawn);

    // A file without an own pawn counts towards the storm too, as an open line for the pieces.
    for (File f = FileA; f <= FileH; f++) {
        if (!(our_pawns & FileMask[f])) {
            add_storm(e.kingside_storm[us], et.KingsideOpenFileStorm[f]);
            add_storm(e.queenside_storm[us], et.QueensideOpenFileStorm[f]);
        }
    }

    for (Bitboard b = our_pawns; b;) {
        Square s = pop_lowest_square(b);
        File f = file_of(s);
        Rank r = rank_of(s);
        Square rs = s ^ (us * 56);
        Rank rr = rank_of(rs);
        Bitboard neighbours = our_pawns & AdjacentFilesMask[f];
        bool enemy_on_file = their_pawns & FileMask[f];

        // The set starts at 255, all files half open, and each pawn clears its file: pawns on a
        // and b alone leave 252. Clearing a bit twice does no harm for doubled pawns.
        e.half_open_files[us] &= uint8_t(~(1 << f));

        bool passed = !(their_pawns & PassedSpan[us][s]);
        bool isolated = !neighbours;
        // An own pawn further back marks the one in front: with white pawns on c3 and c4, c4 is
        // the doubled one.
        bool doubled = our_pawns & FileMask[f] & AheadMask[them][r];

        add_storm(e.kingside_storm[us], kingside_storm(et, s, rs, their_pawns & AttackSpan[us][s]));
        add_storm(e.queenside_storm[us],
                  queenside_storm(et, s, rs, their_pawns & PassedSpan[us][s]));

        // A neighbour on the same rank or one rank behind makes a chain.
        bool chain = neighbours & (RankMask[r] | shift_backward(RankMask[r], us));

        // Backward: no friend can ever protect it and the square in front
        // is controlled by an enemy pawn once it advances to meet it.
        bool backward = false;
        // Pawns that already attack an enemy pawn or have a neighbour somewhere behind them are
        // excluded.
        if (!passed && !isolated && !chain && !(StepAttacks[our_pawn][s] & their_pawns) &&
            !(neighbours & AheadMask[them][r])) {
            // The two squares the pawn attacks move up until they meet a pawn or leave the board,
            // which ends the loop with an empty set. White pawns on d3 and c5, black pawn on e6:
            // c4 and e4 are empty, c5 stops the search, and the next rank holds e6, so d3 is
            // backward.
            Bitboard front = StepAttacks[our_pawn][s];
            while (front && !(front & all_pawns)) front = shift_forward(front, us);
            backward = (front | shift_forward(front, us)) & their_pawns;
        }

        // Candidate: a half-open pawn with at least as many helpers as
        // enemy sentries on the neighbouring files.
        bool candidate = false;
        if (!passed && !enemy_on_file) {
            // Helpers stand level or behind, sentries ahead. A white pawn on d4 with a friend on
            // c3 against a black pawn on e6 is a candidate (1 - 1 = 0); a second sentry on c6
            // makes it -1 and it is not.
            int helpers = bit_count(neighbours & (RankMask[r] | AheadMask[them][r]));
            int sentries = bit_count(their_pawns & AdjacentFilesMask[f] & AheadMask[us][r]);
            candidate = helpers - sentries >= 0;
        }

        // Of two passed pawns on one file only the front one counts.
        if (passed && (our_pawns & FileMask[f] & AheadMask[us][r])) passed = false;

        int mv = 0, ev = 0;
        if (isolated) {
            mv -= et.IsolatedPenaltyMg[f];
            ev -= et.IsolatedPenaltyEg[f];
            // With no enemy pawn on the file the weakness is open to rooks, so half the penalty is
            // added again: 20 becomes 30.
            if (!enemy_on_file) {
                mv -= et.IsolatedPenaltyMg[f] / 2;
                ev -= et.IsolatedPenaltyEg[f] / 2;
            }
        }
        if (doubled) {
            mv -= et.DoubledPenaltyMg[f];
            ev -= et.DoubledPenaltyEg[f];
        }
        if (backward) {
            mv -= et.BackwardPenaltyMg[f];
            ev -= et.BackwardPenaltyEg[f];
            if (!enemy_on_file) {
                mv -= et.BackwardPenaltyMg[f] / 2;
                ev -= et.BackwardPenaltyEg[f] / 2;
            }
        }
        if (chain) {
            mv += et.ChainBonusMg[f];
            ev += et.ChainBonusEg[f];
        }
        if (candidate) {
            // Candidates are scored by rank as seen from their own side, unlike the terms above,
            // which go by file.
            mv += et.CandidateBonusMg[rr];
            ev += et.CandidateBonusEg[rr];
        }
        mg += mv;
        eg += ev;

        // Both colours share this set, so readers have to mask it with the pawns of one side.
        if (passed) e.passed_pawns |= SquareMask[s];
    }
}

}  // namespace

PawnEntry *PawnTable::get_entry(const Position &pos) {
    Key key = pos.pawn_key;
    PawnEntry &e = entries[uint32_t(key) & mask];
    if (e.key == key) return &e;

    // Everything evaluate_pawns adds to or masks must be reset first, because the entry may still
    // hold another pawn structure.
    e.key = key;
    e.passed_pawns = 0;
    e.mg_value = e.eg_value = 0;
    e.kingside_storm[White] = e.kingside_storm[Black] = 0;
    e.queenside_storm[White] = e.queenside_storm[Black] = 0;
    e.half_open_files[White] = e.half_open_files[Black] = 255;

    int mg[2] = {0, 0}, eg[2] = {0, 0};
    evaluate_pawns(pos, White, e, mg[White], eg[White]);
    evaluate_pawns(pos, Black, e, mg[Black], eg[Black]);
    // Both values are stored from White's point of view, whoever is to move.
    e.mg_value = int16_t(mg[White] - mg[Black]);
    e.eg_value = int16_t(eg[White] - eg[Black]);
    return &e;
}

PawnTable *pawn_table(int slot) { return PawnTables[slot]; }

void allocate_pawn_table(int slot) {
    if (PawnTables[slot]) return;
    // Positions without pawns have pawn key 0: no entry may match it
    // unfilled.
    int count;
    PawnEntry *entries =
        allocate_cache_table(PawnTable::size, ReserveTables[slot], ReserveEntries, "pawn", count);
    PawnTable &table = TableOfSlot[slot];
    table.entries = entries;
    // As in the material table, count has to be a power of two for the mask to reach each entry.
    table.mask = uint32_t(count - 1);
    PawnTables[slot] = &table;
}

void release_pawn_table(int slot) {
    if (!PawnTables[slot]) return;
    // Reserve entries are static storage and must not be freed.
    if (PawnTables[slot]->entries != ReserveTables[slot]) std::free(PawnTables[slot]->entries);
    PawnTables[slot] = nullptr;
}

// A slot without a table is skipped, so the caller may pass any slot from 0 to 7.
void clear_pawn_table(int slot) {
    if (PawnTables[slot])
        clear_cache_table(PawnTables[slot]->entries, int(PawnTables[slot]->mask) + 1);
}
