/*
 * Checks the bitboard helpers and the lookup tables behind them in two ways: against a slower or
 * independent computation over many inputs, and against squares worked out by hand at corners,
 * edges and the centre. The fixture fills the tables once, and the tests then only read them, so
 * they can run in any order. The random tests use fixed seeds, so a failing board comes back on
 * the next run.
 */
#include "core/bitboard.h"

#include <gtest/gtest.h>

#include <bitset>
#include <random>

#include "support/test_init.h"

namespace {

class BitboardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_test_tables(); }
};

// A square's number is its bit index, a1 being bit 0 and h8 bit 63, so the order of the list and
// repeats in it don't matter. The shifted one must be 64 bits wide to reach squares above 31.
Bitboard squares(std::initializer_list<Square> list) {
    Bitboard b = 0;
    for (Square s : list) b |= 1ULL << s;
    return b;
}

TEST_F(BitboardTest, TableScanAgreesWithBuiltin) {
    for (Square s = 0; s < 64; s++) {
        EXPECT_EQ(lowest_square_by_table(1ULL << s), s);
        EXPECT_EQ(lowest_square(1ULL << s), s);
        // Higher bits must not disturb the scan.
        EXPECT_EQ(lowest_square_by_table(~0ULL << s), s);
    }
    std::mt19937_64 rng(7);
    for (int i = 0; i < 10000; i++) {
        // ANDing two draws leaves each bit set with a chance of one in four, about 16 occupied
        // squares.
        Bitboard b = rng() & rng();
        if (i % 3 == 0) b &= 0xFFFFFFFF00000000ULL;  // empty low half: borrow crosses over
        // An empty board has no lowest square, so it is not a valid input here.
        if (!b) continue;
        ASSERT_EQ(lowest_square_by_table(b), lowest_square(b)) << std::hex << b;
        EXPECT_EQ(bit_count(b), int(std::bitset<64>(b).count()));
    }
    EXPECT_GE(lowest_square(1ULL << 40 | 1ULL << 63), 32);
}

TEST_F(BitboardTest, PopLowestWalksUpwards) {
    Bitboard b = squares({A1, D4, H8, E2});
    EXPECT_EQ(pop_lowest_square(b), A1);
    EXPECT_EQ(pop_lowest_square(b), E2);
    EXPECT_EQ(pop_lowest_square(b), D4);
    EXPECT_EQ(pop_lowest_square(b), H8);
    EXPECT_EQ(b, 0u);
}

// Every subset of every relevant mask: the magic lookup must agree with
// walking the rays.
TEST_F(BitboardTest, MagicLookupMatchesRayWalkForEverySubset) {
    for (Square s = 0; s < 64; s++) {
        for (int rook = 0; rook < 2; rook++) {
            Bitboard mask = rook ? RookRelevantMask[s] : BishopRelevantMask[s];
            // The shift leaves 32 - shift index bits, one per relevant square, so each blocker
            // subset can have its own slot: a rook on a1 has 12 relevant squares, hence shift 20
            // and 4096 slots.
            EXPECT_EQ(bit_count(mask), 32 - (rook ? RookShift[s] : BishopShift[s])) << s;
            Bitboard sub = 0;
            do {
                Bitboard got = rook ? rook_attacks(s, sub) : bishop_attacks(s, sub);
                ASSERT_EQ(got, slider_attacks_slow(s, sub, rook))
                    << "square " << s << " rook " << rook;
                // Steps to the next subset of mask, the borrow skipping bits outside it. With mask
                // 101 in binary, sub runs 000, 001, 100, 101 and back to 000, which ends the loop;
                // the test comes last because the empty subset is also the start.
                sub = (sub - mask) & mask;
            } while (sub);
        }
    }
    // The last square's offset plus its slot count is the end of the table: for the rook, 98304 +
    // 4096.
    EXPECT_EQ(RookTableOffset[63] + (1 << (32 - RookShift[63])), 102400);
    EXPECT_EQ(BishopTableOffset[63] + (1 << (32 - BishopShift[63])), 5248);
}

TEST_F(BitboardTest, SliderAttacksOnRandomBoards) {
    std::mt19937_64 rng(11);
    for (int i = 0; i < 20000; i++) {
        Bitboard occ = rng() & rng();
        Square s = Square(rng() % 64);
        ASSERT_EQ(rook_attacks(s, occ), slider_attacks_slow(s, occ, true));
        ASSERT_EQ(bishop_attacks(s, occ), slider_attacks_slow(s, occ, false));
        ASSERT_EQ(queen_attacks(s, occ), rook_attacks(s, occ) | bishop_attacks(s, occ));
    }
}

TEST_F(BitboardTest, SliderEdgeCases) {
    EXPECT_EQ(rook_attacks(A1, 0), (FileMask[FileA] | RankMask[Rank1]) & ~1ULL);
    EXPECT_EQ(bit_count(rook_attacks(A1, 0)), 14);
    EXPECT_EQ(bit_count(bishop_attacks(D4, 0)), 13);
    // h1 is outside a1's relevant mask but stays in the attack set.
    EXPECT_EQ(rook_attacks(A1, squares({H1})), rook_attacks(A1, 0));
    // The first blocker on each ray is itself attacked, and the squares behind it are not.
    EXPECT_EQ(rook_attacks(A1, squares({C1, A3})), squares({B1, C1, A2, A3}));
    EXPECT_EQ(RookEmptyAttacks[A1], rook_attacks(A1, 0));
    EXPECT_EQ(QueenEmptyAttacks[D4], rook_attacks(D4, 0) | bishop_attacks(D4, 0));
}

