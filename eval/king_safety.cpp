#include "core/bitboard.h"
#include "core/queries.h"
#include "eval/eval_params.h"
#include "eval/eval_tables.h"
#include "eval/eval_terms.h"
#include "eval/material.h"

namespace {

// Pawns on one rank of a set, through the byte table.
inline int pawns_on_rank(Bitboard pawns, Rank r) { return BitCount8[(pawns >> (8 * r)) & 0xFF]; }

// The pawn shield: own pawns on the king's and the neighbouring files,
// one, two and three ranks in front of the king.
int shelter(const Position &pos, Square k, Color us) {
    Rank r = rank_of(k);
    if (rank_of(k ^ (us * 56)) > Rank4) return 0;
    Bitboard shield = pieces(pos, us, Pawn) & FileAndAdjacentMask[file_of(k)];
    int forward = us == White ? 1 : -1;
    const int *bonus = current_eval_tables().ShelterBonus;
    return bonus[0] * pawns_on_rank(shield, r + forward) +
           bonus[1] * pawns_on_rank(shield, r + 2 * forward) +
           bonus[2] * pawns_on_rank(shield, r + 3 * forward);
}

// A queen contact check on t mates at once when no escape square is left
// and no own rook or queen recaptures along a line once the queen has
// come from q. Records the last such queen move.
void find_mate_threat(const Position &pos, Square k, Color us, Bitboard contact_checks,
                      Bitboard others, EvalState &st) {
    Color them = opposite(us);
    Bitboard occ = occupied(pos);
    Bitboard escape = StepAttacks[WhiteKing][k] & ~pos.pieces_by_color[us] & ~others;
    Bitboard our_lines = pieces(pos, us, Rook) | pieces(pos, us, Queen);
    Bitboard pinned = 0;
    bool pinned_known = false;
    for (Bitboard b = contact_checks; b;) {
        Square t = pop_lowest_square(b);
        if (escape & ~queen_attacks(t, occ & ~SquareMask[k])) continue;
        for (int i = 0; i < pos.piece_count[them][Queen]; i++) {
            Square q = pos.piece_list[them][Queen][i];
            if (!(queen_attacks(q, occ) & SquareMask[t])) continue;
            if (!pinned_known) {
                pinned = find_pinned(pos, them);
                pinned_known = true;
            }
            if (!(pinned & SquareMask[q]) && !(rook_attacks(t, occ & ~SquareMask[q]) & our_lines))
                st.mate_threat[them] = encode_move(q, t);
        }
    }
}

}  // namespace

void evaluate_king_safety(const Position &pos, Square k, Color us, EvalState &st) {
    Color them = opposite(us);
    int s = Sign[us];

    int cover = shelter(pos, k, us);
    st.mg_score += s * cover;

    if (!pos.piece_count[them][Queen] ||
        st.king_attackers_count[them] < EvalParams.KingDangerAttackers ||
        pos.non_pawn_material[them] < MidgameValue[Queen] + MidgameValue[Rook] ||
        !st.king_near_attacks[them])
        return;

    int sente = pos.side_to_move == them ? 2 : 1;
    const Bitboard(&ours)[8] = st.attacked_by[us];
    const Bitboard(&theirs)[8] = st.attacked_by[them];
    Bitboard our_defence = ours[Pawn] | ours[Knight] | ours[Bishop] | ours[Rook] | ours[Queen];
    Bitboard undefended = ours[King] & theirs[0] & ~our_defence;

    int attack = st.king_attackers_count[them] * st.king_attackers_weight[them] / 2;
    int units = (attack < 25 ? attack : 25) +
                3 * (st.king_near_attacks[them] + bit_count_max15(undefended)) +
                current_eval_tables().KingDangerInit[k ^ (us * 56)] - cover / 32;

    // Safe queen contact checks: next to the king, supported by another
    // attacker and defended by the king alone.
    Bitboard contact = undefended & theirs[Queen] & ~pos.pieces_by_color[them];
    if (contact) {
        Bitboard others = theirs[Pawn] | theirs[Knight] | theirs[Bishop] | theirs[Rook];
        contact &= others;
        if (contact) {
            units += sente * EvalParams.QueenContactCheckBonus * bit_count_max15(contact);
            if (!in_check(pos)) find_mate_threat(pos, k, us, contact, others, st);
        }
    }

    // Checks from a distance on squares we do not guard.
    Bitboard safe = ~pos.pieces_by_color[them] & ~ours[0];
    Bitboard occ = occupied(pos);
    if (EvalParams.QueenCheckBonus > 0 || EvalParams.RookCheckBonus > 0) {
        Bitboard b = rook_attacks(k, occ) & safe;
        units += EvalParams.QueenCheckBonus * bit_count_max15(b & theirs[Queen]) +
                 EvalParams.RookCheckBonus * bit_count_max15(b & theirs[Rook]);
    }
    if (EvalParams.QueenCheckBonus > 0 || EvalParams.BishopCheckBonus > 0) {
        Bitboard b = bishop_attacks(k, occ) & safe;
        units += EvalParams.QueenCheckBonus * bit_count_max15(b & theirs[Queen]) +
                 EvalParams.BishopCheckBonus * bit_count_max15(b & theirs[Bishop]);
    }
    if (EvalParams.KnightCheckBonus > 0)
        units += EvalParams.KnightCheckBonus *
                 bit_count_max15(StepAttacks[WhiteKnight][k] & safe & theirs[Knight]);

    if (EvalParams.DiscoveredCheckBonus != 0)
        units += EvalParams.DiscoveredCheckBonus * sente *
                 bit_count(find_discovery_candidates(pos, them) & ~pos.pieces_by_type[Pawn]);

    if (st.mate_threat[them] != MoveNone) units += EvalParams.MateThreatBonus;

    units = units < 0 ? 0 : units > 99 ? 99 : units;
    int v = EvalParams.KingDangerTable[units] * EvalParams.KingSafetyWeight[us] / 256;
    st.mg_score -= s * v;
    if (us == pos.side_to_move) st.futility_margin += v;
}

// Squares next to the king they attack and only our king or queen guards,
// and the checks they can give from squares we do not guard, in Value:
// a plain sum, counted whether or not the full attack above is on.
void evaluate_king_pressure(const Position &pos, Square k, Color us, EvalState &st) {
    Color them = opposite(us);
    const Bitboard(&ours)[8] = st.attacked_by[us];
    const Bitboard(&theirs)[8] = st.attacked_by[them];
    Bitboard guards = ours[Pawn] | ours[Knight] | ours[Bishop] | ours[Rook];
    Bitboard weak = ours[King] & theirs[0] & ~guards;
    Bitboard safe = ~pos.pieces_by_color[them] & ~ours[0];
    Bitboard occ = occupied(pos);
    Bitboard straight = rook_attacks(k, occ), diagonal = bishop_attacks(k, occ);
    const EvalTables &et = current_eval_tables();
    int v = et.WeakKingSquare * bit_count_max15(weak) +
            et.SafeCheck[0] * bit_count_max15(StepAttacks[WhiteKnight][k] & theirs[Knight] & safe) +
            et.SafeCheck[1] * bit_count_max15(diagonal & theirs[Bishop] & safe) +
            et.SafeCheck[2] * bit_count_max15(straight & theirs[Rook] & safe) +
            et.SafeCheck[3] * bit_count_max15((straight | diagonal) & theirs[Queen] & safe);
    if (!pos.piece_count[them][Queen]) v /= 2;
    st.mg_score -= Sign[us] * v * EvalParams.KingPressureWeight / 256;
}
