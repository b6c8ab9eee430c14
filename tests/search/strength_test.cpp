/*
 * Checks the two halves of weakened play: strength_plan, which turns a rating into search limits
 * and noise, and pick_weakened_move, which chooses among scored root moves. The choice is tested
 * by building a move table from bare scores, picking from it many times and comparing the set of
 * indices seen with the set expected.
 */
#include "search/strength.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Every step up the scale searches at least as deep and as far and adds no
// more noise; outside the range the ends hold.
TEST(Strength, PlanRisesWithTheRating) {
    StrengthPlan last = strength_plan(MinLimitElo);
    for (int elo = MinLimitElo + 10; elo <= MaxLimitElo; elo += 10) {
        SCOPED_TRACE(elo);
        StrengthPlan p = strength_plan(elo);
        EXPECT_GE(p.max_depth, last.max_depth);
        EXPECT_GE(p.max_nodes, last.max_nodes);
        EXPECT_LE(p.noise, last.noise);
        EXPECT_GE(p.max_depth, 1);
        EXPECT_GE(p.candidates, 2);
        last = p;
    }
    // A flat scale would pass the loop above, so the two ends must also differ more than tenfold.
    EXPECT_GT(strength_plan(MaxLimitElo).max_nodes, 10 * strength_plan(MinLimitElo).max_nodes);
    EXPECT_EQ(strength_plan(0).max_nodes, strength_plan(MinLimitElo).max_nodes);
    EXPECT_EQ(strength_plan(99999).max_nodes, strength_plan(MaxLimitElo).max_nodes);
}

// The table is static and refilled on each call, so a returned reference is good only until the
// next one. Scores {50, 40} become moves 1 and 2 at indices 0 and 1.
const RootMoveTable &table(const std::vector<Value> &scores) {
    static RootMoveTable rm;
    rm.count = 0;
    for (Value v : scores) {
        RootMove &r = rm.moves[rm.count];
        r = RootMove{};
        r.move = Move(++rm.count);
        r.score = v;
    }
    return rm;
}

// Which candidates come up over many picks.
std::set<int> picks(const RootMoveTable &rm, int lines, Value noise) {
    StrengthPlan plan{4, 1000, 4, noise};
    uint64_t seed = 12345;
    std::set<int> seen;
    for (int i = 0; i < 500; i++) seen.insert(pick_weakened_move(rm, lines, plan, seed));
    return seen;
}

// Sets must match exactly: a missing index fails as surely as an extra one. The "being mated" row
// has noise wider than the score gap, so distance alone cannot rule that move out.
TEST(Strength, ChoiceStaysWithinTheNoise) {
    const Value noise = centipawns_to_value(100);
    const struct {
        const char *what;
        std::vector<Value> scores;
        int lines;
        Value noise;
        std::set<int> want;
    } cases[] = {
        {"close scores all come up", {50, 40, 30, 20}, 4, noise, {0, 1, 2, 3}},
        {"only the lines searched", {50, 40, 30, 20}, 2, noise, {0, 1}},
        {"beyond the noise never", {400, 380, -200, -300}, 4, noise, {0, 1}},
        {"no noise, the best", {50, 49, 48}, 3, 0, {0}},
        {"a mate found is played", {MateScoreBound + 5, 60, 50}, 3, noise, {0}},
        {"being mated is avoided", {-30, -MateScoreBound - 3}, 2, 30000, {0}},
        {"all mated: any", {-MateScoreBound - 9, -MateScoreBound - 9}, 2, noise, {0, 1}},
        {"one move", {0}, 4, noise, {0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(picks(table(c.scores), c.lines, c.noise), c.want) << c.what;
}

}  // namespace
