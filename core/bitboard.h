// Bitboard primitives and the attack tables. Everything here is filled
// once by init_bitboard_tables() at start-up and read-only afterwards.
//
// Slider lookup: the 64-bit occupancy is split into two 32-bit halves,
// each half (masked to the square's relevant squares) is multiplied by
// its own 32-bit factor, the products are XORed and the top bits of the
// 32-bit result index the square's block of one shared attack array.
#pragma once

#include "core/types.h"

#if defined(__BMI2__)
#include <immintrin.h>
#endif

extern const Bitboard FileMask[8];
extern const Bitboard RankMask[8];
extern const Bitboard AdjacentFilesMask[8];
extern const Bitboard FileAndAdjacentMask[8];
extern const Bitboard RelativeRankMask[2][8];
extern const Bitboard AheadMask[2][8];
extern const Bitboard ShadeSquares[2];
extern const int LowestBitTable[64];

struct MagicPair {
    uint32_t low;   // factor for the occupancy's low half (a1..h4)
    uint32_t high;  // factor for the high half (a5..h8)
};
extern const MagicPair RookMagic[64];
extern const MagicPair BishopMagic[64];
extern const int RookShift[64];
extern const int BishopShift[64];

extern Bitboard SquareMask[64];
extern Bitboard SquareClearMask[64];
extern Bitboard PassedSpan[2][64];
extern Bitboard AttackSpan[2][64];
extern Bitboard StepAttacks[16][64];
extern uint8_t LineKind[64][64];
extern uint8_t LineDirection[64][64];
extern Bitboard BetweenMask[64][64];
extern Bitboard RookRelevantMask[64];
extern Bitboard BishopRelevantMask[64];
extern int RookTableOffset[64];
extern int BishopTableOffset[64];
extern Bitboard RookAttackTable[102400];
extern Bitboard BishopAttackTable[5248];
extern Bitboard RookEmptyAttacks[64];
extern Bitboard BishopEmptyAttacks[64];
extern Bitboard QueenEmptyAttacks[64];

void init_bitboard_tables();

// Lowest set square of a non-empty set; loops over sets always walk
// upwards through it.
inline Square lowest_square(Bitboard b) { return __builtin_ctzll(b); }

inline Square pop_lowest_square(Bitboard &b) {
    Square s = lowest_square(b);
    b &= b - 1;
    return s;
}

inline int bit_count(Bitboard b) { return __builtin_popcountll(b); }

// The portable scan behind lowest_square: isolate the lowest bit with its
// borrow trail, fold the halves and hash them into LowestBitTable.
inline Square lowest_square_by_table(Bitboard b) {
    Bitboard m = b ^ (b - 1);
    uint32_t fold = uint32_t(m) ^ uint32_t(m >> 32);
    return LowestBitTable[uint32_t(fold * 0x783A9B23u) >> 26];
}

// For sets that cannot hold more than 15 squares.
inline int bit_count_max15(Bitboard b) { return __builtin_popcountll(b); }

inline unsigned magic_index(Bitboard occ, Bitboard mask, MagicPair magic, int shift) {
    Bitboard o = occ & mask;
    uint32_t lo = uint32_t(o), hi = uint32_t(o >> 32);
    return uint32_t(lo * magic.low ^ hi * magic.high) >> shift;
}

// Where PEXT is a fast instruction (not on the first two Zen cores, which
// run it in microcode) it gathers the relevant squares into the index at
// once: each square's block holds the attack sets by subset, in the order
// the square's bits go up, and has as many entries as the magic needs.
#if defined(__BMI2__) && !defined(__znver1__) && !defined(__znver2__)
inline unsigned slider_index(Bitboard occ, Bitboard mask, MagicPair, int) {
    return unsigned(_pext_u64(occ, mask));
}
#else
inline unsigned slider_index(Bitboard occ, Bitboard mask, MagicPair magic, int shift) {
    return magic_index(occ, mask, magic, shift);
}
#endif

inline Bitboard rook_attacks(Square s, Bitboard occ) {
    return RookAttackTable[RookTableOffset[s] +
                           slider_index(occ, RookRelevantMask[s], RookMagic[s], RookShift[s])];
}

inline Bitboard bishop_attacks(Square s, Bitboard occ) {
    return BishopAttackTable[BishopTableOffset[s] + slider_index(occ, BishopRelevantMask[s],
                                                                 BishopMagic[s], BishopShift[s])];
}

inline Bitboard queen_attacks(Square s, Bitboard occ) {
    return rook_attacks(s, occ) | bishop_attacks(s, occ);
}

// Attack set found by walking the rays square by square (reference for
// the magic lookup).
Bitboard slider_attacks_slow(Square s, Bitboard occ, bool rook);

inline Bitboard squares_between(Square a, Square b) { return BetweenMask[a][b]; }
inline int line_kind(Square a, Square b) { return LineKind[a][b]; }
