#include "eval/pawns.h"

#include "core/bitboard.h"
#include "eval_test_support.h"

namespace {

const PawnEntry &entry_of(const std::string &fen) {
    Position pos = position_from(fen);
    return *pawn_table(0)->get_entry(pos);
}

TEST(PawnEntry, NoPawnsGivesOpenFilesOnly) {
    const PawnEntry &e = entry_of("k7/8/8/8/8/8/8/7K w - -");
    EXPECT_EQ(e.mg_value, 0);
    EXPECT_EQ(e.eg_value, 0);
    EXPECT_EQ(e.passed_pawns, 0u);
    for (Color c : {White, Black}) {
        EXPECT_EQ(e.half_open_files[c], 255);
        EXPECT_EQ(e.kingside_storm[c], 120);
        EXPECT_EQ(e.queenside_storm[c], 105);
    }
}

TEST(PawnEntry, DoubledIsolatedPawns) {
    // e3 is doubled; both pawns are isolated on a file without enemy
    // pawns (1.5 times the e-file penalty); only the front one is passed.
    const PawnEntry &e = entry_of("4k3/8/8/8/8/4P3/4P3/4K3 w - -");
    EXPECT_EQ(e.mg_value, -2 * (34 + 17) - 34);
    EXPECT_EQ(e.eg_value, -2 * (40 + 20) - 40);
    EXPECT_EQ(e.passed_pawns, SquareMask[E3]);
    EXPECT_EQ(e.half_open_files[White], 255 & ~(1 << FileE));
    EXPECT_EQ(e.half_open_files[Black], 255);
    EXPECT_EQ(e.kingside_storm[White], 120 - 13 - 9);
    EXPECT_EQ(e.queenside_storm[White], 105 - 4 - 4);
}

TEST(PawnEntry, IsolatedPawnIsNotBackward) {
    // d4 against c6/e6: every pawn isolated on a file free of enemy
    // pawns, none passed, none a candidate.
    const PawnEntry &e = entry_of("4k3/8/2p1p3/8/3P4/8/8/4K3 w - -");
    EXPECT_EQ(e.mg_value, -51 + 2 * 51);
    EXPECT_EQ(e.eg_value, -60 + 2 * 60);
    EXPECT_EQ(e.passed_pawns, 0u);
}

TEST(PawnEntry, BackwardChainAndPassedPawns) {
    // d3 cannot be supported and e5 guards d4: backward on a file without
    // enemy pawns. c4 is passed and in a chain with d3.
    const PawnEntry &e = entry_of("4k3/8/8/4p3/2P5/3P4/8/4K3 w - -");
    int white_mg = 17 - (27 + 13), white_eg = 16 - (32 + 16);
    int black_mg = -(34 + 17), black_eg = -(40 + 20);
    EXPECT_EQ(e.mg_value, white_mg - black_mg);
    EXPECT_EQ(e.eg_value, white_eg - black_eg);
    EXPECT_EQ(e.passed_pawns, SquareMask[C4]);
}

TEST(PawnEntry, PawnAttackingAnEnemyPawnIsNeverBackward) {
    // As above with a black pawn on e4 that d3 attacks: d3 loses its
    // backward penalty; e4 and e5 are isolated and e4 is doubled.
    const PawnEntry &e = entry_of("4k3/8/8/4p3/2P1p3/3P4/8/4K3 w - -");
    int white_mg = 17, white_eg = 16;
    int black_mg = -2 * (34 + 17) - 34, black_eg = -2 * (40 + 20) - 40;
    EXPECT_EQ(e.mg_value, white_mg - black_mg);
    EXPECT_EQ(e.eg_value, white_eg - black_eg);
}

TEST(PawnEntry, CandidatePawn) {
    // c5 with the helper b4 against the single sentry d6: a candidate on
    // its fifth rank, in a chain with b4. b4 is passed. d6 is isolated.
    const PawnEntry &e = entry_of("4k3/8/3p4/2P5/1P6/8/8/4K3 w - -");
    int white_mg = 40 + 17, white_eg = 80 + 16;
    int black_mg = -(34 + 17), black_eg = -(40 + 20);
    EXPECT_EQ(e.mg_value, white_mg - black_mg);
    EXPECT_EQ(e.eg_value, white_eg - black_eg);
    EXPECT_EQ(e.passed_pawns, SquareMask[B4]);
}

TEST(PawnEntry, TwoPassedPawnsOnOneFileCountOnce) {
    const PawnEntry &e = entry_of("4k3/8/8/3P4/8/3P4/8/4K3 w - -");
    EXPECT_EQ(e.passed_pawns, SquareMask[D5]);
}

TEST(PawnEntry, StormScoresWithEnemyPawnsInTheWay) {
    // g5 meets h6 (27 + 13 + 6), b5 meets a6 (31 + 15 + 7).
    const PawnEntry &e = entry_of("4k3/8/p6p/1P4P1/8/8/2P5/4K3 w - -");
    EXPECT_EQ(e.kingside_storm[White], 45 + 46);
    EXPECT_EQ(e.queenside_storm[White], 30 + 30 + 53 - 22);
    EXPECT_EQ(e.kingside_storm[Black], 45 + 30 - 18);
    EXPECT_EQ(e.queenside_storm[Black], 30 + 45 - 4);
}

TEST(PawnEntry, StormScoresWrapInTheirEightBitFields) {
    // 120 for the open a-c files plus 46 for g5 is 166, kept in 8 bits.
    const PawnEntry &e = entry_of("4k3/8/7p/6P1/8/8/8/4K3 w - -");
    EXPECT_EQ(e.kingside_storm[White], 166 - 256);
}

TEST(PawnEntry, CacheHitReturnsTheStoredEntry) {
    Position pos = position_from("4k3/8/8/4p3/2P5/3P4/8/4K3 w - -");
    PawnEntry *first = pawn_table(0)->get_entry(pos);
    PawnEntry *again = pawn_table(0)->get_entry(pos);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first->key, pos.pawn_key);
}

}  // namespace
