#include "search/time_control.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/clock.h"
#include "search/node_entry.h"
#include "search/search_state.h"
#include "search/thread.h"

namespace {

TEST(TimeAllocation, TableRows) {
    struct Case {
        int time, inc, moves_to_go;
        bool ponder;
        int target, maximum;
    } cases[] = {
        {60000, 0, 0, false, 1500, 7500},
        {60000, 0, 0, true, 1875, 7500},
        {10000, 2000, 0, false, 2333, 2500},  // I - 100 = 1900 is below T/4
        {10000, 3000, 0, false, 3333, 2900},
        {10000, 3000, 0, true, 2900, 2900},  // pondering bonus capped by the maximum
        {30000, 0, 1, false, 15000, 15000},
        {400, 0, 1, false, 200, -100},      // stops at the first poll of iteration 2
        {90000, 0, 40, false, 4500, 9000},  // divided by 20, not 40
        {90000, 0, 3, false, 30000, 30000},
        {90000, 0, 2, false, 45000, 30000},
    };
    for (const Case &c : cases) {
        TimePlan p = allocate_time(c.time, c.inc, c.moves_to_go, c.ponder);
        EXPECT_EQ(p.target, c.target) << c.time << " " << c.inc << " " << c.moves_to_go;
        EXPECT_EQ(p.maximum, c.maximum) << c.time << " " << c.inc << " " << c.moves_to_go;
    }
}

// The clock's share per move with an increment: the increment and the
// clock over increment_moves (30 when not given); other clocks ignore it.
TEST(TimeAllocation, IncrementMovesSpreadTheClock) {
    struct Case {
        int time, inc, moves_to_go, increment_moves;
        int target, maximum;
    } cases[] = {
        {9000, 100, 0, 30, 400, 2250}, {9000, 100, 0, 40, 325, 2250},
        {9000, 100, 0, 90, 200, 2250}, {9000, 100, 0, 0, 8950, 2250},  // no less than one move
        {60000, 0, 0, 90, 1500, 7500}, {90000, 0, 40, 90, 4500, 9000},
    };
    for (const Case &c : cases) {
        TimePlan p = allocate_time(c.time, c.inc, c.moves_to_go, false, c.increment_moves);
        EXPECT_EQ(p.target, c.target) << c.time << " " << c.inc << " " << c.increment_moves;
        EXPECT_EQ(p.maximum, c.maximum) << c.time << " " << c.inc << " " << c.increment_moves;
    }
    EXPECT_EQ(allocate_time(9000, 100, 0, false).target, 400);
}

TEST(TimeAllocation, NeverPlansMoreThanTheClockHolds) {
    // An increment larger than the time left would plan I + T/30 and
    // I - 100.
    TimePlan p = allocate_time(1000, 5000, 0, false);
    EXPECT_EQ(p.target, 950);
    EXPECT_EQ(p.maximum, 950);
    for (int t : {1, 5, 20, 59, 60, 61, 100, 500, 2000})
        for (int inc : {0, 1000, 100000})
            for (int mtg : {0, 1, 2, 30}) {
                TimePlan q = allocate_time(t, inc, mtg, true);
                EXPECT_LE(q.target, t) << t << " " << inc << " " << mtg;
                EXPECT_LE(q.maximum, t) << t << " " << inc << " " << mtg;
                if (t > 60) {
                    EXPECT_LE(q.target, t - 50);
                    EXPECT_LE(q.maximum, t - 50);
                } else {
                    // Half of a short clock is left for the last poll and
                    // the way back.
                    EXPECT_LE(q.maximum, t / 2) << t << " " << inc << " " << mtg;
                }
            }
}

TEST(TimeAllocation, ExtremeClocksDoNotOverflow) {
    TimePlan huge = allocate_time(INT_MAX, INT_MAX, 0, true);
    EXPECT_GT(huge.target, 0);
    EXPECT_LE(huge.maximum, INT_MAX - 50);
    TimePlan negative = allocate_time(-5000, 0, 0, false);
    EXPECT_LE(negative.target, 0);
    EXPECT_LE(negative.maximum, 0);
    TimePlan odd = allocate_time(60000, -3000, -4, false);
    EXPECT_LE(odd.maximum, 59950);
}

}  // namespace

// Helper threads stop a search whose hard limits have passed: thread 0
// may be waiting at a split point, where it does not poll. They leave the
// softer rules, pondering and searches without a clock alone.
TEST(HelperClock, OnlyTheHardLimitsStopTheSearch) {
    const struct {
        int elapsed, max_time, move_time;
        bool ponder, no_time_management, stops;
    } cases[] = {
        {20, 10, 0, false, false, true},      // past the maximum
        {5, 10, 0, false, false, false},      // inside it
        {20, 10, 0, true, false, false},      // pondering: the clock has not started
        {20, 10, 0, false, true, false},      // depth, nodes or infinite
        {20, 1000, 15, false, true, true},    // a move time holds anyway
        {10, 1000, 15, false, false, false},  // before the move time
    };
    for (const auto &c : cases) {
        Control.SearchStartTime = current_time() - c.elapsed;
        Control.MaxSearchTime = c.max_time;
        Control.MoveTime = c.move_time;
        Signals.PonderSearch = c.ponder;
        Signals.NoTimeManagement = c.no_time_management;
        Signals.AbortSearch = false;
        check_hard_time_limits();
        EXPECT_EQ(Signals.AbortSearch.load(), c.stops) << c.elapsed << " " << c.max_time;
    }
    Signals.PonderSearch = Signals.NoTimeManagement = Signals.AbortSearch = false;
    Control.MoveTime = 0;
}

// Thread 0 between its polls: a deadline already passed or a node limit
// reached stops the search within a few nodes of it, however far off the
// next poll is (a slow stretch of nodes would keep it away for seconds).
// Before iteration 3 a node limit holds only from the grace of 65536
// nodes on.
TEST(ThreadZeroClock, LimitsHoldBetweenPolls) {
    const struct {
        const char *what;
        int elapsed, move_time, max_nodes, iteration;
        uint64_t first, last;  // the node at which the search may stop
    } cases[] = {
        {"move time passed", 100, 50, 0, 2, 1, 2048},
        {"move time ahead", 0, 100000, 0, 2, 0, 0},
        {"node limit", 0, 0, 31000, 3, 31000, 31010},
        {"node limit, later", 0, 0, 61000, 3, 61000, 61010},
        {"node limit before iteration 3", 0, 0, 1000, 2, 65536, 65546},
    };
    PlyState ss[PlyStackSize];
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Control.SearchStartTime = current_time() - c.elapsed;
        Control.MoveTime = c.move_time;
        Control.MaxNodes = c.max_nodes;
        Control.NodesBetweenPolls = 30000;
        Control.NodesSincePoll = 0;
        Signals.Iteration = c.iteration;
        Signals.PonderSearch = false;
        Signals.NoTimeManagement = true;
        Signals.AbortSearch = false;
        for (SearchThread &th : Pool.Threads) th.nodes = 0;
        uint64_t n = 0;
        while (!Signals.AbortSearch.load() && n < 100000) {
            init_node(ss, 0, 0);
            n++;
        }
        if (c.last == 0) {
            EXPECT_FALSE(Signals.AbortSearch.load());
        } else {
            EXPECT_GE(n, c.first);
            EXPECT_LE(n, c.last);
        }
    }
    Signals.PonderSearch = Signals.NoTimeManagement = Signals.AbortSearch = false;
    Control.MoveTime = Control.MaxNodes = 0;
    Pool.Threads[0].nodes = 0;
}
