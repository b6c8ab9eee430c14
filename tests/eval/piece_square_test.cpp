/*
 * Checks spot values of PstMg and PstEg, the Black rows derived from the White ones, and the noise
 * that init_piece_square_tables adds. Both tables are globals rewritten in place, so each test
 * starts from init_test_tables, and expect_noise_within ends by rebuilding them with randomness 0
 * for whatever runs next.
 */
#include <cstring>

#include "eval/evaluate.h"
#include "eval_test_support.h"

namespace {

TEST(PieceSquareTables, BaseValuesAndMirroredBlackRows) {
    init_test_tables();
    EXPECT_EQ(PstMg[WhitePawn][E4], 268);
    EXPECT_EQ(PstEg[WhitePawn][E4], 256);
    EXPECT_EQ(PstMg[WhitePawn][A1], 0);
    EXPECT_EQ(PstMg[WhiteKnight][A8], 650);
    EXPECT_EQ(PstEg[WhiteKnight][H8], 730);
    EXPECT_EQ(PstMg[WhiteBishop][D4], 852);
    EXPECT_EQ(PstMg[WhiteRook][D7], 1289);
    EXPECT_EQ(PstEg[WhiteRook][A1], 1282);
    EXPECT_EQ(PstEg[WhiteQueen][E5], 2580);
    EXPECT_EQ(PstMg[WhiteKing][B1], 328);
    EXPECT_EQ(PstEg[WhiteKing][E5], 261);
    for (Piece p = WhitePawn; p <= WhiteKing; p++) {
        for (Square s = 0; s < 64; s++) {
            // s ^ 56 flips the rank and keeps the file: E5 maps to E4, so a Black pawn on E5
            // scores -268.
            EXPECT_EQ(PstMg[p + 8][s], -PstMg[p][s ^ 56]);
            EXPECT_EQ(PstEg[p + 8][s], -PstEg[p][s ^ 56]);
        }
    }
    for (Piece p : {0, 7, 8, 15}) {
        // The OR is 0 only if both entries are 0.
        for (Square s = 0; s < 64; s++) EXPECT_EQ(PstMg[p][s] | PstEg[p][s], 0);
    }
    // Mirrored piece entries cancel in this setup, so 25 and 10 do not come from piece placement.
    Position start = position_from(StartFen);
    EXPECT_EQ(start.psq_mg, 25);
    EXPECT_EQ(start.psq_eg, 10);
}

// Rebuilds the tables with some randomness and compares them with
// the noiseless ones; restores the noiseless tables afterwards.
void expect_noise_within(int randomness, int r) {
    init_test_tables();
    Value base_mg[16][64], base_eg[16][64];
    std::memcpy(base_mg, PstMg, sizeof(base_mg));
    std::memcpy(base_eg, PstEg, sizeof(base_eg));
    {
        init_piece_square_tables(randomness);
        int noisy = 0;
        for (Piece p = WhitePawn; p <= WhiteKing; p++) {
            for (Square s = 0; s < 64; s++) {
                int noise = PstMg[p][s] - base_mg[p][s];
                EXPECT_GE(noise, -r);
                // The upper bound is exclusive: r = 3 allows -3 to 2.
                EXPECT_LT(noise, r);
                // One draw per entry: the same noise in both phases.
                EXPECT_EQ(PstEg[p][s] - base_eg[p][s], noise);
                EXPECT_EQ(PstMg[p + 8][s], -PstMg[p][s ^ 56]);
                noisy += noise != 0;
            }
        }
        // A draw may be 0, so not all 384 White entries need to differ.
        EXPECT_GT(noisy, 200);
    }
    init_piece_square_tables(0);
    EXPECT_EQ(std::memcmp(base_mg, PstMg, sizeof(base_mg)), 0);
}

TEST(PieceSquareTables, RandomnessAddsBoundedNoise) { expect_noise_within(3, 3); }

// A request for 50 must stay within -10 to 9.
TEST(PieceSquareTables, RandomnessIsClampedToItsRange) { expect_noise_within(50, 10); }

TEST(PieceSquareTables, NegativeRandomnessMeansNone) {
    init_test_tables();
    Value base_mg[16][64];
    std::memcpy(base_mg, PstMg, sizeof(base_mg));
    init_piece_square_tables(-4);
    EXPECT_EQ(std::memcmp(base_mg, PstMg, sizeof(base_mg)), 0);
}

}  // namespace
