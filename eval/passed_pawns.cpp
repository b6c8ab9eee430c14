/*
 * Scores the passed pawns of both sides and adds the result to the middle-game and endgame scores
 * in EvalState. The pawn entry and the attack maps of both colours must be filled in beforehand,
 * since the pawns to visit and the control of their paths are read from there. Each side is scored
 * in turn and notes in a shared RunawayRace whether a pawn outruns a bare king. That race is
 * settled after both passes, because its bonus depends on what the other side has.
 */
#include "core/bitboard.h"
#include "eval/eval_params.h"
#include "eval/eval_tables.h"
#include "eval/eval_terms.h"
#include "eval/pawns.h"

namespace {

// The 100 is a starting value for taking a minimum; it is read just when has_runaway is set for
// that side.
struct RunawayRace {
    bool has_runaway[2] = {false, false};
    int runaway_moves[2] = {100, 100};
};

template <Color Us>
void evaluate_passers_of(const Position &pos, EvalState &st, RunawayRace &race) {
    const EvalTables &et = current_eval_tables();
    constexpr Color Them = opposite(Us);
    constexpr int Push = Us == White ? 8 : -8;
    const Bitboard occ = occupied(pos);
    const Bitboard our_pawns = pieces(pos, Us, Pawn);
    const Bitboard their_majors = pieces(pos, Them, Rook) | pieces(pos, Them, Queen);
    const Square our_king = pos.king_square[Us], their_king = pos.king_square[Them];

    // passed_pawns holds the pawns of both colours in one set, hence the mask.
    for (Bitboard b = st.pawns->passed_pawns & our_pawns; b;) {
        Square s = pop_lowest_square(b);
        File f = file_of(s);
        // For Black the xor with 56 flips the rank, so rr counts from the pawn's own side: 1 on
        // its starting rank, 6 one step from queening.
        int rr = rank_of(s ^ (Us * 56));
        int q = rr - 1;
        // With q running from 0 to 5, tr takes the values 0, 0, 2, 6, 12 and 20. Terms scaled by
        // tr therefore vanish on the first two ranks a pawn can stand on.
        int tr = q * (q - 1) > 0 ? q * (q - 1) : 0;
        int mb = et.PassedPawnMg * tr;
        int eb = et.PassedPawnEgBase + et.PassedPawnEgRank * q * q;

        // Kings: ours should escort the pawn, theirs be far from its path.
        // (distance accepts squares one rank off the board.)
        Square block = s + Push;
        eb -= et.PassedOwnKingDistance[0] * tr * distance(our_king, block);
        eb -= et.PassedOwnKingDistance[1] * tr * distance(our_king, block + Push);
        eb += et.PassedTheirKingDistance * tr * distance(their_king, block);

        Bitboard path = FileMask[f] & AheadMask[Us][rank_of(s)];
        // An occupied square right in front of the pawn rules out all the path bonuses below. The
        // range test comes first so that is_empty sees a square on the board.
        if (block >= 0 && block < 64 && is_empty(pos, block)) {
            Bitboard defended = path & st.attacked_by[Us][0];
            Bitboard attacked = path & st.attacked_by[Them][0];
            // A rook or queen behind the pawn, seeing through it, covers
            // the whole path.
            if (((st.attacked_by[Them][Rook] | st.attacked_by[Them][Queen]) & SquareMask[s]) &&
                (FileMask[f] & AheadMask[Them][rank_of(s)] & their_majors))
                attacked = path;
            Bitboard blockers = path & pos.pieces_by_color[Them];
            // Index 0 is the better protected case: the whole path defended, or each attacked
            // square of it defended. One attacked square without our defence is enough for index
            // 1. With enemy pieces on the path, a bonus needs every attacked or occupied square
            // defended.
            if (!blockers) {
                if (!attacked)
                    eb += tr * et.PassedFreePathBonus[defended == path ? 0 : 1];
                else
                    eb += tr * et.PassedAttackedPathBonus[!(attacked & ~defended) ? 0 : 1];
            } else if (!((attacked | blockers) & ~defended)) {
                eb += et.PassedBlockedPathBonus * tr;
            }
            if (!(path & pos.pieces_by_color[Us])) eb += et.PassedNoOwnPieceAheadBonus * tr;
        }

        Bitboard helpers = our_pawns & AdjacentFilesMask[f];
        if (helpers & RankMask[rank_of(s)])
            eb += et.PassedConnectedBonus * q;
        else if (helpers & StepAttacks[make_piece(Them, Pawn)][s])
            eb += et.PassedSupportedBonus * q;

        // Against a bare king: can the king still catch the pawn?
        if (pos.non_pawn_material[Them] == 0) {
            Square queening = make_square(f, Us == White ? Rank8 : Rank1);
            // Negative means the king comes too late. White pawn on e5, black king on a8: 3 - 4 =
            // -1 with White to move, but 0 with Black to move, so the king is in time.
            int d = distance(s, queening) - distance(their_king, queening) +
                    (pos.side_to_move == Us ? 0 : 1);
            if (d < 0) {
                // Each piece on the path, of either colour, costs one extra move, both in the test
                // and in the move count. In the example one such piece turns -1 into 0 and the
                // pawn no longer runs.
                int k = bit_count(path & occ);
                if (d + k < 0) {
                    race.has_runaway[Us] = true;
                    if (7 - rr + k < race.runaway_moves[Us]) race.runaway_moves[Us] = 7 - rr + k;
                }
            }
        }

        // A knight stops a rook pawn badly, rooks and queens well.
        if (f == FileA || f == FileH) {
            if (pos.non_pawn_material[Them] == MidgameValue[Knight] &&
                pos.piece_count[Them][Knight] == 1)
                eb += eb / 4;
            else if (their_majors)
                eb -= eb / 4;
        }

        // The weights are in 256ths, so 256 leaves the term as it is.
        st.mg_score += Sign[Us] * EvalParams.PassedPawnWeightMg * mb / 256;
        st.eg_score += Sign[Us] * EvalParams.PassedPawnWeightEg * eb / 256;
    }
}

}  // namespace

void evaluate_passers(const Position &pos, EvalState &st) {
    const EvalTables &et = current_eval_tables();
    RunawayRace race;
    evaluate_passers_of<White>(pos, st, race);
    evaluate_passers_of<Black>(pos, st, race);

    const bool *has = race.has_runaway;
    const int *moves = race.runaway_moves;
    if (has[White] && !has[Black]) {
        st.eg_score += et.RunawayPawnBonus - et.RunawayPawnMovePenalty * moves[White];
    } else if (has[Black] && !has[White]) {
        st.eg_score -= et.RunawayPawnBonus - et.RunawayPawnMovePenalty * moves[Black];
    } else if (has[White] && has[Black]) {
        // Both queen: count in plies, the side to move one ahead; only a
        // clear lead of three plies decides the race.
        int m[2] = {2 * moves[White], 2 * moves[Black]};
        // White needs 3 moves and Black 4: with White to move that is 5 plies against 8, a lead of
        // three, and White gets the bonus. With Black to move it is 6 against 7 and nobody does.
        m[pos.side_to_move]--;
        if (m[White] <= m[Black] - 3)
            st.eg_score += et.RunawayPawnBonus - et.RunawayPawnMovePenalty * (m[White] / 2);
        else if (m[Black] <= m[White] - 3)
            st.eg_score -= et.RunawayPawnBonus - et.RunawayPawnMovePenalty * (m[Black] / 2);
    }
}
