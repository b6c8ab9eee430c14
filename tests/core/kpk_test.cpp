#include "core/kpk.h"

#include <gtest/gtest.h>

#include "support/test_init.h"

namespace {

TEST(KpkBitbase, FinalClassificationCounts) {
    const KpkBuildCounts &c = startup_kpk_counts();
    EXPECT_EQ(c.win_white_to_move, 62480);
    EXPECT_EQ(c.win_black_to_move, 48802);
    EXPECT_EQ(c.draw, 36568);
    EXPECT_EQ(c.invalid, 30932);
    EXPECT_EQ(c.undecided, 17826);
}

TEST(KpkBitbase, RebuildingGivesTheSameTable) {
    init_test_tables();
    KpkBuildCounts again = build_kpk_bitbase();
    EXPECT_EQ(again.win_white_to_move, 62480);
    EXPECT_EQ(again.undecided, 17826);
    EXPECT_TRUE(kpk_probe(D6, D5, D8, White));
}

struct KpkCase {
    Square white_king, pawn, black_king;
    Color side_to_move;
    bool win;
};

TEST(KpkBitbase, KnownPositions) {
    init_test_tables();
    const KpkCase cases[] = {
        {D6, D5, D8, White, true},  {D6, D5, D8, Black, true},
        {D5, D4, D7, White, false},  // opposition: a draw
        {D5, D4, D7, Black, true},  {D4, D2, D6, White, true},
        {A8, A7, C7, White, false},  // the king is shut in front of its pawn
        {A6, A5, A8, White, false},  // rook pawn with the king in the corner
        {A6, A5, A8, Black, false}, {C6, C7, C8, Black, false},  // stalemate
        {B6, C6, H1, White, true},                               // the black king is far away
    };
    for (const KpkCase &c : cases)
        EXPECT_EQ(kpk_probe(c.white_king, c.pawn, c.black_king, c.side_to_move), c.win)
            << c.white_king << " " << c.pawn << " " << c.black_king << " stm " << c.side_to_move;
}

TEST(KpkBitbase, ImpossiblePositionsAreNoWin) {
    init_test_tables();
    EXPECT_FALSE(kpk_probe(D5, D4, D6, White));  // kings adjacent
    EXPECT_FALSE(kpk_probe(D5, D4, D4, White));  // king on the pawn
    EXPECT_FALSE(kpk_probe(A1, C4, D5, White));  // Black in check with White to move
}

TEST(KpkBitbase, ProbeOutsideTheTableIsNoWin) {
    init_test_tables();
    EXPECT_FALSE(kpk_probe(A1, E4, H8, White));  // e-h files are mirrored by callers
    EXPECT_FALSE(kpk_probe(A1, D1, H8, White));  // no pawn on the first rank
    EXPECT_FALSE(kpk_probe(A1, D8, H8, White));  // nor on the last
}

}  // namespace
