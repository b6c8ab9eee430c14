#include <cstdlib>

#include "core/bitboard.h"
#include "core/kpk.h"
#include "eval/endgame.h"
#include "eval/material.h"

const KBPKScalingFunction ScaleKBPK[2] = {KBPKScalingFunction(White), KBPKScalingFunction(Black)};
const KQKRPScalingFunction ScaleKQKRP[2] = {KQKRPScalingFunction(White),
                                            KQKRPScalingFunction(Black)};
const KRPKRScalingFunction ScaleKRPKR[2] = {KRPKRScalingFunction(White),
                                            KRPKRScalingFunction(Black)};
const KRPPKRPScalingFunction ScaleKRPPKRP[2] = {KRPPKRPScalingFunction(White),
                                                KRPPKRPScalingFunction(Black)};
const KPsKScalingFunction ScaleKPsK[2] = {KPsKScalingFunction(White), KPsKScalingFunction(Black)};
const KBPKBScalingFunction ScaleKBPKB[2] = {KBPKBScalingFunction(White),
                                            KBPKBScalingFunction(Black)};
const KBPKNScalingFunction ScaleKBPKN[2] = {KBPKNScalingFunction(White),
                                            KBPKNScalingFunction(Black)};
const KNPKScalingFunction ScaleKNPK[2] = {KNPKScalingFunction(White), KNPKScalingFunction(Black)};
const KPKPScalingFunction ScaleKPKP[2] = {KPKPScalingFunction(White), KPKPScalingFunction(Black)};

namespace {

// Rank 1..8 counted from c's side.
inline int relative_rank(Color c, Square s) { return rank_of(s ^ (c * 56)) + 1; }

inline bool same_shade(Square a, Square b) {
    return ((file_of(a) + rank_of(a)) & 1) == ((file_of(b) + rank_of(b)) & 1);
}

inline int file_distance(Square a, Square b) { return std::abs(file_of(a) - file_of(b)); }

// The defending king stands on the pawn's file in front of it, where the
// bishop cannot drive it away (other shade) or the pawn is still far back.
bool king_blocks_bishop_pawn(Color strong, Square pawn, Square weak_king, Square bishop) {
    return file_of(weak_king) == file_of(pawn) &&
           relative_rank(strong, weak_king) > relative_rank(strong, pawn) &&
           (!same_shade(weak_king, bishop) || relative_rank(strong, weak_king) <= 6);
}

}  // namespace

// Rook pawns with a bishop that does not control the queening square:
// drawn once the defending king reaches the corner or gets in front.
int KBPKScalingFunction::factor_of(const Position &pos) const {
    Bitboard pawns = pieces(pos, strong_side, Pawn);
    File f = file_of(first_piece(pos, strong_side, Pawn));
    if ((f != FileA && f != FileH) || (pawns & ~FileMask[f])) return ScaleUnset;
    Square queening = make_square(f, strong_side == White ? Rank8 : Rank1);
    if (same_shade(first_piece(pos, strong_side, Bishop), queening)) return ScaleUnset;
    Square weak_king = pos.king_square[weak_side];
    if (std::abs(file_of(weak_king) - f) > 1) return ScaleUnset;
    Square front =
        strong_side == White ? Square(63 - __builtin_clzll(pawns)) : lowest_square(pawns);
    if (distance(weak_king, queening) <= 1 ||
        relative_rank(strong_side, weak_king) >= relative_rank(strong_side, front))
        return 0;
    return ScaleUnset;
}

// The classic fortress: rook on its third rank protected by a pawn, the
// king behind it next to its pawns, the attacking king cut off.
int KQKRPScalingFunction::factor_of(const Position &pos) const {
    Square weak_king = pos.king_square[weak_side];
    Square strong_king = pos.king_square[strong_side];
    Bitboard weak_pawns = pieces(pos, weak_side, Pawn);
    Square rook = first_piece(pos, weak_side, Rook);
    if (relative_rank(weak_side, weak_king) <= 2 && relative_rank(weak_side, strong_king) >= 4 &&
        (pieces(pos, weak_side, Rook) & RelativeRankMask[weak_side][Rank3]) &&
        (weak_pawns & RelativeRankMask[weak_side][Rank2]) &&
        (StepAttacks[WhiteKing][weak_king] & weak_pawns) &&
        (StepAttacks[make_piece(strong_side, Pawn)][rook] & weak_pawns))
        return 0;
    return ScaleUnset;
}

