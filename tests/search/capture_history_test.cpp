// What the search teaches the capture history.
#include <gtest/gtest.h>

#include "movegen/history.h"
#include "search/search_state.h"
#include "search_test_support.h"

namespace {

class CaptureHistoryLearning : public testing::Test {
protected:
    void SetUp() override {
        init_test_tables();
        reset_search_memory();
    }
    // TestSettings is global, so the option set by the test would otherwise carry over into later
    // tests.
    void TearDown() override {
        TestSettings = TestSearchSettings{};
        reset_search_memory();
    }
};

// On, cut-offs raise some captures' scores and lower others', within
// the bound; off, the table is never written.
TEST_F(CaptureHistoryLearning, OnlyTheOptionFillsTheTable) {
    Position pos =
        position_from("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        // The off round can pass only if every score is zero when its search starts, so the table
        // is emptied before each round.
        reset_search_memory();
        TestSettings.params.CaptureHistory = on;
        SearchLimits limits;
        limits.depth = 8;
        think_lines(pos, limits);
        int raised = 0, lowered = 0, beyond = 0;
        for (auto &by_to : CaptureHistory.scores)
            for (auto &by_victim : by_to)
                for (auto &e : by_victim) {
                    int v = e.load();
                    // Each comparison adds 0 or 1: a score of -5 counts in lowered alone, a zero
                    // in neither. A score exactly at GravityLimit is still within the bound.
                    raised += v > 0;
                    lowered += v < 0;
                    beyond += v > GravityLimit || v < -GravityLimit;
                }
        EXPECT_EQ(beyond, 0);
        // With the option off this demands no positive score at all; with it on, at least one.
        EXPECT_EQ(raised > 0, on);
        EXPECT_EQ(lowered > 0, on);
    }
}

}  // namespace
