/*
 * Decides for each placement of the two kings, the pawn and the side to move whether White wins,
 * and packs the answers into bits. build_kpk_bitbase first settles what classify_initial can see
 * directly, then sweeps the undecided positions with the two move classifiers until a sweep
 * changes nothing. The classifiers read StepAttacks and SquareMask, so init_bitboard_tables has to
 * run first. kpk_probe answers "no win" for everything until the build has run.
 */
#include "core/kpk.h"

#include <cstdlib>
#include <memory>
#include <new>

#include "core/bitboard.h"
#include "platform/console.h"

// Index layout: pawn index (0..23, files a-d, ranks 2-7) * 8192 +
// white king * 128 + black king * 2 + side to move. One bit per index,
// least significant bit first.
namespace {

// 24 pawn squares * 64 * 64 king squares * 2 sides.
constexpr int KpkPositions = 196608;
uint8_t KpkBits[KpkPositions / 8];

enum : uint8_t { KpkUndecided, KpkInvalid, KpkWinWhiteToMove, KpkWinBlackToMove, KpkDraw };

// Needs a pawn on files a-d, ranks 2-7. A pawn on b3 has pawn index (2 - 1) * 4 + 1 = 5, so its
// block starts at 40960.
constexpr int kpk_index(Square wk, Square pawn, Square bk, Color stm) {
    return ((((rank_of(pawn) - 1) * 4 + file_of(pawn)) * 64 + wk) * 64 + bk) * 2 + stm;
}

constexpr Square index_white_king(int i) { return (i >> 7) & 63; }
constexpr Square index_black_king(int i) { return (i >> 1) & 63; }
constexpr Color index_side(int i) { return i & 1; }
// Reverses the pawn part of kpk_index: 5 gives file 1 and rank 2, which is b3 again.
constexpr Square index_pawn(int i) {
    int p = i >> 13;
    return make_square(p % 4, p / 4 + 1);
}

// Settles positions that need no look-ahead. The later passes rely on these verdicts to avoid
// handling captures, promotion and stalemated Black kings.
uint8_t classify_initial(int i) {
    Square wk = index_white_king(i), bk = index_black_king(i), p = index_pawn(i);
    if (wk == bk || wk == p || bk == p) return KpkInvalid;
    Bitboard white_king_attacks = StepAttacks[WhiteKing][wk];
    Bitboard pawn_attacks = StepAttacks[WhitePawn][p];
    if (index_side(i) == Black) {
        if (white_king_attacks & SquareMask[bk]) return KpkInvalid;
        // Black has no step off White's attacks, which is scored as stalemate.
        if (!(StepAttacks[BlackKing][bk] & ~(white_king_attacks | pawn_attacks))) return KpkDraw;
        // An undefended pawn next to the black king is taken at once.
        if ((StepAttacks[BlackKing][bk] & SquareMask[p]) && !(white_king_attacks & SquareMask[p]))
            return KpkDraw;
        return KpkUndecided;
    }
    // Black cannot be in check with White to move.
    if ((white_king_attacks & SquareMask[bk]) || (pawn_attacks & SquareMask[bk])) return KpkInvalid;
    // White is stalemated in front of its own pawn. This must precede the next test, which would
    // call it a win because the black king is two files from a8.
    if (wk == A8 && p == A7 && (bk == C7 || bk == C8)) return KpkDraw;
    // The pawn queens if the black king is too far away to take it or the white king guards the
    // square. A black king standing there beside the white king was already rejected as invalid.
    if (rank_of(p) == Rank7 && (distance(bk, p + 8) > 1 || distance(wk, p + 8) == 1))
        return KpkWinWhiteToMove;
    return KpkUndecided;
}

// Black to move loses only when every king step loses (or is illegal).
uint8_t classify_black_to_move(const uint8_t *results, int i) {
    // Steps into attack or onto the pawn read as KpkInvalid and are ignored. That is sound because
    // classify_initial has already drawn positions with a free pawn capture or no legal step.
    Square wk = index_white_king(i), bk = index_black_king(i), p = index_pawn(i);
    bool undecided = false;
    for (Bitboard b = StepAttacks[BlackKing][bk]; b;) {
        uint8_t r = results[kpk_index(wk, p, pop_lowest_square(b), White)];
        if (r == KpkDraw) return KpkDraw;
        undecided |= r == KpkUndecided;
    }
    return undecided ? KpkUndecided : KpkWinBlackToMove;
}

// White to move wins when some king step or pawn push reaches a lost
// position for Black.
uint8_t classify_white_to_move(const uint8_t *results, int i) {
    Square wk = index_white_king(i), bk = index_black_king(i), p = index_pawn(i);
    bool undecided = false;
    for (Bitboard b = StepAttacks[WhiteKing][wk]; b;) {
        uint8_t r = results[kpk_index(pop_lowest_square(b), p, bk, Black)];
        if (r == KpkWinBlackToMove) return KpkWinWhiteToMove;
        undecided |= r == KpkUndecided;
    }
    // On the seventh rank only king steps are tried, since winning promotions were settled at the
    // start.
    if (rank_of(p) < Rank7) {
        Square push = p + 8;
        // A blocked push is filtered here, before it is looked up.
        uint8_t r = (push == wk || push == bk) ? uint8_t(KpkInvalid)
                                               : results[kpk_index(wk, push, bk, Black)];
        if (r == KpkWinBlackToMove) return KpkWinWhiteToMove;
        undecided |= r == KpkUndecided;
        // A first push that lands on the third rank began on the second, so a double push is
        // possible. If its target is occupied, the table entry is invalid and changes nothing.
        if (rank_of(push) == Rank3 && push != wk && push != bk) {
            r = results[kpk_index(wk, push + 8, bk, Black)];
            if (r == KpkUndecided) return KpkUndecided;
            if (r == KpkWinBlackToMove) return KpkWinWhiteToMove;
        }
    }
    // With nothing undecided and no win found, every move draws or none is legal, and both are
    // draws.
    return undecided ? KpkUndecided : KpkDraw;
}

}  // namespace

