// Elo, error bars and SPRT figures against values worked out by hand
// (independent scripts: a golden-section search of the constrained
// likelihood for the trinomial ratios).
#include "tools/match/stats.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// These tests compare the match statistics with fixed figures. Two helpers fill a tally, one with
// single game results and the other with counts of game pairs, leaving the other half at its
// defaults. The tallies then go through the Elo estimate and the log-likelihood ratio of either
// kind, through the function that chooses between the two, and last the ratio is held against the
// SPRT bounds.
Tally games(int wins, int draws, int losses) {
    Tally t;
    t.wins = wins;
    t.draws = draws;
    t.losses = losses;
    return t;
}

// The index is the pair's score in half points, from 0 for two losses to 4 for two wins. Counts
// 10, 60, 200, 90, 20 give 810 of 1520 half points, a score of 0.533 or 22.89 Elo.
Tally pairs(int p0, int p1, int p2, int p3, int p4) {
    Tally t;
    int counts[5] = {p0, p1, p2, p3, p4};
    for (int i = 0; i < 5; i++) t.pairs[i] = counts[i];
    return t;
}

TEST(MatchStats, EloOfAScoreAndBack) {
    EXPECT_DOUBLE_EQ(elo_from_score(0.5), 0.0);
    // Elo is 400 * log10(s / (1 - s)), so 0.75 gives 400 * log10(3). At 0 and 1 this runs to
    // infinity, with the matching sign.
    EXPECT_NEAR(elo_from_score(0.75), 190.848501, 1e-5);
    EXPECT_NEAR(elo_from_score(0.25), -190.848501, 1e-5);
    EXPECT_NEAR(score_from_elo(100), 0.640065, 1e-6);
    EXPECT_NEAR(score_from_elo(elo_from_score(0.3)), 0.3, 1e-12);
    EXPECT_TRUE(std::isinf(elo_from_score(1)) && elo_from_score(1) > 0);
    EXPECT_TRUE(std::isinf(elo_from_score(0)) && elo_from_score(0) < 0);
}

struct GameCase {
    int wins, draws, losses;
    // The two hypotheses go in with the counts; the three figures after them are the expected
    // results.
    double elo0, elo1;
    double elo, error, llr;
};

TEST(MatchStats, TrinomialFigures) {
    const GameCase cases[] = {
        {60, 20, 20, 0, 5, 147.190714, 66.013381, 0.707247},
        {30, 40, 30, 0, 5, 0.0, 53.157980, -0.017257},
        {100, 250, 150, -5, 0, -34.860070, 21.561253, -1.337360},
        {1200, 2600, 1000, 0, 5, 14.484869, 6.653902, 5.198632},
    };
    for (const GameCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.wins << "-" << c.draws << "-" << c.losses);
        const Tally t = games(c.wins, c.draws, c.losses);
        EloEstimate e = elo_from_games(t);
        EXPECT_NEAR(e.elo, c.elo, 1e-4);
        // The error is half the width of the 95% interval after its ends are turned into Elo. For
        // 60-20-20 the score is 0.7 with standard error 0.04, so the ends are 0.6216 and 0.7784,
        // or 86.2 and 218.2 Elo, and half the gap is 66.0.
        EXPECT_NEAR(e.error, c.error, 1e-4);
        EXPECT_NEAR(llr_from_games(t, c.elo0, c.elo1), c.llr, 1e-4);
    }
}

struct PairCase {
    int counts[5];
    double elo0, elo1;
    double elo, error, llr;
};

TEST(MatchStats, PentanomialFigures) {
    const PairCase cases[] = {
        {{5, 20, 50, 20, 5}, 0, 5, 0.0, 30.531864, -0.051739},
        {{10, 60, 200, 90, 20}, 0, 5, 22.890668, 14.614273, 1.805874},
        {{3, 30, 100, 25, 2}, 0, 10, -7.601366, 18.417451, -1.406075},
    };
    for (const PairCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.counts[0] << "," << c.counts[1] << "," << c.counts[2]
                                        << "," << c.counts[3] << "," << c.counts[4]);
        const Tally t = pairs(c.counts[0], c.counts[1], c.counts[2], c.counts[3], c.counts[4]);
        EloEstimate e = elo_from_pairs(t);
        EXPECT_NEAR(e.elo, c.elo, 1e-4);
        // The spread is taken over pairs and not over games: in the first case the variance of
        // 0.05 is divided by 100 pairs.
        EXPECT_NEAR(e.error, c.error, 1e-4);
        // A level score lies below the middle of 0 and 5 Elo, so the first case leans slightly
        // towards the lower hypothesis.
        EXPECT_NEAR(llr_from_pairs(t, c.elo0, c.elo1), c.llr, 1e-4);
    }
}