int KRPKRScalingFunction::factor_of(const Position &pos) const {
    int flip = strong_side == White ? 0 : 56;
    Square wk = pos.king_square[strong_side] ^ flip;
    Square wr = first_piece(pos, strong_side, Rook) ^ flip;
    Square wp = first_piece(pos, strong_side, Pawn) ^ flip;
    Square bk = pos.king_square[weak_side] ^ flip;
    Square br = first_piece(pos, weak_side, Rook) ^ flip;
    if (file_of(wp) >= FileE) {
        wk ^= 7;
        wr ^= 7;
        wp ^= 7;
        bk ^= 7;
        br ^= 7;
    }
    File f = file_of(wp);
    int r = rank_of(wp) + 1;
    Square queening = make_square(f, Rank8);
    int tempo = pos.side_to_move == strong_side;
    auto rank = [](Square s) { return rank_of(s) + 1; };

    // Philidor: defending king on the queening square, rook on the third
    // rank cutting off the attacking king.
    if (r <= 5 && distance(bk, queening) <= 1 && rank(wk) <= 5 &&
        (rank(br) == 6 || (r <= 3 && rank(wr) != 6)))
        return 0;
    // The pawn has advanced: the defending rook checks from behind.
    if (r == 6 && distance(bk, queening) <= 1 && rank(wk) + tempo <= 6 &&
        (rank(br) == 1 || (!tempo && file_distance(br, wp) >= 3)))
        return 0;
    if (r >= 6 && bk == queening && rank(br) == 1 && (!tempo || distance(wk, wp) >= 2)) return 0;
    // Rook in front of an a7 pawn, defending king on g7/h7.
    if (wp == A7 && wr == A8 && (bk == H7 || bk == G7) && file_of(br) == FileA &&
        (rank(br) <= 3 || file_of(wk) >= FileD || rank(wk) <= 5))
        return 0;
    // Defending king blockades the pawn and the attacking king is far.
    if (r <= 5 && bk == wp + 8 && distance(wk, wp) - tempo >= 2 && distance(wk, br) - tempo >= 2)
        return 0;
    // Pawn on the seventh with the rook behind it and the king close:
    // a clear win, scaled up.
    if (r == 7) {
        if (f == FileA) return ScaleUnset;
        if (file_of(wr) == f && wr != queening &&
            distance(wk, queening) < distance(bk, queening) - 2 + tempo &&
            distance(wk, queening) < distance(bk, wr) + tempo)
            return 128 - 2 * distance(wk, queening);
    }
    if (f != FileA && file_of(wr) == f && wr < wp) {
        int d1 = distance(wk, queening);
        int d2 = distance(wk, wp + 8);
        int rook_reach = distance(bk, wr) + tempo;
        if (d1 < distance(bk, queening) - 2 + tempo && d2 < distance(bk, wp + 8) - 2 + tempo &&
            (rook_reach >= 3 || (d1 < rook_reach && d2 < rook_reach)))
            return 128 - 2 * d1 - 8 * distance(wp, queening);
    }
    // Defending king in front of a pawn that is still far back.
    if (r <= 4 && bk > wp) {
        if (file_of(bk) == f) return 10;
        if (file_distance(bk, wp) == 1 && distance(wk, bk) > 2) return 24 - 2 * distance(wk, bk);
    }
    return ScaleUnset;
}

