/*
 * Checks the move-ordering tables by feeding them successes, failures and pulls and reading back
 * scores or raw entries. The plain history keeps a score and two counts per piece and square, and
 * pruning and reductions are decided from them. The gravity, continuation and capture tables hold
 * scores bounded by GravityLimit, which clear_history leaves alone and clear_game_history resets.
 * All of them are shared globals, so a test has to clear what it fills.
 */
#include "movegen/history.h"

#include <gtest/gtest.h>

#include "support/fen.h"
#include "support/legal_moves.h"
#include "support/test_init.h"

namespace {

// Clearing on both sides keeps records of other tests out and leaves none behind. The gravity
// tables are not covered by this, so tests that fill those clean up themselves.
class HistoryTableTest : public testing::Test {
protected:
    void SetUp() override { clear_history(); }
    void TearDown() override { clear_history(); }
};

// 6 * 6 + 3 * 3 = 45. A failure raises its count but leaves the score at 0.
TEST_F(HistoryTableTest, SuccessAddsDepthSquaredAndCounts) {
    history_success(WhiteKnight, F3, 6);
    history_success(WhiteKnight, F3, 3);
    EXPECT_EQ(history_score(WhiteKnight, F3), 45);
    EXPECT_EQ(History.successes[WhiteKnight][F3].load(), 2);
    EXPECT_EQ(history_score(BlackKnight, F3), 0);
    history_failure(BlackBishop, C5);
    EXPECT_EQ(History.failures[BlackBishop][C5].load(), 1);
    EXPECT_EQ(history_score(BlackBishop, C5), 0);
}

// 49999 + 1 = 50000 triggers the halving, which gives 25000 for the move itself. Odd scores round
// towards zero: 301 becomes 150 and -7 becomes -3, where an arithmetic right shift would give -4.
TEST_F(HistoryTableTest, CrossingTheLimitHalvesEveryScore) {
    History.scores[WhiteRook][D1].store(49999);
    History.scores[BlackQueen][H4].store(301);
    History.scores[WhitePawn][E4].store(-7);
    History.successes[BlackQueen][H4].store(9);
    History.failures[BlackQueen][H4].store(11);
    history_success(WhiteRook, D1, 1);
    // The move's own score is halved too; counts are never halved.
    EXPECT_EQ(history_score(WhiteRook, D1), 25000);
    EXPECT_EQ(history_score(BlackQueen, H4), 150);
    EXPECT_EQ(history_score(WhitePawn, E4), -3);
    EXPECT_EQ(History.successes[WhiteRook][D1].load(), 1);
    EXPECT_EQ(History.successes[BlackQueen][H4].load(), 9);
    EXPECT_EQ(History.failures[BlackQueen][H4].load(), 11);
}

// The counterpart to the test above: 49961 is still 39 short of 50000, so the unrelated score of
// 301 must stay whole.
TEST_F(HistoryTableTest, BelowTheLimitNothingIsHalved) {
    History.scores[WhiteRook][D1].store(49000);
    History.scores[BlackQueen][H4].store(301);
    history_success(WhiteRook, D1, 31);  // 49000 + 961 = 49961
    EXPECT_EQ(history_score(WhiteRook, D1), 49961);
    EXPECT_EQ(history_score(BlackQueen, H4), 301);
}

// Pruning is allowed when depth * successes < failures. With no record 0 < 0 fails, and a single
// failure is enough while there is no success. After one success and five failures, depth 4 passes
// with 4 < 5 and depth 5 fails with 5 < 5.
TEST_F(HistoryTableTest, PruningNeedsMoreFailuresThanDepthTimesSuccesses) {
    EXPECT_FALSE(history_allows_pruning(4, WhiteBishop, G5));
    history_failure(WhiteBishop, G5);
    EXPECT_TRUE(history_allows_pruning(4, WhiteBishop, G5));
    history_success(WhiteBishop, G5, 2);
    for (int i = 0; i < 3; i++) history_failure(WhiteBishop, G5);
    EXPECT_FALSE(history_allows_pruning(4, WhiteBishop, G5));  // 4 * 1 < 4 fails
    history_failure(WhiteBishop, G5);
    EXPECT_TRUE(history_allows_pruning(4, WhiteBishop, G5));
    EXPECT_FALSE(history_allows_pruning(5, WhiteBishop, G5));
}

// The rows sit on both sides of each threshold. One success in ten tries reduces by a ply and one
// in nine does not; two successes against three failures give a negative reduction, against four
// none. One success and one failure are too few tries to count.
TEST_F(HistoryTableTest, ReductionByPlyFollowsTheRecord) {
    struct Case {
        int successes, failures;
        Depth want;
    } cases[] = {
        {0, 0, 0},      {0, 3, 0},                                    // too little known
        {0, 4, OnePly}, {1, 9, OnePly},  {1, 8, 0},                   // mostly failed
        {1, 1, 0},      {2, 3, -OnePly}, {2, 4, 0}, {5, 9, -OnePly},  // often cut off
    };
    for (const Case &c : cases) {
        // SetUp runs once per test, not per row, so each row clears the previous record itself.
        clear_history();
        for (int i = 0; i < c.successes; i++) history_success(WhiteRook, D1, 2);
        for (int i = 0; i < c.failures; i++) history_failure(WhiteRook, D1);
        EXPECT_EQ(history_reduction(WhiteRook, D1), c.want) << c.successes << "/" << c.failures;
        // The same square with the other colour's rook has its own record, which stays empty.
        EXPECT_EQ(history_reduction(BlackRook, D1), 0);
    }
}

// Pulls in one direction approach the bound without passing it; pulls
// against a score near the bound move it back by more than the bonus.
TEST(GravityHistory, PullsStayWithinTheBound) {
    std::atomic<int> e{0};
    for (Depth d : {2, 8, 20, 40, 120}) {
        EXPECT_GT(gravity_bonus(d), 0);
        EXPECT_LE(gravity_bonus(d), GravityLimit);
        EXPECT_GE(gravity_bonus(d + 2), gravity_bonus(d));
    }
    // Enough pulls to settle near the bound. The test asks for nine tenths of GravityLimit, not
    // for the limit itself, so the score may stop short of it.
    for (int i = 0; i < 1000; i++) gravity_update(e, gravity_bonus(40));
    EXPECT_LE(e.load(), GravityLimit);
    EXPECT_GT(e.load(), GravityLimit * 9 / 10);
    int high = e.load();
    gravity_update(e, -gravity_bonus(40));
    EXPECT_LT(e.load(), high - gravity_bonus(40));
    for (int i = 0; i < 1000; i++) gravity_update(e, -gravity_bonus(120));
    EXPECT_GE(e.load(), -GravityLimit);
    EXPECT_LT(e.load(), -GravityLimit * 9 / 10);

    // The 16-bit continuation entries have room for the bound.
    std::atomic<int16_t> small{0};
    // Uses the largest depth tried above, on the narrow type: an overflow would show up as a score
    // outside the expected range.
    for (int i = 0; i < 1000; i++) gravity_update(small, gravity_bonus(120));
    EXPECT_GT(small.load(), GravityLimit * 9 / 10);
    EXPECT_LE(small.load(), GravityLimit);
}

// A search's clear keeps what the game has learnt; a new game clears it.
TEST(GravityHistory, ClearedForAGameNotForASearch) {
    // Any nonzero values would do. The final clear_game_history is also what leaves these global
    // tables empty for later tests.
    GravityHistory[WhiteKnight][F3].store(77);
    ContinuationHistory[BlackPawn][E5].scores[WhiteKnight][F3].store(55);
    clear_history();
    EXPECT_EQ(gravity_score(WhiteKnight, F3), 77);
    EXPECT_EQ(ContinuationHistory[BlackPawn][E5].scores[WhiteKnight][F3].load(), 55);
    clear_game_history();
    EXPECT_EQ(gravity_score(WhiteKnight, F3), 0);
    EXPECT_EQ(ContinuationHistory[BlackPawn][E5].scores[WhiteKnight][F3].load(), 0);
}

// A capture's entry is its mover's, destination's and victim's: en
// passant takes a pawn from another square, a promotion onto an empty
// square takes nothing. Pulls stay within the bound, touch that entry
// alone, and last until a new game.
TEST(CaptureHistory, EntriesByVictimPulledWithinTheBoundClearedForAGame) {
    init_test_tables();
    clear_game_history();
    struct Case {
        const char *fen, *move;
        Piece mover;
        PieceType victim;
    } cases[] = {
        {"4k3/8/8/3p4/8/2N5/8/4K3 w - - 0 1", "c3d5", WhiteKnight, Pawn},
        {"4k3/8/8/3r4/8/2N5/8/4K3 w - - 0 1", "c3d5", WhiteKnight, Rook},
        {"4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", "d5e6", WhitePawn, Pawn},
        {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8q", WhitePawn, Knight},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8n", WhitePawn, NoPieceType},
        {"4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1", "b2a1q", BlackPawn, Rook},
    };
    // The first two rows share mover and destination and differ only in the victim, so they must
    // reach different entries. In the promotion rows the mover is the pawn, not the piece it
    // becomes.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.move);
        Position pos = position_from(c.fen);
        Move m = find_legal_move(pos, c.move);
        std::atomic<int16_t> &e = capture_history_entry(pos, m);
        // Comparing addresses shows which entry was chosen; equal values would prove nothing while
        // the table is all zero.
        EXPECT_EQ(&e, &CaptureHistory.scores[c.mover][move_to(m)][c.victim]);

        for (int i = 0; i < 1000; i++) gravity_update(e, gravity_bonus(40));
        EXPECT_GT(capture_history_score(pos, m), GravityLimit * 9 / 10);
        EXPECT_LE(capture_history_score(pos, m), GravityLimit);
        // Scans the whole table for nonzero entries. The count of 1 holds only because the table
        // was cleared before the loop and again at the end of each round.
        int touched = 0;
        for (auto &by_to : CaptureHistory.scores)
            for (auto &by_victim : by_to)
                for (auto &x : by_victim) touched += x.load() != 0;
        EXPECT_EQ(touched, 1);
        // Pulls the same entry from near the upper bound to near the lower one, so both ends are
        // tested on the 16-bit type.
        for (int i = 0; i < 1000; i++) gravity_update(e, -gravity_bonus(120));
        EXPECT_LT(capture_history_score(pos, m), -GravityLimit * 9 / 10);
        EXPECT_GE(capture_history_score(pos, m), -GravityLimit);

        clear_history();
        EXPECT_NE(capture_history_score(pos, m), 0);
        clear_game_history();
        EXPECT_EQ(capture_history_score(pos, m), 0);
    }
}

}  // namespace
