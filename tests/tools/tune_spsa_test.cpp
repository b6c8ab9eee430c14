// The SPSA core without games: its schedules, one update worked by hand,
// a run against a noisy function with a known optimum, and a run cut
// short, saved and resumed, which must go on exactly as the straight one.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "tools/tune/spsa.h"

namespace {

// Pins the schedule at its two ends: the last pair must use exactly the step and rate given in the
// parameter, and the first must use larger values worked back from them. With n = 10, big_a is 1
// and c starts at 20 * 10^0.101, about 25.2, then falls to 20 at pair 10.
TEST(TuneSpsa, SchedulesEndAtTheFilesConstants) {
    const TuneParam p{"Razoring Margin", 300, 150, 600, 20, 0.002};
    for (long long n : {1LL, 10LL, 400LL, 100000LL}) {
        const SpsaSchedule s = spsa_schedule(n);
        EXPECT_DOUBLE_EQ(s.alpha, 0.602);
        EXPECT_DOUBLE_EQ(s.gamma, 0.101);
        EXPECT_DOUBLE_EQ(s.big_a, 0.1 * double(n));
        const SpsaGains first = spsa_gains(s, p, 1), last = spsa_gains(s, p, n);
        EXPECT_NEAR(last.c, 20, 1e-9) << n;
        EXPECT_NEAR(last.r, 0.002, 1e-12) << n;
        EXPECT_NEAR(first.c, 20 * std::pow(double(n), 0.101), 1e-9) << n;
        // a_1 = a_end * ((A + N) / (A + 1))^alpha, a_end = r_end * c_end^2.
        const double a_1 = 0.002 * 400 * std::pow((0.1 * n + n) / (0.1 * n + 1), 0.602);
        // r is the rate divided by c squared, so multiplying by c twice gives the gain a_1 back.
        // The tolerance is relative because a_1 grows with n.
        EXPECT_NEAR(first.r * first.c * first.c, a_1, 1e-9 * a_1) << n;
        // Both shrink from pair to pair.
        for (long long k = 1; k < n; k += std::max(1LL, n / 7)) {
            // Neighbouring pairs are compared at a few sampled places, eight for n = 100000, since
            // the step between samples is n / 7. With n = 1 the loop body does not run, as there
            // is no second pair.
            const SpsaGains now = spsa_gains(s, p, k), next = spsa_gains(s, p, k + 1);
            EXPECT_GT(now.c, next.c) << n << " " << k;
            EXPECT_GT(now.r * now.c * now.c, next.r * next.c * next.c) << n << " " << k;
        }
    }
}

TEST(TuneSpsa, OneStepByHand) {
    const std::vector<TuneParam> params = {{"A", 300, 150, 600, 20, 0.002},
                                           {"B", 2, 0, 10, 3, 0.01}};
    // 50 iterations of 4 pairs each, drawn from seed 99. The schedule counts pairs and not
    // iterations, which is why it is built below for 200.
    SpsaState state = new_spsa_state(params, 50, 4, 99);
    // The iteration field counts finished updates, so 10 of them stand for 40 played pairs and the
    // gains are taken at pair 41.
    state.iteration = 10;  // pairs 41-44 come next
    const SpsaStep step = spsa_next(state);
    EXPECT_EQ(step.first_pair, 41);
    EXPECT_EQ(step.pairs, 4);
    const SpsaSchedule schedule = spsa_schedule(200);
    for (size_t i = 0; i < params.size(); i++) {
        ASSERT_TRUE(step.delta[i] == 1 || step.delta[i] == -1);
        const SpsaGains g = spsa_gains(schedule, params[i], 41);
        EXPECT_DOUBLE_EQ(step.gains[i].c, g.c);
        EXPECT_DOUBLE_EQ(step.gains[i].r, g.r);
        // The engine takes whole numbers, so each side is rounded first and then held inside the
        // bounds. The unrounded value stays in the state, which lets steps smaller than 1 add up.
        const int plus = int(std::lround(params[i].value + g.c * step.delta[i]));
        const int minus = int(std::lround(params[i].value - g.c * step.delta[i]));
        EXPECT_EQ(step.plus[i], std::clamp(plus, params[i].min, params[i].max)) << i;
        EXPECT_EQ(step.minus[i], std::clamp(minus, params[i].min, params[i].max)) << i;
    }
    // B sits near its lower bound: one of its sides is cut to 0.
    EXPECT_EQ(std::min(step.plus[1], step.minus[1]), 0);
    // Drawing does not change the state: the same step comes again.
    EXPECT_EQ(spsa_next(state).rng_after, step.rng_after);

    PairBatch batch;
    batch.wins = 5;
    batch.losses = 2;
    batch.draws = 1;
    // The crash belongs to one of the 8 games already counted, so games_played below stays at 8.
    batch.faults[1][int(Fault::Crash)] = 1;
    SpsaState after = state;
    spsa_apply(after, step, batch);
    for (size_t i = 0; i < params.size(); i++) {
        // The 3 is 5 wins less 2 losses. Delta is 1 or -1, so dividing by it only sets the
        // direction: with delta 1 the plus side had the higher value and won, and the parameter
        // goes up.
        const double expected =
            params[i].value + step.gains[i].r * step.gains[i].c * 3 / step.delta[i];
        EXPECT_DOUBLE_EQ(after.params[i].value,
                         std::clamp(expected, double(params[i].min), double(params[i].max)));
    }
    EXPECT_EQ(after.iteration, 11);
    EXPECT_EQ(pairs_done(after), 44);
    EXPECT_EQ(games_played(after), 8);
    EXPECT_EQ(after.faults[1][int(Fault::Crash)], 1);
    EXPECT_EQ(after.rng, step.rng_after);

    // Only wins minus losses move theta; a huge result stops at the bounds.
    PairBatch level;
    // Wins and losses cancel, so the update is exactly zero and the values can be compared without
    // a tolerance.
    level.wins = level.losses = level.draws = 3;
    SpsaState unmoved = state;
    spsa_apply(unmoved, step, level);
    for (size_t i = 0; i < params.size(); i++) EXPECT_EQ(unmoved.params[i].value, params[i].value);
    PairBatch landslide;
    // The step is far wider than either range, so the clamp alone decides where each value ends.
    landslide.wins = 1000000;
    SpsaState far = state;
    spsa_apply(far, step, landslide);
    for (size_t i = 0; i < params.size(); i++)
        EXPECT_EQ(far.params[i].value, step.delta[i] > 0 ? params[i].max : params[i].min);
}

// Over 1000 flips a fair coin gives 500 ups with a standard deviation of about 16, so the limits
// of 430 and 570 lie more than four deviations away. Each of the 8 parameters is counted by
// itself, which would show a sign that is stuck or biased for one position in the list.
TEST(TuneSpsa, PerturbationsAreFairCoins) {
    std::vector<TuneParam> params(8, TuneParam{"X", 100, 0, 200, 10, 0.002});
    SpsaState state = new_spsa_state(params, 1000, 1, 5);
    int ups[8] = {};
    for (int k = 0; k < 1000; k++) {
        const SpsaStep step = spsa_next(state);
        for (int i = 0; i < 8; i++) ups[i] += step.delta[i] > 0;
        // Does by hand the part of spsa_apply that matters here. Since spsa_next leaves the state
        // alone, each turn would draw the same signs again if rng_after were not stored.
        state.rng = step.rng_after;
        state.iteration++;
    }
    for (int up : ups) {
        EXPECT_GT(up, 430);
        EXPECT_LT(up, 570);
    }
}

// Games between two settings of a made-up engine whose strength peaks
// at Optimum: each game is won, lost or drawn at random with the odds
// of the strength difference, as in real games.
constexpr double Optimum[2] = {420, 35};
// The distance from the optimum that costs one unit of strength. A first value 150 away from 420
// loses 1, one 300 away loses 4.
constexpr double Scale[2] = {150, 40};

// Zero at the optimum and negative elsewhere, falling with the square of the distance in each
// parameter.
double strength(const std::vector<int> &v) {
    double s = 0;
    for (int i = 0; i < 2; i++) s -= std::pow((v[i] - Optimum[i]) / Scale[i], 2);
    return s;
}

struct NoisyGames {
    std::mt19937_64 random;
    explicit NoisyGames(unsigned long long seed) : random(seed) {}