// Other multipliers could pass the subset test too; this one pins the exact values on five
// squares.
TEST_F(BitboardTest, GivenMagicRowsAreKept) {
    struct Row {
        Square s;
        MagicPair rook, bishop;
    };
    const Row rows[] = {
        {A1, {0xC88002C0, 0xD7445CDE}, {0xC6A22981, 0x54142844}},
        {B1, {0xF2001722, 0xD0A505C1}, {0xEA25C19E, 0x710358A6}},
        {H1, {0x2E8016A9, 0xB1DBFC80}, {0xC28B6197, 0xF0267F64}},
        {D4, {0xD116DA06, 0x1DC012A9}, {0x3064080B, 0x0880A440}},
        {H8, {0x35370479, 0x5AC08A47}, {0xA4BEBBDC, 0xDC01F6DC}},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(RookMagic[r.s].low, r.rook.low);
        EXPECT_EQ(RookMagic[r.s].high, r.rook.high);
        EXPECT_EQ(BishopMagic[r.s].low, r.bishop.low);
        EXPECT_EQ(BishopMagic[r.s].high, r.bishop.high);
    }
}

TEST_F(BitboardTest, StepAttacks) {
    EXPECT_EQ(StepAttacks[WhiteKnight][A1], squares({B3, C2}));
    EXPECT_EQ(StepAttacks[BlackKnight][A1], squares({B3, C2}));
    EXPECT_EQ(StepAttacks[WhitePawn][H2], squares({G3}));
    EXPECT_EQ(StepAttacks[WhitePawn][A2], squares({B3}));
    EXPECT_EQ(StepAttacks[BlackPawn][A7], squares({B6}));
    EXPECT_EQ(StepAttacks[WhitePawn][E8], 0u);
    EXPECT_EQ(StepAttacks[WhiteKing][H1], squares({G1, G2, H2}));
    EXPECT_EQ(bit_count(StepAttacks[WhiteKnight][D4]), 8);
    EXPECT_EQ(bit_count(StepAttacks[BlackKing][E4]), 8);
    // These piece codes have no step attacks, so their rows must stay empty.
    for (Piece p : {0, 7, 8, 15})
        for (Square s = 0; s < 64; s++) EXPECT_EQ(StepAttacks[p][s], 0u);
}

TEST_F(BitboardTest, LinesAndBetween) {
    EXPECT_EQ(BetweenMask[A1][H8], squares({B2, C3, D4, E5, F6, G7}));
    EXPECT_EQ(BetweenMask[H8][A1], BetweenMask[A1][H8]);
    // Zero means either no common line, as here, or adjacent squares, as in the next check;
    // LineKind tells the two apart.
    EXPECT_EQ(BetweenMask[A1][B3], 0u);
    EXPECT_EQ(BetweenMask[A1][B2], 0u);
    EXPECT_EQ(BetweenMask[E1][E8], squares({E2, E3, E4, E5, E6, E7}));
    EXPECT_EQ(squares_between(H1, A1), squares({B1, C1, D1, E1, F1, G1}));
    EXPECT_EQ(LineKind[A1][H8], 2);
    EXPECT_EQ(LineKind[H1][A8], 3);
    EXPECT_EQ(LineKind[E4][E4], 4);
    EXPECT_EQ(LineKind[A1][B3], 4);
    EXPECT_EQ(LineKind[A1][H1], 0);
    EXPECT_EQ(line_kind(E2, E7), 1);
    EXPECT_EQ(LineDirection[A1][H8], 4);
    EXPECT_EQ(LineDirection[H8][A1], 5);
    EXPECT_EQ(LineDirection[H1][A8], 6);
    EXPECT_EQ(LineDirection[A8][H1], 7);
    EXPECT_EQ(LineDirection[E4][E4], 8);
    // No line wraps around the board edge.
    EXPECT_EQ(LineKind[H1][A2], 4);
    EXPECT_EQ(LineKind[H2][A3], 4);
}

TEST_F(BitboardTest, SpansAndMasks) {
    EXPECT_EQ(AheadMask[White][Rank8], 0u);
    EXPECT_EQ(AheadMask[Black][Rank1], 0u);
    EXPECT_EQ(PassedSpan[White][E8], 0u);
    EXPECT_EQ(PassedSpan[White][E6], squares({D7, E7, F7, D8, E8, F8}));
    EXPECT_EQ(PassedSpan[Black][A3], squares({A2, B2, A1, B1}));
    // Same squares as the passed span of e6, less the pawn's own file.
    EXPECT_EQ(AttackSpan[White][E6], squares({D7, F7, D8, F8}));
    EXPECT_EQ(AdjacentFilesMask[FileA], FileMask[FileB]);
    EXPECT_EQ(AdjacentFilesMask[FileH], FileMask[FileG]);
    EXPECT_EQ(RelativeRankMask[Black][Rank1], RankMask[Rank8]);
    EXPECT_TRUE(ShadeSquares[0] & SquareMask[A1]);
    EXPECT_TRUE(ShadeSquares[1] & SquareMask[H1]);
    EXPECT_EQ(SquareClearMask[E4], ~SquareMask[E4]);
}

}  // namespace