// Rook and two pawns against rook and pawn, no passed pawn, the
// defending king in front of both pawns: hard to win.
int KRPPKRPScalingFunction::factor_of(const Position &pos) const {
    Square p1 = pos.piece_list[strong_side][Pawn][0];
    Square p2 = pos.piece_list[strong_side][Pawn][1];
    Bitboard weak_pawns = pieces(pos, weak_side, Pawn);
    Square weak_king = pos.king_square[weak_side];
    if (!(PassedSpan[strong_side][p1] & weak_pawns) || !(PassedSpan[strong_side][p2] & weak_pawns))
        return ScaleUnset;
    if (file_distance(weak_king, p1) > 1 || file_distance(weak_king, p2) > 1) return ScaleUnset;
    int r = std::max(relative_rank(strong_side, p1), relative_rank(strong_side, p2));
    if (relative_rank(strong_side, weak_king) <= r) return ScaleUnset;
    switch (r) {
        case 2:
        case 3:
            return 10;
        case 4:
            return 15;
        case 5:
            return 20;
        case 6:
            return 40;
        default:
            return ScaleUnset;
    }
}

// Rook pawns only against a bare king: drawn when the king holds the
// corner or stands in front of every pawn.
int KPsKScalingFunction::factor_of(const Position &pos) const {
    Bitboard pawns = pieces(pos, strong_side, Pawn);
    Square weak_king = pos.king_square[weak_side];
    for (File f : {FileA, FileH}) {
        if (pawns & ~FileMask[f]) continue;
        Square queening = make_square(f, strong_side == White ? Rank8 : Rank1);
        if (distance(weak_king, queening) <= 1 ||
            (file_of(weak_king) == f && !(pawns & AheadMask[strong_side][rank_of(weak_king)])))
            return 0;
        return ScaleUnset;
    }
    return ScaleUnset;
}

int KBPKBScalingFunction::factor_of(const Position &pos) const {
    Square pawn = first_piece(pos, strong_side, Pawn);
    Square strong_bishop = first_piece(pos, strong_side, Bishop);
    Square weak_bishop = first_piece(pos, weak_side, Bishop);
    Square weak_king = pos.king_square[weak_side];
    if (king_blocks_bishop_pawn(strong_side, pawn, weak_king, strong_bishop)) return 0;
    if (same_shade(strong_bishop, weak_bishop)) return ScaleUnset;
    // Opposite-coloured bishops: drawn unless the pawn is far advanced
    // and its path is neither blocked by the king nor watched by the
    // defending bishop from a distance.
    if (relative_rank(strong_side, pawn) <= 5) return 0;
    Bitboard path = FileMask[file_of(pawn)] & AheadMask[strong_side][rank_of(pawn)];
    if (path & SquareMask[weak_king]) return 0;
    if ((bishop_attacks(weak_bishop, occupied(pos)) & path) && distance(weak_bishop, pawn) >= 3)
        return 0;
    return ScaleUnset;
}

int KBPKNScalingFunction::factor_of(const Position &pos) const {
    Square pawn = first_piece(pos, strong_side, Pawn);
    Square bishop = first_piece(pos, strong_side, Bishop);
    if (king_blocks_bishop_pawn(strong_side, pawn, pos.king_square[weak_side], bishop)) return 0;
    return ScaleUnset;
}

// A knight cannot drive the king from the corner in front of a rook
// pawn on the seventh.
int KNPKScalingFunction::factor_of(const Position &pos) const {
    int flip = strong_side * 56;
    Square pawn = first_piece(pos, strong_side, Pawn) ^ flip;
    Square weak_king = pos.king_square[weak_side] ^ flip;
    if ((pawn == A7 && distance(weak_king, A8) <= 1) ||
        (pawn == H7 && distance(weak_king, H8) <= 1))
        return 0;
    return ScaleUnset;
}

// One pawn each: if the stronger pawn alone does not win against the
// bare king, the ending is treated as a draw.
int KPKPScalingFunction::factor_of(const Position &pos) const {
    KpkFrame f = kpk_frame(pos, strong_side);
    if (rank_of(f.pawn) >= Rank5 && file_of(f.pawn) != FileA) return ScaleUnset;
    if (kpk_probe(f.strong_king, f.pawn, f.weak_king, f.side_to_move)) return ScaleUnset;
    return 0;
}
