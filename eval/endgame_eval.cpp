/*
 * Scores specific endings with small formulas instead of a general evaluation. Each function works
 * out a value from the strong side's view, mainly from king distances and tables that reward
 * driving the weak king to an edge or corner, then flips the sign if the weak side is to move. The
 * objects hold only their two colours, and squares are mirrored where one table or rule serves
 * both sides.
 */
#include "core/bitboard.h"
#include "core/kpk.h"
#include "eval/endgame.h"

// In these pairs the position must match the constructor's colour, so that indexing with the
// strong side yields an object whose strong_side agrees.
const KXKEvaluationFunction EvaluateKXK[2] = {KXKEvaluationFunction(White),
                                              KXKEvaluationFunction(Black)};
const KBNKEvaluationFunction EvaluateKBNK[2] = {KBNKEvaluationFunction(White),
                                                KBNKEvaluationFunction(Black)};
const KPKEvaluationFunction EvaluateKPK[2] = {KPKEvaluationFunction(White),
                                              KPKEvaluationFunction(Black)};
const KRKPEvaluationFunction EvaluateKRKP[2] = {KRKPEvaluationFunction(White),
                                                KRKPEvaluationFunction(Black)};
const KRKBEvaluationFunction EvaluateKRKB[2] = {KRKBEvaluationFunction(White),
                                                KRKBEvaluationFunction(Black)};
const KRKNEvaluationFunction EvaluateKRKN[2] = {KRKNEvaluationFunction(White),
                                                KRKNEvaluationFunction(Black)};
const KQKREvaluationFunction EvaluateKQKR[2] = {KQKREvaluationFunction(White),
                                                KQKREvaluationFunction(Black)};
const KBBKNEvaluationFunction EvaluateKBBKN[2] = {KBBKNEvaluationFunction(White),
                                                  KBBKNEvaluationFunction(Black)};
const KmmKmEvaluationFunction EvaluateKmmKm(White);

namespace {

// Bonus for driving the weak king to any edge.
// clang-format off
constexpr int EdgeDriveTable[64] = {
    100, 90, 80, 70, 70, 80, 90, 100,
    90,  70, 60, 50, 50, 60, 70, 90,
    80,  60, 40, 30, 30, 40, 60, 80,
    70,  50, 30, 20, 20, 30, 50, 70,
    70,  50, 30, 20, 20, 30, 50, 70,
    80,  60, 40, 30, 30, 40, 60, 80,
    90,  70, 60, 50, 50, 60, 70, 90,
    100, 90, 80, 70, 70, 80, 90, 100,
};
// clang-format on

// Bishop and knight mate only in a corner of the bishop's colour: this
// drives towards a1 and h8 (dark); a light bishop mirrors the kings.
// clang-format off
constexpr int CornerDriveTable[64] = {
    200, 190, 180, 170, 160, 150, 140, 130,
    190, 180, 170, 160, 150, 140, 130, 140,
    180, 170, 155, 140, 140, 125, 140, 150,
    170, 160, 140, 120, 110, 140, 150, 160,
    160, 150, 140, 110, 120, 140, 160, 170,
    150, 140, 125, 140, 140, 155, 170, 180,
    140, 130, 140, 150, 160, 170, 180, 190,
    130, 140, 150, 160, 170, 180, 190, 200,
};
// clang-format on

// By king distance.
constexpr int KingProximityBonus[8] = {0, 0, 100, 80, 60, 40, 20, 10};
// By distance between the weak king and its knight: the further the knight strays, the better for
// the rook.
constexpr int KnightSeparationBonus[8] = {0, 0, 4, 10, 20, 32, 48, 70};

inline Value for_side_to_move(const Position &pos, Color strong, Value r) {
    return pos.side_to_move == strong ? r : -r;
}

}  // namespace

// All three squares are flipped together, so their relations survive. A Black pawn on g7 (54)
// becomes g2 (14) by ^ 56, then b2 (9) by ^ 7; the strong side to move is always reported as
// White.
KpkFrame kpk_frame(const Position &pos, Color strong_side) {
    KpkFrame f{pos.king_square[strong_side], first_piece(pos, strong_side, Pawn),
               pos.king_square[opposite(strong_side)],
               pos.side_to_move == strong_side ? White : Black};
    if (strong_side == Black) {
        f.strong_king ^= 56;
        f.weak_king ^= 56;
        f.pawn ^= 56;
    }
    if (file_of(f.pawn) >= FileE) {
        f.strong_king ^= 7;
        f.weak_king ^= 7;
        f.pawn ^= 7;
    }
    return f;
}

Value KXKEvaluationFunction::value_of(const Position &pos) const {
    Square strong_king = pos.king_square[strong_side], weak_king = pos.king_square[weak_side];
    Value r = pos.non_pawn_material[strong_side] + 256 * pos.piece_count[strong_side][Pawn] +
              EdgeDriveTable[weak_king] + KingProximityBonus[distance(strong_king, weak_king)];
    // A queen, a rook or two bishops count as a forced win. Other material keeps only its plain
    // value plus the driving bonuses.
    if (pos.piece_count[strong_side][Queen] || pos.piece_count[strong_side][Rook] ||
        pos.piece_count[strong_side][Bishop] > 1)
        r += ValueKnownWin;
    return for_side_to_move(pos, strong_side, r);
}

