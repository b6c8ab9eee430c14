#include <algorithm>

#include "core/random.h"
#include "eval/evaluate.h"

namespace {

// White's base tables by square (a1 first), material included.
// clang-format off
constexpr Value PawnMg[64] = {
    0,   0,   0,   0,   0,   0,   0,   0,
    166, 192, 204, 216, 216, 204, 192, 166,
    166, 192, 210, 242, 242, 210, 192, 166,
    166, 192, 220, 268, 268, 220, 192, 166,
    166, 192, 220, 242, 242, 220, 192, 166,
    166, 192, 210, 216, 216, 210, 192, 166,
    166, 192, 204, 216, 216, 204, 192, 166,
    0,   0,   0,   0,   0,   0,   0,   0,
};
// clang-format on
// clang-format off
constexpr Value PawnEg[64] = {
    0,   0,   0,   0,   0,   0,   0,   0,
    256, 256, 256, 256, 256, 256, 256, 256,
    256, 256, 256, 256, 256, 256, 256, 256,
    256, 256, 256, 256, 256, 256, 256, 256,
    256, 256, 256, 256, 256, 256, 256, 256,
    256, 256, 256, 256, 256, 256, 256, 256,
    256, 256, 256, 256, 256, 256, 256, 256,
    0,   0,   0,   0,   0,   0,   0,   0,
};
// clang-format on
// clang-format off
constexpr Value KnightMg[64] = {
    704, 730, 756, 768, 768, 756, 730, 704,
    743, 768, 794, 807, 807, 794, 768, 743,
    781, 807, 832, 844, 844, 832, 807, 781,
    807, 832, 857, 870, 870, 857, 832, 807,
    820, 844, 870, 883, 883, 870, 844, 820,
    820, 844, 870, 883, 883, 870, 844, 820,
    781, 807, 832, 844, 844, 832, 807, 781,
    650, 768, 794, 807, 807, 794, 768, 650,
};
// clang-format on
// clang-format off
constexpr Value KnightEg[64] = {
    730, 756, 781, 794, 794, 781, 756, 730,
    756, 781, 807, 820, 820, 807, 781, 756,
    781, 807, 832, 844, 844, 832, 807, 781,
    794, 820, 844, 857, 857, 844, 820, 794,
    794, 820, 844, 857, 857, 844, 820, 794,
    781, 807, 832, 844, 844, 832, 807, 781,
    756, 781, 807, 820, 820, 807, 781, 756,
    730, 756, 781, 794, 794, 781, 756, 730,
};
// clang-format on
// clang-format off
constexpr Value BishopMg[64] = {
    786, 786, 792, 797, 797, 792, 786, 786,
    812, 832, 827, 832, 832, 827, 832, 812,
    817, 827, 842, 837, 837, 842, 827, 817,
    822, 832, 837, 852, 852, 837, 832, 822,
    822, 832, 837, 852, 852, 837, 832, 822,
    817, 827, 842, 837, 837, 842, 827, 817,
    812, 832, 827, 832, 832, 827, 832, 812,
    812, 812, 817, 822, 822, 817, 812, 812,
};
// clang-format on
// clang-format off
constexpr Value BishopEg[64] = {
    786, 802, 809, 817, 817, 809, 802, 786,
    802, 817, 825, 832, 832, 825, 817, 802,
    809, 825, 832, 839, 839, 832, 825, 809,
    817, 832, 839, 847, 847, 839, 832, 817,
    817, 832, 839, 847, 847, 839, 832, 817,
    809, 825, 832, 839, 839, 832, 825, 809,
    802, 817, 825, 832, 832, 825, 817, 802,
    786, 802, 809, 817, 817, 809, 802, 786,
};
// clang-format on
constexpr Value RookMgByFile[8] = {1267, 1275, 1282, 1289, 1289, 1282, 1275, 1267};
constexpr Value RookEg = 1282;
constexpr Value QueenMg = 2560;
// clang-format off
constexpr Value QueenEg[64] = {
    2499, 2520, 2530, 2540, 2540, 2530, 2520, 2499,
    2520, 2540, 2550, 2560, 2560, 2550, 2540, 2520,
    2530, 2550, 2560, 2570, 2570, 2560, 2550, 2530,
    2540, 2560, 2570, 2580, 2580, 2570, 2560, 2540,
    2540, 2560, 2570, 2580, 2580, 2570, 2560, 2540,
    2530, 2550, 2560, 2570, 2570, 2560, 2550, 2530,
    2520, 2540, 2550, 2560, 2560, 2550, 2540, 2520,
    2499, 2520, 2530, 2540, 2540, 2530, 2520, 2499,
};
// clang-format on
// clang-format off
constexpr Value KingMg[64] = {
    302, 328, 276, 225, 225, 276, 328, 302,
    276, 302, 251, 200, 200, 251, 302, 276,
    225, 251, 200, 149, 149, 200, 251, 225,
    200, 225, 175, 124, 124, 175, 225, 200,
    175, 200, 149, 98,  98,  149, 200, 175,
    149, 175, 124, 72,  72,  124, 175, 149,
    124, 149, 98,  47,  47,  98,  149, 124,
    98,  124, 72,  21,  21,  72,  124, 98,
};
// clang-format on
// clang-format off
constexpr Value KingEg[64] = {
    16,  78,  108, 139, 139, 108, 78,  16,
    78,  139, 170, 200, 200, 170, 139, 78,
    108, 170, 200, 230, 230, 200, 170, 108,
    139, 200, 230, 261, 261, 230, 200, 139,
    139, 200, 230, 261, 261, 230, 200, 139,
    108, 170, 200, 230, 230, 200, 170, 108,
    78,  139, 170, 200, 200, 170, 139, 78,
    16,  78,  108, 139, 139, 108, 78,  16,
};
// clang-format on

Value base_mg(PieceType t, Square s) {
    switch (t) {
        case Pawn:
            return PawnMg[s];
        case Knight:
            return KnightMg[s];
        case Bishop:
            return BishopMg[s];
        case Rook:
            return RookMgByFile[file_of(s)];
        case Queen:
            return QueenMg;
        default:
            return KingMg[s];
    }
}

Value base_eg(PieceType t, Square s) {
    switch (t) {
        case Pawn:
            return PawnEg[s];
        case Knight:
            return KnightEg[s];
        case Bishop:
            return BishopEg[s];
        case Rook:
            return RookEg;
        case Queen:
            return QueenEg[s];
        default:
            return KingEg[s];
    }
}

}  // namespace

void init_piece_square_tables(int randomness) {
    randomness = std::min(randomness, MaxRandomness);
    for (Piece p = 0; p < 16; p++) {
        for (Square s = 0; s < 64; s++) PstMg[p][s] = PstEg[p][s] = 0;
    }
    // Square by square, pawn to king within a square: this order fixes
    // which random number each entry receives.
    for (Square s = 0; s < 64; s++) {
        for (PieceType t = Pawn; t <= King; t++) {
            int noise = 0;
            if (randomness > 0) noise = int(random_u32() % uint32_t(2 * randomness)) - randomness;
            PstMg[make_piece(White, t)][s] = base_mg(t, s) + noise;
            PstEg[make_piece(White, t)][s] = base_eg(t, s) + noise;
        }
    }
    for (PieceType t = Pawn; t <= King; t++) {
        for (Square s = 0; s < 64; s++) {
            PstMg[make_piece(Black, t)][s] = -PstMg[make_piece(White, t)][mirror_square(s)];
            PstEg[make_piece(Black, t)][s] = -PstEg[make_piece(White, t)][mirror_square(s)];
        }
    }
    // The positions' square sums, and so their scores, change with them.
    forget_cached_evaluations();
}