TEST(MatchStats, DegenerateSamplesStayFinite) {
    // Nothing played yet.
    EXPECT_EQ(elo_from_games(Tally{}).elo, 0);
    // An empty tally gives zeros, not a division by zero.
    EXPECT_EQ(elo_from_pairs(Tally{}).error, 0);
    EXPECT_EQ(match_llr(Tally{}, 0, 5), 0);
    // All wins: no variance, yet the ratio grows with every pair and
    // crosses the bound at the twelfth, as worked out by hand.
    EXPECT_NEAR(llr_from_pairs(pairs(0, 0, 0, 0, 1), 0, 100), 0.246385, 1e-4);
    EXPECT_NEAR(llr_from_pairs(pairs(0, 0, 0, 0, 11), 0, 100), 2.716002, 1e-4);
    // With the upper bound at 2.944439, eleven pairs fall short and twelve pass it.
    EXPECT_NEAR(llr_from_pairs(pairs(0, 0, 0, 0, 12), 0, 100), 2.962964, 1e-4);
    // The ratio is finite for a perfect score, but the error is not, because a score of 1 is
    // itself infinite Elo.
    EXPECT_TRUE(std::isinf(elo_from_pairs(pairs(0, 0, 0, 0, 3)).error));
    // All draws argue for the lower hypothesis, but only a little a game.
    EXPECT_NEAR(llr_from_games(games(0, 10, 0), 0, 5), -0.139654, 1e-4);
    EXPECT_NEAR(llr_from_games(games(3, 0, 0), 0, 5), 0.042834, 1e-4);
}

TEST(MatchStats, TheMatchTestUsesPairsOnceThereAreAny) {
    // Three wins and a draw are 7 half points, the same as the two pairs added below, yet a single
    // pair is enough to switch the calculation.
    Tally t = games(3, 1, 0);
    EXPECT_DOUBLE_EQ(match_llr(t, 0, 5), llr_from_games(t, 0, 5));
    t.pairs[3] = 1;
    t.pairs[4] = 1;
    EXPECT_DOUBLE_EQ(match_llr(t, 0, 5), llr_from_pairs(t, 0, 5));
}

TEST(MatchStats, SprtBoundsAndDecisions) {
    SprtSettings sprt;
    sprt.enabled = true;
    // The bounds are ln(beta / (1 - alpha)) and ln((1 - beta) / alpha). The defaults give plus and
    // minus ln(19); with alpha 0.05 and beta 0.1 they are ln(0.1 / 0.95) and ln(18).
    EXPECT_NEAR(sprt_lower_bound(sprt), -2.944439, 1e-6);
    EXPECT_NEAR(sprt_upper_bound(sprt), 2.944439, 1e-6);
    sprt.alpha = 0.05;
    sprt.beta = 0.1;
    EXPECT_NEAR(sprt_lower_bound(sprt), -2.251292, 1e-6);
    EXPECT_NEAR(sprt_upper_bound(sprt), 2.890372, 1e-6);

    // The values sit just on either side of the uneven bounds set above, so swapping alpha and
    // beta would show.
    const struct {
        double llr;
        SprtDecision decision;
    } cases[] = {
        {0, SprtDecision::Continue},      {2.89, SprtDecision::Continue},
        {2.8904, SprtDecision::AcceptH1}, {10, SprtDecision::AcceptH1},
        {-2.25, SprtDecision::Continue},  {-2.2513, SprtDecision::AcceptH0},
        {-50, SprtDecision::AcceptH0},
    };
    for (const auto &c : cases) EXPECT_EQ(sprt_decision(sprt, c.llr), c.decision) << c.llr;
    sprt.enabled = false;
    // The same ratio was accepted above; switched off, the test never ends a match.
    EXPECT_EQ(sprt_decision(sprt, 10), SprtDecision::Continue);
}

}  // namespace