KpkBuildCounts build_kpk_bitbase() {
    // One byte per position during the build only; the nothrow form lets failure be reported
    // below.
    std::unique_ptr<uint8_t[]> results(new (std::nothrow) uint8_t[KpkPositions]);
    if (!results) {
        print_error("Failed to allocate " + std::to_string(KpkPositions) +
                    " bytes for the king and pawn against king table.");
        std::exit(1);
    }
    int undecided = 0;
    for (int i = 0; i < KpkPositions; i++) {
        results[i] = classify_initial(i);
        undecided += results[i] == KpkUndecided;
    }
    // Passes run in index order and see the results of the same pass.
    for (int before = -1; before != undecided;) {
        // Starting from -1 forces a first sweep. Each later sweep needs the one before to have
        // settled something, so the loop ends.
        before = undecided;
        for (int i = 0; i < KpkPositions; i++) {
            if (results[i] != KpkUndecided) continue;
            uint8_t r = index_side(i) == White ? classify_white_to_move(results.get(), i)
                                               : classify_black_to_move(results.get(), i);
            if (r != KpkUndecided) {
                results[i] = r;
                undecided--;
            }
        }
    }
    KpkBuildCounts counts{};
    // Clearing first matters because bits are only ever set below, so a second build starts
    // afresh.
    for (uint8_t &byte : KpkBits) byte = 0;
    for (int i = 0; i < KpkPositions; i++) {
        switch (results[i]) {
            case KpkWinWhiteToMove:
                counts.win_white_to_move++;
                break;
            case KpkWinBlackToMove:
                counts.win_black_to_move++;
                break;
            case KpkDraw:
                counts.draw++;
                break;
            case KpkInvalid:
                counts.invalid++;
                break;
            default:
                counts.undecided++;
                break;
        }
        // Draws, invalid positions and any still undecided keep a zero bit.
        if (results[i] == KpkWinWhiteToMove || results[i] == KpkWinBlackToMove)
            KpkBits[i / 8] |= uint8_t(1 << (i % 8));
    }
    return counts;
}

bool kpk_probe(Square white_king, Square pawn, Square black_king, Color side_to_move) {
    // Anything outside the table's range (a pawn on the e-h files or on
    // the first or last rank) counts as no win rather than a stray read.
    if (file_of(pawn) > FileD || rank_of(pawn) < Rank2 || rank_of(pawn) > Rank7) return false;
    int i = kpk_index(white_king, pawn, black_king, side_to_move);
    // Index 13 lives in byte 1, bit 5.
    return KpkBits[i / 8] >> (i % 8) & 1;
}
