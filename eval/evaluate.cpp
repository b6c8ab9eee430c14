/*
 * Scores a position from the side to move's point of view. Terms gather in an EvalState as White
 * minus Black, with separate middlegame and endgame sums, and evaluate_position blends the two by
 * game phase at the end. Material comes first and can end the work at once through an endgame
 * function. Otherwise the king and pawn attack sets are laid down, evaluate_pieces completes them
 * for both colours, and only then can threats, king safety and space read them. Scaling for
 * drawish endings comes last, because it depends on who is ahead. cached_evaluate wraps this with
 * a table per thread slot, emptied by moving to a new generation.
 */
#include "eval/evaluate.h"

#include "core/bitboard.h"
#include "core/queries.h"
#include "eval/endgame.h"
#include "eval/eval_params.h"
#include "eval/eval_tables.h"
#include "eval/eval_terms.h"
#include "eval/material.h"
#include "eval/pawns.h"

namespace {

// c2-f4 for White, c5-f7 for Black: the squares the space term counts.
constexpr Bitboard SpaceMask[2] = {0x000000003C3C3C00ULL, 0x003C3C3C00000000ULL};

template <Color Us>
inline Bitboard pawn_attacks(Bitboard pawns) {
    // The file masks stop a shift from wrapping round the board edge. A white pawn on a2 is bit 8,
    // and 8 + 7 = 15 would be h2, so a-file pawns are dropped before the shift by 7.
    return Us == White ? ((pawns & ~FileMask[FileA]) << 7) | ((pawns & ~FileMask[FileH]) << 9)
                       : ((pawns & ~FileMask[FileH]) >> 7) | ((pawns & ~FileMask[FileA]) >> 9);
}

// Xor with 56 flips the rank and keeps the file: for Black, c5 (34) becomes c4 (26). White squares
// are unchanged, and applying it twice gives the square back.
constexpr Square relative(Color c, Square s) { return s ^ (c * 56); }

// File plus rank has the same parity on all squares of one shade.
inline Bitboard same_shade_squares(Square s) { return ShadeSquares[(file_of(s) + rank_of(s)) & 1]; }

// Records the attack set of one piece and scores its mobility; returns
// the mobility count.
template <Color Us, PieceType Pt>
inline int add_piece_attacks(const Position &pos, EvalState &st, Bitboard b) {
    const EvalTables &et = current_eval_tables();
    constexpr Color Them = opposite(Us);
    st.attacked_by[Us][Pt] |= b;
    // A piece counts once as an attacker however many zone squares it hits. The near attacks count
    // only squares next to the king, not the extra rank of the zone, so the enemy king's attack
    // set must be filled in before this runs.
    if (b & st.king_zone[Us]) {
        st.king_attackers_count[Us]++;
        st.king_attackers_weight[Us] += et.KingAttackWeight[Pt];
        st.king_near_attacks[Us] += bit_count_max15(b & st.attacked_by[Them][King]);
    }
    // A queen can reach 27 squares and needs the full count; the other pieces stay below 15.
    int mob = Pt == Queen ? bit_count(b & ~pos.pieces_by_color[Us])
                          : bit_count_max15(b & ~pos.pieces_by_color[Us]);
    // With SafeMobility, squares an enemy pawn attacks do not count.
    int scored = mob;
    // Only the table index changes here. The returned count stays unfiltered, so the trapped-rook
    // test in evaluate_rook does not depend on this switch.
    if (EvalParams.SafeMobility) {
        Bitboard area = b & ~pos.pieces_by_color[Us] & ~st.attacked_by[Them][Pawn];
        scored = Pt == Queen ? bit_count(area) : bit_count_max15(area);
    }
    int mg, eg;
    // Pt is a template argument, so the choice is fixed for each instantiation; the default case
    // serves the queen.
    switch (Pt) {
        case Knight:
            mg = eg = et.KnightMobility[scored];
            break;
        case Bishop:
            mg = eg = et.BishopMobility[scored];
            break;
        case Rook:
            mg = et.RookMobilityMg[scored];
            eg = et.RookMobilityEg[scored];
            break;
        default:
            mg = et.QueenMobilityMg[scored];
            eg = et.QueenMobilityEg[scored];
            break;
    }
    // Mobility has sums of its own because evaluate_position weights it separately before adding
    // it to the score.
    st.mg_mobility += Sign[Us] * mg;
    st.eg_mobility += Sign[Us] * eg;
    return mob;
}

// Scores a minor piece on a square that no enemy pawn can come to attack. With a table value of 20
// it earns 20 alone, 30 when an own pawn defends it, and 50 when in addition the enemy has no
// knight and no bishop of that square's shade.
template <Color Us, PieceType Pt>
inline void evaluate_outpost(const Position &pos, EvalState &st, Square s) {
    const EvalTables &et = current_eval_tables();
    constexpr Color Them = opposite(Us);
    if (AttackSpan[Us][s] & pieces(pos, Them, Pawn)) return;
    int v = Pt == Knight ? et.KnightOutpostBonus[relative(Us, s)]
                         : et.BishopOutpostBonus[relative(Us, s)];
    if (v == 0) return;
    int bonus = v;
    // The squares an enemy pawn on s would attack are exactly those from which an own pawn defends
    // s: for a white piece on e5 they are d4 and f4.
    if (StepAttacks[make_piece(Them, Pawn)][s] & pieces(pos, Us, Pawn)) {
        bonus += v / 2;
        // Defended and no enemy minor can ever trade it off.
        if (pos.piece_count[Them][Knight] == 0 &&
            !(pieces(pos, Them, Bishop) & same_shade_squares(s)))
            bonus += v;
    }
    st.mg_score += Sign[Us] * bonus;
    st.eg_score += Sign[Us] * bonus;
}

template <Color Us>
inline void evaluate_rook(const Position &pos, EvalState &st, Square s) {
    const EvalTables &et = current_eval_tables();
    constexpr Color Them = opposite(Us);
    const PawnEntry &pe = *st.pawns;
    File f = file_of(s);
    // The file is half open for a side that has no pawn on it, so half open for both means fully
    // open.
    if (pe.half_open_files[Us] & (1 << f)) {
        int bonus =
            (pe.half_open_files[Them] & (1 << f)) ? et.RookOpenFileBonus : et.RookHalfOpenFileBonus;
        st.mg_score += Sign[Us] * bonus;
        st.eg_score += Sign[Us] * bonus;
    }
    // The seventh rank pays only while the enemy king stands on its back rank.
    if (rank_of(relative(Us, s)) == Rank7 &&
        rank_of(relative(Us, pos.king_square[Them])) == Rank8) {
        st.mg_score += Sign[Us] * et.RookOn7thBonusMg;
        st.eg_score += Sign[Us] * et.RookOn7thBonusEg;
    }

    // Own rooks and queens are taken out of the blockers, so a rook on d1 behind one on d3 reaches
    // d4 and beyond. The square d3 itself is still left out of the mobility count, being held by
    // an own piece.
    Bitboard b = rook_attacks(s, occupied(pos) & ~(pieces(pos, Us, Rook) | pieces(pos, Us, Queen)));
    int mob = add_piece_attacks<Us, Rook>(pos, st, b);

    // A rook shut in on the wing by its own king.
    if (mob > 6 || (pe.half_open_files[Us] & (1 << f))) return;
    // The king counts as shutting the rook in when it is on its own first rank or on the rook's
    // rank.
    Square k = pos.king_square[Us];
    File kf = file_of(k);
    bool king_beside = rank_of(relative(Us, k)) == Rank1 || rank_of(k) == rank_of(s);
    if (!king_beside) return;
    unsigned half_open = pe.half_open_files[Us];
    // The rook must be on the edge side of the king, with no half-open file left on that side to
    // escape by. With the king on g1 and the rook on h1, the shift by 7 tests the h-file alone;
    // with the king on c1 and the rook on a1, the mask 3 tests files a and b.
    bool trapped = (kf >= FileE && f > kf && !(half_open >> (kf + 1))) ||
                   (kf <= FileD && f < kf && !(half_open & ((1u << kf) - 1)));
    if (trapped) {
        // The penalty touches the middlegame only and shrinks with each square still reached. It
        // is halved while either castling right remains, since castling may yet free the rook.
        int penalty = et.TrappedRookPenalty - et.TrappedRookMobilityRelief * mob;
        if (can_castle_kingside(pos, Us) || can_castle_queenside(pos, Us)) penalty /= 2;
        st.mg_score -= Sign[Us] * penalty;
    }
}

// A bishop that took the a7/h7 pawn and is shut in by b6/g6.
template <Color Us>
inline void evaluate_trapped_bishops(const Position &pos, EvalState &st) {
    const EvalTables &et = current_eval_tables();
    constexpr Color Them = opposite(Us);
    constexpr Bitboard Corners7 = (1ULL << relative(Us, A7)) | (1ULL << relative(Us, H7));
    for (Bitboard b = pieces(pos, Us, Bishop) & Corners7; b;) {
        Square s = pop_lowest_square(b);
        bool a_side = file_of(s) == FileA;
        Square t = relative(Us, a_side ? B6 : G6);
        Square u = relative(Us, a_side ? B8 : G8);
        // The bishop counts as trapped only when both ways out lose material: capturing the pawn
        // on b6 and stepping back to b8, or g6 and g8 on the other wing.
        if (pos.board[t] == make_piece(Them, Pawn) && exchange_value(pos, s, t) < 0 &&
            exchange_value(pos, s, u) < 0) {
            st.mg_score -= Sign[Us] * et.TrappedBishopA7H7Penalty;
            st.eg_score -= Sign[Us] * et.TrappedBishopA7H7Penalty;
        }
    }
    if (!Chess960Mode) return;
    // Chess960: a corner bishop blocked by its own b2/g2 pawn.
    constexpr Bitboard Corners1 = (1ULL << relative(Us, A1)) | (1ULL << relative(Us, H1));
    for (Bitboard b = pieces(pos, Us, Bishop) & Corners1; b;) {
        Square s = pop_lowest_square(b);
        bool a_side = file_of(s) == FileA;
        Piece our_pawn = make_piece(Us, Pawn);
        if (pos.board[relative(Us, a_side ? B2 : G2)] != our_pawn) continue;
        int penalty;
        // A piece of either colour in front of the pawn counts as a block, and this test takes
        // precedence over the pawn on c3 or f3.
        if (!is_empty(pos, relative(Us, a_side ? B3 : G3)))
            penalty = et.CornerBishopPenalty[0];
        else if (pos.board[relative(Us, a_side ? C3 : F3)] == our_pawn)
            penalty = et.CornerBishopPenalty[1];
        else
            penalty = et.CornerBishopPenalty[2];
        st.mg_score -= Sign[Us] * penalty;
        st.eg_score -= Sign[Us] * penalty;
    }
}

// Needs the king and pawn attack sets of both colours, the king zones and st.pawns to be in place.
// It adds to the scores and attacker counts without clearing them, so a second run for the same
// colour would count everything twice.
template <Color Us>
void evaluate_pieces(const Position &pos, EvalState &st) {
    const EvalTables &et = current_eval_tables();
    constexpr Color Them = opposite(Us);
    const Bitboard occ = occupied(pos);
    const Bitboard our_queens = pieces(pos, Us, Queen);

    for (int i = 0; i < pos.piece_count[Us][Knight]; i++) {
        Square s = pos.piece_list[Us][Knight][i];
        add_piece_attacks<Us, Knight>(pos, st, StepAttacks[WhiteKnight][s]);
        evaluate_outpost<Us, Knight>(pos, st, s);
    }
    // Bishops see through their own queen, rooks through own rooks and
    // queens: the batteries count as attacks.
    for (int i = 0; i < pos.piece_count[Us][Bishop]; i++) {
        Square s = pos.piece_list[Us][Bishop][i];
        add_piece_attacks<Us, Bishop>(pos, st, bishop_attacks(s, occ & ~our_queens));
        evaluate_outpost<Us, Bishop>(pos, st, s);
        if (EvalParams.BishopPawnsWeight != 0) {
            // Own pawns on the bishop's colour hem it in and leave the
            // other colour weak.
            int n = bit_count_max15(pieces(pos, Us, Pawn) & same_shade_squares(s));
            // The sign is multiplied in before the division, which truncates towards zero, so
            // mirrored positions get exactly opposite amounts: 1500 / 256 is 5 and -1500 / 256 is
            // -5.
            st.mg_score -=
                Sign[Us] * n * et.BishopPawnPenalty[0] * EvalParams.BishopPawnsWeight / 256;
            st.eg_score -=
                Sign[Us] * n * et.BishopPawnPenalty[1] * EvalParams.BishopPawnsWeight / 256;
        }
    }
    for (int i = 0; i < pos.piece_count[Us][Rook]; i++)
        evaluate_rook<Us>(pos, st, pos.piece_list[Us][Rook][i]);
    for (int i = 0; i < pos.piece_count[Us][Queen]; i++) {
        Square s = pos.piece_list[Us][Queen][i];
        add_piece_attacks<Us, Queen>(pos, st, queen_attacks(s, occ));
        if (rank_of(relative(Us, s)) == Rank7 &&
            rank_of(relative(Us, pos.king_square[Them])) == Rank8) {
            st.mg_score += Sign[Us] * et.QueenOn7thBonusMg;
            st.eg_score += Sign[Us] * et.QueenOn7thBonusEg;
        }
    }
    evaluate_trapped_bishops<Us>(pos, st);

    // Index 0 holds the union of all the side's attacks. The threat and space terms read this
    // union for both colours, so neither may run until both sides' pieces are done.
    st.attacked_by[Us][0] = st.attacked_by[Us][Pawn] | st.attacked_by[Us][Knight] |
                            st.attacked_by[Us][Bishop] | st.attacked_by[Us][Rook] |
                            st.attacked_by[Us][Queen] | st.attacked_by[Us][King];
}

template <Color Us>
void evaluate_threats(const Position &pos, EvalState &st) {
    const EvalTables &et = current_eval_tables();
    constexpr Color Them = opposite(Us);
    const Bitboard minors = pieces(pos, Them, Knight) | pieces(pos, Them, Bishop);
    const Bitboard rooks = pieces(pos, Them, Rook), queens = pieces(pos, Them, Queen);
    const Bitboard by_pawns = st.attacked_by[Us][Pawn];
    const Bitboard by_minors = st.attacked_by[Us][Knight] | st.attacked_by[Us][Bishop];
    // These count pieces under attack, not attackers: a rook hit by two minors counts once. The
    // same piece can appear in several entries, so a rook attacked by a pawn and defended by
    // nothing scores as a pawn threat and as hanging. The order must match the weights in the sum
    // below.
    const int counts[] = {
        bit_count_max15(by_pawns & minors),
        bit_count_max15(by_pawns & rooks),
        bit_count_max15(by_pawns & queens),
        bit_count_max15(by_minors & rooks),
        bit_count_max15(by_minors & queens),
        bit_count_max15(st.attacked_by[Us][Rook] & queens),
        bit_count_max15((minors | rooks | queens) & st.attacked_by[Us][0] &
                        ~st.attacked_by[Them][0]),
    };
    // Index 0 is the middlegame and 1 the endgame; the counts are shared and only the weights
    // differ.
    for (int k = 0; k < 2; k++) {
        int v = counts[0] * et.PawnThreat[k][0] + counts[1] * et.PawnThreat[k][1] +
                counts[2] * et.PawnThreat[k][2] + counts[3] * et.MinorThreat[k][0] +
                counts[4] * et.MinorThreat[k][1] + counts[5] * et.RookThreat[k] +
                counts[6] * et.HangingThreat[k];
        (k == 0 ? st.mg_score : st.eg_score) += Sign[Us] * v * EvalParams.ThreatWeight / 256;
    }
}

template <Color Us>
void evaluate_pawn_threats(const Position &pos, EvalState &st) {
    const EvalTables &et = current_eval_tables();
    constexpr Color Them = opposite(Us);
    const Bitboard occ = occupied(pos);
    const Bitboard their_pieces = pos.pieces_by_color[Them] & ~pieces(pos, Them, Pawn);
    Bitboard pushes = Us == White ? pieces(pos, Us, Pawn) << 8 : pieces(pos, Us, Pawn) >> 8;
    // Blocked single steps must go before the double steps are derived, or a pawn could jump over
    // a piece in front of it.
    pushes &= ~occ;
    // Only a pawn that started on its second rank can be on the third after one step, so just
    // these squares get a second step: e2 to e3 to e4.
    const Bitboard third = pushes & RelativeRankMask[Us][Rank3];
    pushes |= (Us == White ? third << 8 : third >> 8) & ~occ;
    // A push is safe when no enemy pawn attacks the target and the target is either covered by us
    // or not attacked at all.
    pushes &= ~st.attacked_by[Them][Pawn] & (st.attacked_by[Us][0] | ~st.attacked_by[Them][0]);
    // Pieces our pawns already attack are left out, since the push would bring no new threat
    // against them.
    const int push_threats =
        bit_count_max15(pawn_attacks<Us>(pushes) & their_pieces & ~st.attacked_by[Us][Pawn]);
    // A loose pawn is one we attack and no enemy piece, pawn or king defends.
    const int loose =
        bit_count_max15(pieces(pos, Them, Pawn) & st.attacked_by[Us][0] & ~st.attacked_by[Them][0]);
    st.mg_score += Sign[Us] *
                   (push_threats * et.PawnPushThreat[0] + loose * et.LoosePawnThreat[0]) *
                   EvalParams.PawnThreatWeight / 256;
    st.eg_score += Sign[Us] *
                   (push_threats * et.PawnPushThreat[1] + loose * et.LoosePawnThreat[1]) *
                   EvalParams.PawnThreatWeight / 256;
}

// Safe squares in the centre behind our own pawn chain, counted twice
// when a pawn shields them from the front.
template <Color Us>
int space_count(const Position &pos, const EvalState &st) {
    constexpr Color Them = opposite(Us);
    Bitboard our_pawns = pieces(pos, Us, Pawn);
    Bitboard safe = SpaceMask[Us] & ~our_pawns & ~st.attacked_by[Them][Pawn] &
                    (st.attacked_by[Us][0] | ~st.attacked_by[Them][0]);
    // Two shifts mark the three squares behind each pawn: e4 first adds e3, then the pair moved by
    // two ranks adds e2 and e1. The pawn's own square is marked too but is never in the safe set.
    Bitboard behind = our_pawns;
    behind |= Us == White ? behind >> 8 : behind << 8;
    behind |= Us == White ? behind >> 16 : behind << 16;
    // The mask holds 12 squares, so each count fits the short bit count and the sum is at most 24.
    return bit_count_max15(safe) + bit_count_max15(safe & behind);
}

// The king's distance to its nearest own pawn: in the endgame it must
// reach them.
int king_pawn_distance(const Position &pos, Color us) {
    Bitboard pawns = pieces(pos, us, Pawn);
    // A side without pawns gets no distance, and so no penalty.
    if (!pawns) return 0;
    // Seven is the longest distance on the board, and the loop stops at 1 because no pawn can be
    // nearer.
    int best = 7;
    Square k = pos.king_square[us];
    while (pawns && best > 1) {
        int d = distance(k, pop_lowest_square(pawns));
        if (d < best) best = d;
    }
    return best;
}

// How much play the endgame score has: asymmetric pawns, many pawns,
// pawns on both wings and a king that outflanks the other raise it; a
// sparse, symmetric structure lowers it, never past a draw. Added to the
// side that is ahead, in Value.
int initiative(const Position &pos, const EvalState &st) {
    const EvalTables &et = current_eval_tables();
    Bitboard pawns = pos.pieces_by_type[Pawn];
    // Xor keeps the files that are half open for exactly one side; fully open files and files
    // where both have pawns cancel out.
    int asymmetry =
        bit_count(uint64_t(st.pawns->half_open_files[White] ^ st.pawns->half_open_files[Black]));
    Square wk = pos.king_square[White], bk = pos.king_square[Black];
    int wf = file_of(wk) - file_of(bk), wr = rank_of(wk) - rank_of(bk);
    // File distance minus rank distance, which may be negative: kings on g1 and b3 give 5 - 2 = 3,
    // kings on e1 and e8 give 0 - 7 = -7.
    int outflanking = (wf < 0 ? -wf : wf) - (wr < 0 ? -wr : wr);
    constexpr Bitboard QueenWing = 0x0F0F0F0F0F0F0F0FULL;
    bool both_wings = (pawns & QueenWing) && (pawns & ~QueenWing);
    int complexity = et.InitiativeAsymmetry * asymmetry + et.InitiativeOutflanking * outflanking -
                     et.InitiativeBase + et.InitiativePawns * bit_count(pawns) +
                     et.InitiativeBothWings * both_wings;
    int eg = st.eg_score;
    int size = eg < 0 ? -eg : eg;
    // The lower bound keeps the endgame score from changing sign: at a score of 30, a complexity
    // of -50 is cut to -30 and leaves 0. The caller then scales the result by its weight, so the
    // bound holds for weights up to 256. A score of 0 has no side ahead and gets nothing.
    int v = complexity > -size ? complexity : -size;
    return eg > 0 ? v : eg < 0 ? -v : 0;
}

// Opposite-coloured bishops drag the endgame towards a draw.
void scale_opposite_bishops(const Position &pos, const EvalState &st, int f[2]) {
    if (pos.piece_count[White][Bishop] != 1 || pos.piece_count[Black][Bishop] != 1) return;
    Square wb = pos.piece_list[White][Bishop][0], bb = pos.piece_list[Black][Bishop][0];
    // Equal parity of file plus rank means both bishops run on the same shade, and nothing is
    // scaled.
    if (((file_of(wb) + rank_of(wb)) & 1) == ((file_of(bb) + rank_of(bb)) & 1)) return;
    // Only the factor of the side ahead matters, and one already changed by the material entry is
    // kept.
    if (!((f[White] == ScaleNormal && st.eg_score > 0) ||
          (f[Black] == ScaleNormal && st.eg_score < 0)))
        return;
    // Factors are in 64ths. With other pieces on the board the score keeps 50/64; with only the
    // two bishops and pawns it keeps half, or an eighth when a single pawn is left.
    int factor = 50;
    if (pos.non_pawn_material[White] + pos.non_pawn_material[Black] == 2 * MidgameValue[Bishop])
        factor = pos.piece_count[White][Pawn] + pos.piece_count[Black][Pawn] == 1 ? 8 : 32;
    for (Color c : {White, Black}) {
        if (f[c] == ScaleNormal) f[c] = factor;
    }
}

template <bool Round>
Value evaluate_position(const Position &pos, EvalState &st, int thread_slot) {
    const EvalTables &et = current_eval_tables();
    // Everything below adds to the state, so whatever the caller left in it must be cleared first.
    st = EvalState{};
    // The piece-square sums are read from the position, which carries them with material included.
    st.mg_score = pos.psq_mg;
    st.eg_score = pos.psq_eg;

    // Material: imbalance, scale factors and the known endgames.
    MaterialEntry *me = material_table(thread_slot)->get_entry(pos);
    st.material = me;
    st.mg_score += me->mg_value;
    st.eg_score += me->eg_value;
    int f[2];
    for (Color c : {White, Black}) {
        // A scaling function may decline by returning ScaleUnset; the entry's fixed factor then
        // applies. f[White] is used when White is ahead in the endgame, f[Black] when Black is.
        int factor = me->scaling_function[c] ? me->scaling_function[c]->factor_of(pos) : ScaleUnset;
        f[c] = factor != ScaleUnset ? factor : me->scale_factor[c];
    }
    // This result is returned as it is, with no tempo, weights or rounding. The pawn entry and the
    // attack sets stay unset in the state, so callers cannot rely on them after such a return.
    if (me->evaluation_function) return me->evaluation_function->value_of(pos);

    int phase = game_phase(pos);

    PawnEntry *pe = pawn_table(thread_slot)->get_entry(pos);
    st.pawns = pe;
    // Weights are in 256ths, so 256 leaves a term unchanged.
    st.mg_score += pe->mg_value * EvalParams.PawnStructureWeightMg / 256;
    st.eg_score += pe->eg_value * EvalParams.PawnStructureWeightEg / 256;

    // The zone a side attacks: the squares around the enemy king,
    // extended by one rank towards the attacker.
    st.attacked_by[White][King] = StepAttacks[WhiteKing][pos.king_square[White]];
    st.attacked_by[Black][King] = StepAttacks[BlackKing][pos.king_square[Black]];
    // king_zone is indexed by the attacker: White's zone lies around the black king. For a king on
    // g8 it is f8, h8, f7, g7 and h7, plus f6, g6 and h6 from the shift.
    st.king_zone[White] = st.attacked_by[Black][King] | (st.attacked_by[Black][King] >> 8);
    st.king_zone[Black] = st.attacked_by[White][King] | (st.attacked_by[White][King] << 8);
    st.attacked_by[White][Pawn] = pawn_attacks<White>(pieces(pos, White, Pawn));
    st.attacked_by[Black][Pawn] = pawn_attacks<Black>(pieces(pos, Black, Pawn));
    // Pawns count by the squares next to the king that they attack, at half weight rounded down:
    // one square adds nothing, two or three add one.
    st.king_attackers_count[White] +=
        bit_count_max15(st.attacked_by[White][Pawn] & st.attacked_by[Black][King]) / 2;
    st.king_attackers_count[Black] +=
        bit_count_max15(st.attacked_by[Black][Pawn] & st.attacked_by[White][King]) / 2;

    evaluate_pieces<White>(pos, st);
    evaluate_pieces<Black>(pos, st);
    if (EvalParams.ThreatWeight != 0) {
        evaluate_threats<White>(pos, st);
        evaluate_threats<Black>(pos, st);
    }
    if (EvalParams.PawnThreatWeight != 0) {
        evaluate_pawn_threats<White>(pos, st);
        evaluate_pawn_threats<Black>(pos, st);
    }

    evaluate_king_safety(pos, pos.king_square[White], White, st);
    evaluate_king_safety(pos, pos.king_square[Black], Black, st);
    if (EvalParams.KingPressureWeight != 0) {
        evaluate_king_pressure(pos, pos.king_square[White], White, st);
        evaluate_king_pressure(pos, pos.king_square[Black], Black, st);
    }

    if (pe->passed_pawns) evaluate_passers(pos, st);

    // Storms and space change only the middlegame sum, which has no weight at phase 0, so the work
    // is skipped there.
    if (phase > 0) {
        // Kings on opposite wings: each side storms the other's wing.
        File wkf = file_of(pos.king_square[White]), bkf = file_of(pos.king_square[Black]);
        // Files e to h are one wing and a to d the other. Kings on the same wing match neither
        // case and add nothing.
        if (wkf >= FileE && bkf <= FileD)
            st.mg_score += pe->queenside_storm[White] - pe->kingside_storm[Black];
        else if (wkf <= FileD && bkf >= FileE)
            st.mg_score += pe->kingside_storm[White] - pe->queenside_storm[Black];

        if (me->space_weight > 0) {
            st.mg_score +=
                space_count<White>(pos, st) * me->space_weight * EvalParams.SpaceWeight / 256;
            st.mg_score -=
                space_count<Black>(pos, st) * me->space_weight * EvalParams.SpaceWeight / 256;
        }
    }

    // Both sides' mobility is netted before weighting, so the division truncates once.
    st.mg_score += st.mg_mobility * EvalParams.MobilityWeightMg / 256;
    st.eg_score += st.eg_mobility * EvalParams.MobilityWeightEg / 256;

    // The farther king costs its side: with White at distance 4 and Black at 1, three times the
    // penalty comes off White's endgame score.
    if (EvalParams.KingPawnDistanceWeight != 0)
        st.eg_score -= (king_pawn_distance(pos, White) - king_pawn_distance(pos, Black)) *
                       et.KingPawnDistancePenalty * EvalParams.KingPawnDistanceWeight / 256;
    // Comes after the other endgame terms because it reads their total to see who is ahead and by
    // how much.
    if (EvalParams.InitiativeWeight != 0)
        st.eg_score += initiative(pos, st) * EvalParams.InitiativeWeight / 256;

    // At phase 128 the endgame score has no weight, so scaling it would be wasted. The call
    // follows the initiative term because it too reads which side is ahead.
    if (phase < 128) scale_opposite_bishops(pos, st, f);

    Value eg = st.eg_score > 0 ? st.eg_score * f[White] / 64 : st.eg_score * f[Black] / 64;
    // Phase 128 is pure middlegame and 0 pure endgame. At phase 32, an endgame score of 40 and a
    // middlegame score of 168 give (96 * 40 + 32 * 168) / 128 = 72.
    Value v = ((128 - phase) * eg + phase * st.mg_score) / 128;
    Color stm = pos.side_to_move;
    // The score is still from White's side here, so the tempo takes the mover's sign and becomes a
    // plus for the mover after the final flip.
    v += Sign[stm] * EvalParams.Tempo;
    // Clearing the low bits rounds downwards for negative scores too: 7 becomes 4 and -5 becomes
    // -8. A position and its mirror can therefore differ slightly, which evaluate_unrounded
    // avoids.
    if (Round) v &= ~3;

    if (st.mate_threat[stm] != MoveNone) return 20480 - Sign[stm] * v;
    return Sign[stm] * v;
}

}  // namespace

