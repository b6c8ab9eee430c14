/*
 * Exercises the move-ordering memory of the search: the history table shared by the process, the
 * two killer slots of a ply, and the per-ply records that carry killers and best lines. The
 * history tests write entries straight into the global table or through the success and failure
 * calls, then read back scores, counts and the pruning decision. The killer and ply tests work on
 * their own records instead, with small arbitrary numbers in place of real moves.
 */
#include "movegen/history.h"

#include <gtest/gtest.h>

#include "search/search_state.h"
#include "search_test_support.h"

namespace {

// History is global and outlives each test, so it is cleared on both sides: leftover counts would
// change scores and pruning answers elsewhere.
class HistoryTableTest : public testing::Test {
protected:
    void SetUp() override { clear_history(); }
    void TearDown() override { clear_history(); }
};

// 6 * 6 + 3 * 3 = 45. A failure raises only its own count and leaves the score alone.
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

// 49999 + 1 reaches 50000, which triggers the halving. Division truncates toward zero: 301 becomes
// 150 and -7 becomes -3, where an arithmetic shift would give -4.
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

TEST_F(HistoryTableTest, BelowTheLimitNothingIsHalved) {
    History.scores[WhiteRook][D1].store(49000);
    History.scores[BlackQueen][H4].store(301);
    history_success(WhiteRook, D1, 31);  // 49000 + 961 = 49961
    EXPECT_EQ(history_score(WhiteRook, D1), 49961);
    EXPECT_EQ(history_score(BlackQueen, H4), 301);
}

// Pruning needs depth * successes < failures, strictly. An untouched entry gives 0 < 0 and
// refuses; one failure gives 0 < 1 and allows. At five failures and one success, depth 4 passes (4
// < 5) but depth 5 does not (5 < 5).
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

TEST(Killers, NewestFirstAndNoDuplicates) {
    PlyState s{};
    clear_ply_state(s);
    update_killers(s, 100);
    EXPECT_EQ(s.killer1, 100);
    EXPECT_EQ(s.killer2, MoveNone);
    update_killers(s, 200);
    EXPECT_EQ(s.killer1, 200);
    EXPECT_EQ(s.killer2, 100);
    update_killers(s, 200);  // already killer1: nothing changes
    EXPECT_EQ(s.killer1, 200);
    EXPECT_EQ(s.killer2, 100);
    update_killers(s, 100);  // killer2 moves up
    EXPECT_EQ(s.killer1, 100);
    EXPECT_EQ(s.killer2, 200);
}

TEST(PlyStates, NodeEntryResetsThePlyAndTheGrandchildrensKillers) {
    init_search_test_engine();
    static PlyState ss[PlyStackSize];
    // Fill every record with a marker, so that a reset field can be told from one left alone.
    for (PlyState &s : ss) {
        for (Move &m : s.pv) m = 77;
        s.current_move = s.mate_killer = s.killer1 = s.killer2 = s.threat_move = 77;
        s.reduction = OnePly;
    }
    uint64_t before = thread_nodes(0);
    init_node(ss, 5, 0);
    EXPECT_EQ(thread_nodes(0), before + 1);
    EXPECT_EQ(ss[5].pv[5], MoveNone);
    EXPECT_EQ(ss[5].pv[6], MoveNone);
    EXPECT_EQ(ss[5].current_move, MoveNone);
    EXPECT_EQ(ss[5].threat_move, MoveNone);
    EXPECT_EQ(ss[5].reduction, 0);
    EXPECT_EQ(ss[5].killer1, 77) << "a node's own killers survive from its siblings";
    // Two plies down, killers come from another branch and are cleared; the child's at ply 6 stay.
    EXPECT_EQ(ss[7].killer1, MoveNone);
    EXPECT_EQ(ss[7].killer2, MoveNone);
    EXPECT_EQ(ss[7].mate_killer, MoveNone);
    EXPECT_EQ(ss[6].killer1, 77);
    // The deepest node still stays inside its records.
    init_node(ss, MaxPly - 1, 0);
    EXPECT_EQ(ss[MaxPly - 1].pv[MaxPly], MoveNone);
}

TEST(PlyStates, UpdatePvPrependsTheMoveToTheChildsLine) {
    static PlyState ss[PlyStackSize];
    ss[3].current_move = 11;
    ss[4].pv[4] = 12;
    ss[4].pv[5] = 13;
    ss[4].pv[6] = MoveNone;
    // Stale moves from an older, longer line: the copy must carry the child's terminating MoveNone
    // too, or 99 would trail the new line.
    ss[3].pv[5] = 99;
    ss[3].pv[6] = 99;
    update_pv(ss, 3);
    EXPECT_EQ(ss[3].pv[3], 11);
    EXPECT_EQ(ss[3].pv[4], 12);
    EXPECT_EQ(ss[3].pv[5], 13);
    EXPECT_EQ(ss[3].pv[6], MoveNone);
}

}  // namespace