Value KBNKEvaluationFunction::value_of(const Position &pos) const {
    Square strong_king = pos.king_square[strong_side], weak_king = pos.king_square[weak_side];
    Square bishop = first_piece(pos, strong_side, Bishop);
    // An odd sum means a light-squared bishop. Mirroring the files turns a8 into h8, so the light
    // corners read the table's 200 entries, while the distance between the kings stays the same.
    if ((file_of(bishop) + rank_of(bishop)) & 1) {
        strong_king ^= 7;
        weak_king ^= 7;
    }
    Value r = ValueKnownWin + KingProximityBonus[distance(strong_king, weak_king)] +
              CornerDriveTable[weak_king];
    return for_side_to_move(pos, strong_side, r);
}

Value KPKEvaluationFunction::value_of(const Position &pos) const {
    KpkFrame f = kpk_frame(pos, strong_side);
    if (!kpk_probe(f.strong_king, f.pawn, f.weak_king, f.side_to_move)) return ValueDraw;
    // The rank comes from the frame, so it grows as either colour's pawn advances: 15262 on the
    // seventh, where the rank index is 6.
    return for_side_to_move(pos, strong_side, ValueKnownWin + 256 + rank_of(f.pawn));
}

Value KRKPEvaluationFunction::value_of(const Position &pos) const {
    // With Black strong, the ranks are flipped, so the rules below can assume that the pawn runs
    // down towards rank 1.
    int flip = strong_side == White ? 0 : 56;
    Square wk = pos.king_square[strong_side] ^ flip;
    Square wr = first_piece(pos, strong_side, Rook) ^ flip;
    Square bk = pos.king_square[weak_side] ^ flip;
    Square bp = first_piece(pos, weak_side, Pawn) ^ flip;
    int tempo = pos.side_to_move == strong_side;
    Square queening = make_square(file_of(bp), Rank1);
    Square in_front = bp - 8;

    Value r;
    // tempo corrects for the side to move: the weak king must be 3 squares from the pawn, or 4 if
    // it moves first. In the last branch, pawn e4, weak king e5 and strong king g6 give 200 + 8 *
    // (3 + 2 - 3) = 216.
    if ((file_of(wk) == file_of(bp) && rank_of(wk) < rank_of(bp)) ||
        (distance(bk, bp) - (1 - tempo) >= 3 && distance(bk, wr) >= 3))
        r = 1285 - distance(wk, bp);  // the king stops the pawn, or the rook wins it
    else if (rank_of(bk) <= Rank3 && distance(bk, bp) == 1 && rank_of(wk) >= Rank4 &&
             distance(wk, bp) - tempo >= 3)
        r = 80 - 8 * distance(wk, bp);  // escorted pawn near promotion, strong king far: about even
    else
        r = 200 + 8 * (distance(bp, queening) + distance(bk, in_front) - distance(wk, in_front));
    return for_side_to_move(pos, strong_side, r);
}

Value KRKBEvaluationFunction::value_of(const Position &pos) const {
    // The extra material is left out, so the score stays between 20 in the centre and 100 in a
    // corner.
    return for_side_to_move(pos, strong_side, EdgeDriveTable[pos.king_square[weak_side]]);
}

Value KRKNEvaluationFunction::value_of(const Position &pos) const {
    Square weak_king = pos.king_square[weak_side];
    Square knight = first_piece(pos, weak_side, Knight);
    Value r = 10 + EdgeDriveTable[weak_king] + KnightSeparationBonus[distance(weak_king, knight)];
    return for_side_to_move(pos, strong_side, r);
}

Value KQKREvaluationFunction::value_of(const Position &pos) const {
    Square strong_king = pos.king_square[strong_side], weak_king = pos.king_square[weak_side];
    // 1275 is close to queen minus rook, 2560 - 1285.
    Value r =
        1275 + EdgeDriveTable[weak_king] + KingProximityBonus[distance(strong_king, weak_king)];
    return for_side_to_move(pos, strong_side, r);
}

Value KBBKNEvaluationFunction::value_of(const Position &pos) const {
    Square strong_king = pos.king_square[strong_side], weak_king = pos.king_square[weak_side];
    Square knight = first_piece(pos, weak_side, Knight);
    // A knight far from its king is easier to win, and one with few squares is weaker: the
    // mobility term costs 16 in a corner but 64 in the centre. Occupied squares count as well.
    Value r = 896 + KingProximityBonus[distance(strong_king, weak_king)] +
              32 * distance(weak_king, knight) - 8 * bit_count(StepAttacks[WhiteKnight][knight]);
    return for_side_to_move(pos, strong_side, r);
}

// The position is ignored, which is why one instance serves both colours.
Value KmmKmEvaluationFunction::value_of(const Position &) const { return ValueDraw; }