Value evaluate(const Position &pos, EvalState &state, int thread_slot) {
    return evaluate_position<true>(pos, state, thread_slot);
}

namespace {

// A kept evaluation: the position's key mixed with the generation, so
// that forgetting them all is a new generation, not a pass over memory.
struct CachedEvaluation {
    Key tag;
    Value value;
    // Kept beside the value because a hit returns without building an EvalState to read it from.
    Value futility_margin;
};
// Must stay a power of two, since the lookup uses size minus one as a bit mask.
constexpr int CachedEvaluations = 1 << 15;
CachedEvaluation EvaluationCache[ThreadSlots][CachedEvaluations];
// From 1: a zeroed entry's tag is then no position's at generation 0.
Key CacheGeneration = 1;

// The multiplier is odd, so different generations give different products modulo 2^64, and a tag
// stored under an older one no longer matches its own key.
Key cache_tag(Key key) { return key ^ (CacheGeneration * 0x9E3779B97F4A7C15ULL); }

}  // namespace

Value cached_evaluate(const Position &pos, Value &futility_margin, int thread_slot) {
    const Key tag = cache_tag(pos.key);
    // The low 15 bits of the tag choose the one entry a position can use, and a newer position
    // simply overwrites it. The full tag is compared, so two positions sharing an entry are not
    // confused. Each thread slot has its own row.
    CachedEvaluation &e = EvaluationCache[thread_slot][tag & (CachedEvaluations - 1)];
    if (e.tag == tag) {
        futility_margin = e.futility_margin;
        return e.value;
    }
    EvalState state;
    Value v = evaluate(pos, state, thread_slot);
    e = {tag, v, state.futility_margin};
    futility_margin = state.futility_margin;
    return v;
}