    // Keeps the top 53 bits and scales them by 2^-53, which gives a double in [0, 1) without
    // rounding. The standard distributions may give different numbers from one library to another;
    // this does not.
    double uniform() { return double(random() >> 11) * 0x1p-53; }

    bool operator()(const std::vector<int> &plus, const std::vector<int> &minus, int pairs,
                    PairBatch &result) {
        // 400 "Elo" per unit of strength; a third of the games drawn.
        const double elo = 400 * (strength(plus) - strength(minus));
        // The usual logistic curve: equal settings give 0.5, a lead of 400 gives 1 / 1.1, about
        // 0.91. It is the chance of winning a game that is not drawn.
        const double win = 1 / (1 + std::pow(10, -elo / 400));
        // A pair is two games. A drawn game uses one random number and a decided one uses two, so
        // the generator's position depends on the results.
        for (int g = 0; g < 2 * pairs; g++) {
            const double u = uniform();
            if (u < 1.0 / 3)
                result.draws++;
            else if (uniform() < win)
                result.wins++;
            else
                result.losses++;
        }
        // True tells spsa_run that the batch is complete and may be applied.
        return true;
    }
};

TEST(TuneSpsa, FindsTheOptimumOfANoisyFunction) {
    const std::vector<TuneParam> start = {{"Razoring Margin", 250, 150, 600, 20, 0.002},
                                          {"Space", 120, 0, 200, 6, 0.002}};
    for (unsigned long long seed : {1ULL, 2ULL, 3ULL}) {
        SpsaState state = new_spsa_state(start, 10000, 2, seed);
        NoisyGames games(seed);
        long long steps = 0;
        // std::ref makes the run use this very object, so its generator moves on from batch to
        // batch.
        ASSERT_TRUE(
            spsa_run(state, std::ref(games),
                     [&](const SpsaState &, const SpsaStep &, const PairBatch &) { steps++; }));
        EXPECT_EQ(steps, 10000);
        // 10000 iterations of 2 pairs, with 2 games to a pair.
        EXPECT_EQ(games_played(state), 40000);
        // From 170 and 85 away to within a tenth of that (40 seeds tried: at
        // most 7.3 and 2 off).
        EXPECT_NEAR(state.params[0].value, Optimum[0], 15) << seed;
        EXPECT_NEAR(state.params[1].value, Optimum[1], 5) << seed;
    }
}

TEST(TuneSpsa, ResumedRunGoesOnAsTheStraightOne) {
    const std::vector<TuneParam> start = {
        {"Razoring Margin", 250, 150, 600, 20, 0.002},
        {"Futility Margin (Quiescence Search)", 120, 0, 200, 6, 0.002}};
    // The games' luck hangs on the pair only, as openings do.
    auto games_of = [](const SpsaState &state) {
        // The state is captured by reference and read at each call, so it must be the one spsa_run
        // is updating and must outlive the lambda. A new generator is seeded for each batch from
        // the pairs done so far, so a resumed run meets the same luck at the same place.
        return [&state](const std::vector<int> &plus, const std::vector<int> &minus, int pairs,
                        PairBatch &result) {
            NoisyGames games(1000 + (unsigned long long)pairs_done(state));
            return games(plus, minus, pairs, result);
        };
    };
    SpsaState straight = new_spsa_state(start, 40, 3, 11);
    ASSERT_TRUE(spsa_run(straight, games_of(straight), nullptr));

    SpsaState first = new_spsa_state(start, 40, 3, 11);
    std::string saved;
    int calls = 0;
    auto cut = [&](const std::vector<int> &plus, const std::vector<int> &minus, int pairs,
                   PairBatch &result) {
        // The 18th batch is interrupted half-way: it must not count.
        if (++calls == 18) {
            // Leaves a partial result behind before reporting the stop, so a run that applied it
            // anyway would show a different state.
            result.wins = 1;
            return false;
        }
        return games_of(first)(plus, minus, pairs, result);
    };
    // The callback overwrites the text after each applied step. The 18th batch is never applied,
    // so what remains is the state after 17.
    EXPECT_FALSE(spsa_run(first, cut, [&](const SpsaState &s, const SpsaStep &, const PairBatch &) {
        saved = spsa_state_text(s);
    }));
    EXPECT_EQ(first.iteration, 17);

    SpsaState resumed;
    std::istringstream in(saved);
    std::string error;
    ASSERT_TRUE(parse_spsa_state(in, resumed, error)) << error;
    EXPECT_EQ(spsa_state_text(resumed), saved);
    ASSERT_TRUE(spsa_run(resumed, games_of(resumed), nullptr));

    // Comparing the text covers all that is saved at once, including the counts and the generator.
    EXPECT_EQ(spsa_state_text(resumed), spsa_state_text(straight));
    for (size_t i = 0; i < start.size(); i++) {
        EXPECT_EQ(resumed.params[i].value, straight.params[i].value);
        // Makes sure the values moved at all; two runs that did nothing would also agree.
        EXPECT_NE(resumed.params[i].value, start[i].value);
    }
    EXPECT_EQ(resumed.rng, straight.rng);
    // 40 iterations of 3 pairs of 2 games, with nothing counted twice for the interrupted batch.
    EXPECT_EQ(games_played(resumed), 240);
}

TEST(TuneSpsa, StateFileRoundTripAndRefusals) {
    // The seed has all 64 bits set, so reading it as a signed number would fail here.
    SpsaState s = new_spsa_state({{"Razoring Margin", 300, 150, 600, 20, 0.002}}, 9, 2, ~0ULL);
    // A value without a finite decimal form: it comes back equal only if enough digits are
    // written.
    s.params[0].value = 1000.0 / 3;
    s.iteration = 4;
    s.wins = 7;
    s.losses = 5;
    s.draws = 4;
    s.faults[0][int(Fault::Illegal)] = 2;
    s.faults[1][int(Fault::TimeLoss)] = 3;
    s.rng = 0xFEDCBA9876543210ULL;
    char dir[] = "/tmp/vorpelt-tune-state-XXXXXX";
    // mkdtemp writes the final name into its argument, so dir has to be a writable array.
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/state.txt";
    std::string error;
    ASSERT_TRUE(save_spsa_state(path, s, error)) << error;
    SpsaState back;
    ASSERT_TRUE(load_spsa_state(path, back, error)) << error;
    EXPECT_EQ(back.params[0].value, s.params[0].value);
    EXPECT_EQ(back.seed, ~0ULL);
    EXPECT_EQ(back.rng, s.rng);
    EXPECT_EQ(back.faults[1][int(Fault::TimeLoss)], 3);
    EXPECT_EQ(spsa_state_text(back), spsa_state_text(s));
    EXPECT_FALSE(load_spsa_state(std::string(dir) + "/missing.txt", back, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
    std::remove(path.c_str());
    rmdir(dir);

    const std::string good = spsa_state_text(s);
    // Damages one spot of a good file. If the wanted text is not there, find gives npos and
    // replace throws, so a changed file format cannot turn a case into a silent no-op.
    auto replaced = [&](const std::string &from, const std::string &to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const struct {
        std::string text;
        const char *says;
    } bad[] = {
        {replaced("iteration 4\n", ""), "no 'iteration' line"},
        {replaced("rng 18364758544493064720", "rng 12x"), "bad number '12x' for rng"},
        {replaced("wins 7", "wins -7"), "bad number '-7' for wins"},
        {replaced("faults_plus 0 0 2", "faults_plus 0 0"), "faults_plus needs 6 counts"},
        {replaced("faults_minus 0 0 0 0 3 0\n", ""), "no 'faults_minus' line"},
        {replaced("param Razoring Margin, int,", "param Razoring Margin,"),
         "expected 7 comma-separated fields"},
        {replaced("param Razoring", "parameter Razoring"), "unknown key 'parameter'"},
        {replaced("iteration 4", "iteration 10"), "out of range"},
    };
    for (const auto &c : bad) {
        // A refused text must leave the output as it was; a fresh state with no parameters makes a
        // partial write visible.
        SpsaState untouched;
        std::istringstream in(c.text);
        EXPECT_FALSE(parse_spsa_state(in, untouched, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_TRUE(untouched.params.empty());
    }
}

}  // namespace
