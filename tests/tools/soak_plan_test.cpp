// The soak's choices that need no engine: its clocks, each game's plan,
// how many cores a game takes, and the command that replays one game.
#include <gtest/gtest.h>

#include <algorithm>

#include "tools/soak/soak.h"

namespace {

// Checks what the soak decides before an engine runs. parse_soak_clocks must fill the clocks of
// SoakOptions first; plan_game then turns the options, a game index and the number of openings
// into a GamePlan. game_weight works from such a plan, and reproduce_command from the original
// arguments. The plans follow from their inputs alone, so the counts over many games come out the
// same on every run.
TEST(SoakPlan, Clocks) {
    std::vector<SoakClock> clocks;
    ASSERT_TRUE(parse_soak_clocks("0.2+0.005,random,1", clocks));
    ASSERT_EQ(clocks.size(), 3u);
    // Seconds become milliseconds, so 0.2+0.005 is 200 and 5. The increment may be left out, as in
    // the third clock.
    EXPECT_EQ(clocks[0].tc.base_ms, 200);
    EXPECT_EQ(clocks[0].tc.increment_ms, 5);
    EXPECT_FALSE(clocks[0].random);
    EXPECT_TRUE(clocks[1].random);
    EXPECT_EQ(soak_clock_text(clocks[1]), "random");
    EXPECT_EQ(soak_clock_text(clocks[2]), "1");
    // An empty entry spoils the whole list, even after a trailing comma, and a base time of zero
    // is refused even with an increment.
    for (const char *bad : {"", ",", "0.2+", "random,", "fast", "0+0.1"})
        EXPECT_FALSE(parse_soak_clocks(bad, clocks)) << bad;
}

TEST(SoakPlan, HalfTheGamesHaveOneThreadTheOthersFourToTheMost) {
    SoakOptions o;
    ASSERT_TRUE(parse_soak_clocks(o.clocks_text, o.clocks));
    o.max_threads = 6;
    // Indexed by thread count, 0 to 6. The ASSERT bounds in the loop keep the index inside the
    // array.
    bool seen[7] = {};
    bool random_clock = false;
    for (long long i = 0; i < 400; i++) {
        const GamePlan plan = plan_game(o, i, 10);
        if (i % 2 == 0) {
            EXPECT_EQ(plan.threads, 1) << i;
        } else {
            ASSERT_GE(plan.threads, 4) << i;
            ASSERT_LE(plan.threads, 6) << i;
        }
        seen[plan.threads] = true;
        random_clock |= plan.clock.random;
        // The opening is an index below the count passed as the last argument, here 10.
        EXPECT_GE(plan.opening, 0);
        EXPECT_LT(plan.opening, 10);
    }
    EXPECT_TRUE(seen[1] && seen[4] && seen[5] && seen[6]);
    EXPECT_TRUE(random_clock);
}

TEST(SoakPlan, AGameDependsOnTheSeedAndItsNumberAlone) {
    SoakOptions o;
    ASSERT_TRUE(parse_soak_clocks(o.clocks_text, o.clocks));
    const GamePlan a = plan_game(o, 37, 766), b = plan_game(o, 37, 766);
    EXPECT_EQ(a.threads, b.threads);
    EXPECT_EQ(a.opening, b.opening);
    EXPECT_EQ(a.driver_seed, b.driver_seed);
    EXPECT_NE(plan_game(o, 38, 766).driver_seed, a.driver_seed);
    o.seed = 2;
    EXPECT_NE(plan_game(o, 37, 766).driver_seed, a.driver_seed);
}

// Large tables are powers of two from 256 MB up to the largest asked for,
// in about the share of games asked for; fresh games run on the engine's
// default table unless they have a large one; neither choice changes the
// others of the game.
TEST(SoakPlan, LargeTablesAndFreshProcesses) {
    SoakOptions o;
    ASSERT_TRUE(parse_soak_clocks(o.clocks_text, o.clocks));
    // Not a power of two on purpose: the largest size that fits is 2048, which leaves 256, 512,
    // 1024 and 2048 to be seen.
    o.large_hash_mb = 3000;
    o.large_hash_percent = 20;
    o.fresh_percent = 30;
    int large = 0, fresh = 0;
    bool size_seen[4] = {};
    // The same options with both features off. Comparing game by game shows that choosing a large
    // table or a fresh process does not shift the threads, opening or driver seed. A size of zero
    // turns large tables off even though the percentage stays at 20.
    SoakOptions plain = o;
    plain.large_hash_mb = 0;
    plain.fresh_percent = 0;
    for (long long i = 0; i < 1000; i++) {
        const GamePlan plan = plan_game(o, i, 766), before = plan_game(plain, i, 766);
        EXPECT_EQ(plan.threads, before.threads);
        EXPECT_EQ(plan.opening, before.opening);
        EXPECT_EQ(plan.driver_seed, before.driver_seed);
        EXPECT_EQ(before.hash_mb, 16);
        EXPECT_FALSE(before.large || before.fresh);
        large += plan.large;
        fresh += plan.fresh;
        if (plan.large) {
            const int sizes[4] = {256, 512, 1024, 2048};
            const int *at = std::find(sizes, sizes + 4, plan.hash_mb);
            // std::find returns the end pointer for an unlisted size, so the test must stop here
            // before that is used as an index.
            ASSERT_NE(at, sizes + 4) << plan.hash_mb;
            size_seen[at - sizes] = true;
        } else {
            // Zero stands for the engine's own default table. A game that is both large and fresh
            // takes the branch above and keeps its large size.
            EXPECT_EQ(plan.hash_mb, plan.fresh ? 0 : 16);
        }
    }
    // Of 1000 games, 20 percent is 200 and 30 percent is 300; each count may be up to 49 away.
    EXPECT_GT(large, 150);
    EXPECT_LT(large, 250);
    EXPECT_GT(fresh, 250);
    EXPECT_LT(fresh, 350);
    EXPECT_TRUE(size_seen[0] && size_seen[1] && size_seen[2] && size_seen[3]);
}

TEST(SoakPlan, AGameTakesItsThreadsUpToTheConcurrency) {
    GamePlan plan;
    const struct {
        int threads, concurrency;
        bool pondering;
        int weight;
    } cases[] = {{1, 4, false, 1}, {1, 1, false, 1}, {6, 4, false, 4}, {4, 8, false, 4},
                 {8, 1, false, 1}, {1, 4, true, 2},  {1, 1, true, 1},  {4, 8, true, 8},
                 {4, 16, true, 8}, {8, 12, true, 12}};
    for (const auto &c : cases) {
        plan.threads = c.threads;
        EXPECT_EQ(game_weight(plan, c.concurrency, c.pondering), c.weight)
            << c.threads << " " << c.concurrency << " " << c.pondering;
    }
}

TEST(SoakPlan, TheReplayCommandPlaysOneGame) {
    // Index 522 becomes --game 523, as the command line counts games from one. --games,
    // --concurrency and --pgn are dropped together with their values, while the engine, seed and
    // clock stay. The engine command contains spaces, so it is quoted for the shell.
    EXPECT_EQ(reproduce_command("build/vorpelt-soak",
                                {"--engine", "sh fake.sh late", "--games", "1000", "--seed", "7",
                                 "--concurrency", "3", "--pgn", "all games.pgn", "--tc", "random"},
                                522),
              "build/vorpelt-soak --engine 'sh fake.sh late' --seed 7 --tc random --game 523");
}

}  // namespace