// Old entries stay in memory until overwritten. The generation is a plain variable shared by every
// slot, so it must not change while another thread evaluates.
void forget_cached_evaluations() { CacheGeneration++; }

// Must form the same index as cached_evaluate, or the wrong entry is loaded. It is only a hint to
// the processor and changes no result.
void prefetch_cached_evaluation(Key key, int thread_slot) {
    __builtin_prefetch(&EvaluationCache[thread_slot][cache_tag(key) & (CachedEvaluations - 1)]);
}

Value evaluate_unrounded(const Position &pos, EvalState &state, int thread_slot) {
    return evaluate_position<false>(pos, state, thread_slot);
}

// Works on the state as given, without clearing it. The caller must have filled in what
// evaluate_pieces needs; above all st.pawns, which is dereferenced as soon as the side has a rook.
void evaluate_piece_terms(const Position &pos, EvalState &state, Color us) {
    if (us == White)
        evaluate_pieces<White>(pos, state);
    else
        evaluate_pieces<Black>(pos, state);
}

// Runs linearly from 0 at EndgameLimit to 128 at MidgameLimit and is held to those ends outside
// them; material halfway between gives 64. Pawns do not count.
int game_phase(const Position &pos) {
    int npm = pos.non_pawn_material[White] + pos.non_pawn_material[Black];
    if (npm >= MidgameLimit) return 128;
    if (npm <= EndgameLimit) return 0;
    return (npm - EndgameLimit) * 128 / (MidgameLimit - EndgameLimit);
}

// Must finish before the first evaluation. The randomness reaches only the piece-square tables,
// and the returned counts come from building the bitbase.
KpkBuildCounts init_start_up_tables(int randomness) {
    init_core_tables();
    init_piece_square_tables(randomness);
    init_endgame_keys();
    init_eval_tables(1);
    return build_kpk_bitbase();
}
