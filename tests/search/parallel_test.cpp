// The parallel search: who may help whom, how a split point is filled
// and emptied, that helpers sleep when they should and leave when told,
// and that many short searches on several threads, stopped at random
// moments, always answer soundly.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/benchmark_positions.h"
#include "core/notation.h"
#include "core/queries.h"
#include "eval/material.h"
#include "movegen/move_selector.h"
#include "movegen/movegen.h"
#include "search/current_line.h"
#include "search/search.h"
#include "search/search_state.h"
#include "search/thread.h"
#include "search/tree.h"
#include "search/tt.h"
#include "search_test_support.h"
#include "support/random_games.h"

namespace {

using Lines = std::vector<std::string>;

SearchLimits depth_limit(int d) {
    SearchLimits l;
    l.depth = d;
    return l;
}

bool legal_move_text(const Position &pos, const std::string &text) {
    return legal_move_named(pos, text) != MoveNone;
}

// Helpers go to sleep a moment after a search ends.
bool helpers_fall_asleep() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        bool all = true;
        for (int t = 1; t < MaxThreads; t++) all = all && thread_is_sleeping(t);
        if (all) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Every thread's request to print its current line is gone, soon.
bool current_line_requests_end() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        bool none = true;
        for (int t = 0; t < MaxThreads; t++)
            none = none && !Pool.Threads[t].print_current_line_request.load();
        if (none) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Can the side to move force mate within n of its moves?
bool mates_within(Position &pos, int n) {
    if (n <= 0) return false;
    MoveListEntry list[MaxMoves];
    int count = collect_legal_moves(pos, list);
    for (int i = 0; i < count; i++) {
        UndoState u;
        make_move(pos, list[i].move, u);
        bool forced = is_checkmated(pos);
        if (!forced && n > 1) {
            forced = true;
            MoveListEntry replies[MaxMoves];
            int r = collect_legal_moves(pos, replies);
            for (int j = 0; j < r && forced; j++) {
                UndoState v;
                make_move(pos, replies[j].move, v);
                forced = mates_within(pos, n - 1);
                unmake_move(pos, replies[j].move, v);
            }
            forced = forced && r > 0;
        }
        unmake_move(pos, list[i].move, u);
        if (forced) return true;
    }
    return false;
}

bool move_mates_within(Position pos, const std::string &text, int n) {
    Move m = legal_move_named(pos, text);
    if (m == MoveNone) return false;
    UndoState u;
    make_move(pos, m, u);
    if (is_checkmated(pos)) return true;
    MoveListEntry replies[MaxMoves];
    int r = collect_legal_moves(pos, replies);
    if (r == 0) return false;
    for (int j = 0; j < r; j++) {
        UndoState v;
        make_move(pos, replies[j].move, v);
        bool ok = mates_within(pos, n - 1);
        unmake_move(pos, replies[j].move, v);
        if (!ok) return false;
    }
    return true;
}

class ParallelSearch : public testing::Test {
protected:
    void SetUp() override {
        init_test_tables();
        reset_search_memory();
        reset_split_stats();
        TestSettings.params.MinimumSplitDepth = 4 * OnePly;
        TestSettings.params.MaxThreadsPerSplitPoint = 5;
    }
    void TearDown() override { TestSettings = TestSearchSettings{}; }
    static void use_threads(int n) { TestSettings.threads = n; }
    // The test thread acts as thread 0 of a search without a clock, with
    // the helpers asleep until something wakes them.
    static void start_hand_built_search(int threads, int &saved_threads) {
        use_threads(threads);
        Params = TestSettings.params;
        saved_threads = Pool.ActiveThreads;
        Pool.ActiveThreads = threads;
        init_eval_tables(threads);
        ASSERT_TRUE(helpers_fall_asleep());
        Signals.AbortSearch = false;
        Signals.NoTimeManagement = true;  // no clock: helpers would find it run out
        Signals.Iteration = 5;
        Signals.RootMoveNumber = 2;
        for (SearchThread &th : Pool.Threads) th.stop = false;
        Pool.SearchIdle = false;
        wake_sleeping_threads();
    }
};

TEST_F(ParallelSearch, OneThreadNeverSplitsAndHelpersSleep) {
    use_threads(1);
    Position pos = position_from(BenchmarkPositions[0]);
    Lines lines = think_lines(pos, depth_limit(9));
    EXPECT_TRUE(legal_move_text(pos, best_move_text(lines)));
    EXPECT_EQ(split_stats().splits, 0u);
    for (int t = 1; t < MaxThreads; t++) {
        EXPECT_EQ(thread_nodes(t), 0u) << t;
        EXPECT_TRUE(thread_is_sleeping(t)) << t;
    }
}

TEST_F(ParallelSearch, HelpersSearchAndThenSleepAgain) {
    use_threads(4);
    Position pos = position_from(BenchmarkPositions[2]);
    Lines lines = think_lines(pos, depth_limit(10));
    EXPECT_TRUE(legal_move_text(pos, best_move_text(lines)));
    SplitStats stats = split_stats();
    EXPECT_GT(stats.splits, 0u);
    EXPECT_LE(stats.most_threads_at_a_split, 4);
    // Every helper is handed work at the first split, but on a loaded
    // machine one may start only after the others have taken every move:
    // some helper must have searched, none beyond the thread count.
    uint64_t helper_nodes = 0;
    for (int t = 1; t < 4; t++) helper_nodes += thread_nodes(t);
    EXPECT_GT(helper_nodes, 0u);
    EXPECT_GE(stats.most_threads_at_a_split, 2);
    for (int t = 4; t < MaxThreads; t++) EXPECT_EQ(thread_nodes(t), 0u) << t;
    EXPECT_TRUE(helpers_fall_asleep());
    EXPECT_EQ(Pool.Threads[0].active_split_points.load(), 0);
    EXPECT_EQ(Pool.Threads[0].split_point, nullptr);
}

// Who may join whom, set up by hand while the helpers sleep.
TEST_F(ParallelSearch, AvailabilityRules) {
    ASSERT_TRUE(helpers_fall_asleep());
    int saved_threads = Pool.ActiveThreads;
    struct Case {
        int active_threads;
        bool idle;
        bool owns_split_point;
        bool master_works_for_it;
        bool available;
        const char *what;
    } cases[] = {
        {3, false, false, false, false, "busy"},
        {3, true, false, false, true, "idle and owning nothing"},
        {3, true, true, false, false, "waiting at its own split point for others"},
        {3, true, true, true, true, "waiting at its own split point, asked by its helper"},
        {2, true, true, false, true, "two threads: the rule is off"},
    };
    const int s = 2, m = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Pool.ActiveThreads = c.active_threads;
        Pool.Threads[s].idle = c.idle;
        Pool.Threads[s].active_split_points = c.owns_split_point ? 1 : 0;
        Pool.SplitPoints[s][0].slaves[m] = c.master_works_for_it;
        EXPECT_EQ(thread_is_available(s, m), c.available);
        EXPECT_FALSE(thread_is_available(m, m));
    }
    // Only threads below the thread count are candidates.
    Pool.ActiveThreads = 3;
    for (int t = 0; t < MaxThreads; t++) Pool.Threads[t].idle = false;
    Pool.Threads[0].active_split_points = 0;
    Pool.Threads[5].idle = true;
    Pool.Threads[5].active_split_points = 0;
    EXPECT_FALSE(idle_thread_exists(1));
    Pool.Threads[0].idle = true;
    EXPECT_TRUE(idle_thread_exists(1));
    EXPECT_FALSE(idle_thread_exists(0));

    Pool.Threads[0].idle = false;
    for (int t = 1; t < MaxThreads; t++) {
        Pool.Threads[t].idle = true;
        Pool.Threads[t].active_split_points = 0;
    }
    Pool.SplitPoints[s][0].slaves[m] = false;
    Pool.ActiveThreads = saved_threads;
}

TEST_F(ParallelSearch, AMasterWithEightSplitPointsDoesNotSplit) {
    ASSERT_TRUE(helpers_fall_asleep());
    int saved_threads = Pool.ActiveThreads;
    Pool.ActiveThreads = 2;
    Pool.Threads[1].idle = true;
    Pool.Threads[1].active_split_points = 0;
    ASSERT_TRUE(idle_thread_exists(0));

    Position pos = position_from(BenchmarkPositions[0]);
    PlyState ss[PlyStackSize];
    for (PlyState &s : ss) clear_ply_state(s);
    MoveSelector mp(pos, false, MoveNone, MoveNone, MoveNone, MoveNone, 12);
    Value alpha = 0, beta = 0, best = -ValueInfinite;
    int move_count = 1;
    Pool.Threads[0].active_split_points = MaxActiveSplitPoints;
    EXPECT_FALSE(split(pos, ss, 2, alpha, beta, best, 12, move_count, mp, mp.check_candidates, 0,
                       NodeKind::NonPv));
    EXPECT_EQ(split_stats().splits, 0u);
    EXPECT_EQ(best, -ValueInfinite);
    Pool.Threads[0].active_split_points = 0;
    Pool.ActiveThreads = saved_threads;
}

TEST_F(ParallelSearch, NoMoreThreadsAtASplitPointThanAllowed) {
    use_threads(8);
    for (int most : {4, 6}) {
        TestSettings.params.MaxThreadsPerSplitPoint = most;
        reset_split_stats();
        reset_search_memory();
        Position pos = position_from(BenchmarkPositions[4]);
        Lines lines = think_lines(pos, depth_limit(10));
        EXPECT_TRUE(legal_move_text(pos, best_move_text(lines)));
        SplitStats stats = split_stats();
        EXPECT_GT(stats.splits, 0u) << most;
        EXPECT_LE(stats.most_threads_at_a_split, most);
        EXPECT_GE(stats.most_threads_at_a_split, 2);
        EXPECT_LE(stats.most_split_points_of_a_thread, MaxActiveSplitPoints);
    }
}

// The test thread acts as thread 0 and splits a node by hand. In the
// non-PV case every move refutes the null window, so whoever finishes a
// move first cuts off; the other threads, the master among them, stop.
// Who wins the race depends on the scheduler (on one core the master
// nearly always does), so the helper side of it is checked in a real
// search below.
TEST_F(ParallelSearch, SplitPointResultsGoBackToTheMaster) {
    const int threads = 4;
    int saved_threads = 0;
    start_hand_built_search(threads, saved_threads);
    ASSERT_FALSE(HasFatalFailure());

    // White is a queen and two rooks up.
    Position pos = position_from("6k1/5ppp/8/8/8/8/1Q3PPP/R3R1K1 w - - 0 1");
    const int ply = 2;
    const Depth depth = 8;
    for (int attempt = 0; attempt < 20; attempt++) {
        for (bool pv : {false, true}) {
            SCOPED_TRACE(pv ? "PV node" : "non-PV node");
            tt_clear();
            PlyState ss[PlyStackSize];
            for (PlyState &s : ss) clear_ply_state(s);
            MoveSelector mp(pos, pv, MoveNone, MoveNone, MoveNone, MoveNone, depth);
            Value beta = pv ? ValueInfinite : -1000;
            Value alpha = pv ? -ValueInfinite : beta;
            Value best = -ValueInfinite;
            int move_count = 0;
            ASSERT_TRUE(split(pos, ss, ply, alpha, beta, best, depth, move_count, mp,
                              mp.check_candidates, 0, pv ? NodeKind::Pv : NodeKind::NonPv));
            if (!pv) {
                EXPECT_GE(best, beta);
            } else {
                EXPECT_EQ(alpha, best);
                EXPECT_GT(best, 1000);
            }
            EXPECT_TRUE(legal_move_text(pos, move_to_uci(ss[ply].pv[ply])));
            EXPECT_FALSE(Pool.Threads[0].stop);
            EXPECT_EQ(Pool.Threads[0].split_point, nullptr);
            EXPECT_EQ(Pool.Threads[0].active_split_points.load(), 0);
            EXPECT_EQ(Pool.SplitPoints[0][0].cpus.load(), 0);
            for (int t = 0; t < MaxThreads; t++) EXPECT_FALSE(Pool.SplitPoints[0][0].slaves[t]);
        }
    }
    Pool.SearchIdle = true;
    ASSERT_TRUE(helpers_fall_asleep());
    Pool.ActiveThreads = saved_threads;
    init_eval_tables(saved_threads);
}

// Helpers that find no work while a search runs stop spinning and sleep;
// a split wakes those it hands moves to, and the last one out wakes a
// master that fell asleep waiting for them. The request to print the
// current line skips sleeping threads instead of stopping at them.
TEST_F(ParallelSearch, IdleHelpersSleepDuringASearchAndSplitsWakeThem) {
    const int threads = 4;
    int saved_threads = 0;
    start_hand_built_search(threads, saved_threads);
    ASSERT_FALSE(HasFatalFailure());
    // Awake now, with nothing to do: they must go back to sleep although
    // the search is on.
    ASSERT_TRUE(helpers_fall_asleep());

    // A helper woken by a late signal holds it a moment, then passes it
    // on itself; a sleeping one must never keep it.
    Pool.Threads[0].print_current_line_request = true;
    pass_current_line_request(0);
    EXPECT_TRUE(current_line_requests_end());

    Position pos = position_from(BenchmarkPositions[4]);
    const int ply = 2;
    for (int attempt = 0; attempt < 5; attempt++) {
        ASSERT_TRUE(helpers_fall_asleep());
        reset_split_stats();
        tt_clear();
        PlyState ss[PlyStackSize];
        for (PlyState &s : ss) clear_ply_state(s);
        MoveSelector mp(pos, false, MoveNone, MoveNone, MoveNone, MoveNone, 10);
        Value beta = 0;
        Value alpha = beta;
        Value best = -ValueInfinite;
        int move_count = 0;
        ASSERT_TRUE(split(pos, ss, ply, alpha, beta, best, 10, move_count, mp, mp.check_candidates,
                          0, NodeKind::NonPv));
        EXPECT_EQ(split_stats().most_threads_at_a_split, threads);
        EXPECT_GT(best, -ValueInfinite);
        EXPECT_EQ(Pool.SplitPoints[0][0].cpus.load(), 0);
        EXPECT_EQ(Pool.Threads[0].split_point, nullptr);
    }
    Pool.SearchIdle = true;
    ASSERT_TRUE(helpers_fall_asleep());
    Pool.ActiveThreads = saved_threads;
    init_eval_tables(saved_threads);
}

// In a real search helpers refute split nodes all the time; each such
// cut-off stops the master and the other helpers of that split point.
TEST_F(ParallelSearch, HelpersCutOffAndStopTheirMaster) {
    use_threads(4);
    reset_split_stats();
    for (int i = 0; i < 15 && split_stats().helper_cutoffs == 0; i++) {
        reset_search_memory();
        Position pos = position_from(BenchmarkPositions[i]);
        Lines lines = think_lines(pos, depth_limit(10));
        EXPECT_TRUE(legal_move_text(pos, best_move_text(lines)));
    }
    EXPECT_GT(split_stats().helper_cutoffs, 0u);
}

// Whether every move of the line is legal where it stands.
bool line_is_legal(Position pos, const std::string &line) {
    std::istringstream moves(line);
    std::string text;
    UndoState undo[PlyStackSize];
    int n = 0;
    while (moves >> text) {
        Move m = legal_move_named(pos, text);
        if (m == MoveNone || n == PlyStackSize) return false;
        make_move(pos, m, undo[n++]);
    }
    return n > 0;
}

#ifdef VORPELT_SANITIZED
constexpr int SharedRootDepth = 6;
#else
constexpr int SharedRootDepth = 9;
#endif

// The root's later moves go to the threads one each when sharing is on
// and one line is asked for; every best line they report, put together
// from several threads' records, is a legal line from the root, and the
// answer is the last line's first move.
TEST_F(ParallelSearch, SharedRootMovesReportSoundLines) {
    struct Case {
        int threads;
        bool share;
        int multipv;
        bool root_splits;
    };
    const Case cases[] = {
        {2, true, 1, true},   {4, true, 1, true},  {8, true, 1, true},
        {4, false, 1, false}, {4, true, 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("threads " + std::to_string(c.threads) + ", share " + std::to_string(c.share) +
                     ", multipv " + std::to_string(c.multipv));
        use_threads(c.threads);
        TestSettings.params.ShareRootMoves = c.share;
        TestSettings.params.MultiPV = c.multipv;
        reset_split_stats();
        for (int i : {0, 3, 7}) {
            reset_search_memory();
            Position pos = position_from(BenchmarkPositions[i]);
            Lines lines = think_lines(pos, depth_limit(SharedRootDepth));
            std::string last_line;
            for (const std::string &l : lines) {
                size_t at = l.find(" pv ");
                if (l.rfind("info depth", 0) != 0 || at == std::string::npos) continue;
                last_line = l.substr(at + 4);
                EXPECT_TRUE(line_is_legal(pos, last_line)) << l;
            }
            std::string best = best_move_text(lines);
            ASSERT_TRUE(legal_move_text(pos, best)) << best;
            if (c.multipv == 1) {
                EXPECT_EQ(last_line.substr(0, best.size()), best);
            }
        }
        EXPECT_EQ(split_stats().root_splits > 0, c.root_splits);
    }
}

TEST_F(ParallelSearch, FindsTheSameMates) {
    for (int threads : {2, 5, 8}) {
        use_threads(threads);
        for (const MateCase &c : ShortMates) {
            SCOPED_TRACE(std::string(c.fen) + ", threads " + std::to_string(threads));
            reset_search_memory();
            Position pos = position_from(c.fen);
            // Deep enough for the nodes near the root to split.
            Lines lines = think_lines(pos, depth_limit(2 * c.moves + 6));
            EXPECT_EQ(last_score(lines), "mate " + std::to_string(c.moves));
            EXPECT_TRUE(move_mates_within(pos, best_move_text(lines), c.moves))
                << best_move_text(lines);
        }
    }
    EXPECT_GT(split_stats().splits, 0u);
}

// Positions for the stress test: the benchmark list and positions from
// random games that still have a legal move.
std::vector<std::string> stress_positions() {
    std::vector<std::string> fens(std::begin(BenchmarkPositions), std::end(BenchmarkPositions));
    random_games::play_random_games(1, 60, 20240611, [&](const Position &pos) {
        MoveListEntry list[MaxMoves];
        if (pos.game_ply % 7 == 3 && collect_legal_moves(pos, list) > 0)
            fens.push_back(to_fen(pos));
    });
    return fens;
}

int stress_search_count() {
    if (const char *n = std::getenv("VORPELT_STRESS_SEARCHES")) return std::max(1, std::atoi(n));
#ifdef VORPELT_SANITIZED
    return 60;
#else
    return 300;
#endif
}

// Short searches on 2 to 8 threads, each ended by a node limit, a move
// time, a depth or a "stop" sent at a random moment; every one answers
// with a legal move and leaves the threads as it found them.
TEST_F(ParallelSearch, ManyShortSearchesStoppedAtRandom) {
    std::vector<std::string> fens = stress_positions();
    std::mt19937 rng(77);
    int searches = stress_search_count();
    for (int i = 0; i < searches; i++) {
        int threads = 2 + int(rng() % 7);
        use_threads(threads);
        TestSettings.params.MaxThreadsPerSplitPoint = 4 + int(rng() % 5);
        const std::string &fen = fens[rng() % fens.size()];
        Position pos = position_from(fen);
        SearchLimits l;
        int kind = int(rng() % 4);
        std::thread stopper;
        const char *what = "";
        if (kind == 0) {
            what = "nodes";
            l.nodes = 1 + int(rng() % 60000);
        } else if (kind == 1) {
            what = "movetime";
            l.infinite = true;
            l.move_time = 1 + int(rng() % 40);
        } else if (kind == 2) {
            what = "depth";
            l.depth = 1 + int(rng() % 7);
        } else {
            what = "stop";
            l.infinite = true;
            int delay = int(rng() % 40);
            stopper = std::thread([delay] {
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                feed_search_input("stop");
            });
        }
        SCOPED_TRACE(fen + ", " + what + ", threads " + std::to_string(threads));
        Lines lines = think_lines(pos, l);
        if (stopper.joinable()) stopper.join();
        drain_search_input();
        ASSERT_TRUE(legal_move_text(pos, best_move_text(lines))) << best_move_text(lines);
        for (int t = 0; t < threads; t++)
            ASSERT_EQ(Pool.Threads[t].active_split_points.load(), 0) << t;
        ASSERT_EQ(Pool.Threads[0].split_point, nullptr);
    }
    SplitStats stats = split_stats();
    EXPECT_GT(stats.splits, 0u);
    EXPECT_LE(stats.most_split_points_of_a_thread, MaxActiveSplitPoints);
}

// A helper the system will not start: it is reported, the search does
// with the threads started before it, "Threads" above that gets those,
// and stopping the threads ends only the ones that run.
TEST_F(ParallelSearch, HelpersThatCannotStartLeaveTheOthersSearching) {
    struct Case {
        int first_failing;
        const char *notice;
    } cases[] = {
        {3,
         "info string Failed to start search thread 4 (Resource temporarily unavailable), "
         "searching with at most 3 threads\n"},
        {1,
         "info string Failed to start search thread 2 (Resource temporarily unavailable), "
         "searching with at most 1 thread\n"},
        {7,
         "info string Failed to start search thread 8 (Resource temporarily unavailable), "
         "searching with at most 7 threads\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first_failing);
        stop_threads();
        fail_helper_starts_from(c.first_failing);
        testing::internal::CaptureStdout();
        init_threads();
        std::string out = testing::internal::GetCapturedStdout();
        fail_helper_starts_from(0);
        EXPECT_EQ(out, c.notice);
        EXPECT_EQ(available_search_threads(), c.first_failing);
        for (int t = 1; t < MaxThreads; t++)
            EXPECT_EQ(Pool.Threads[t].running.load(), t < c.first_failing) << t;
        use_threads(8);
        Position pos = position_from(BenchmarkPositions[1]);
        EXPECT_TRUE(legal_move_text(pos, best_move_text(think_lines(pos, depth_limit(9)))));
        EXPECT_EQ(Pool.ActiveThreads.load(), c.first_failing);
        for (int t = c.first_failing; t < MaxThreads; t++) EXPECT_EQ(thread_nodes(t), 0u) << t;
    }
    stop_threads();
    init_threads();
    EXPECT_EQ(available_search_threads(), MaxThreads);
    use_threads(8);
    Position pos = position_from(BenchmarkPositions[3]);
    EXPECT_TRUE(legal_move_text(pos, best_move_text(think_lines(pos, depth_limit(8)))));
    EXPECT_EQ(Pool.ActiveThreads.load(), MaxThreads);
}

// Runs last in its process when run alone; the threads are started
// again afterwards for any test that follows.
TEST_F(ParallelSearch, StopThreadsEndsEveryHelper) {
    for (bool after_search : {false, true}) {
        SCOPED_TRACE(after_search ? "right after a search" : "helpers asleep");
        if (after_search) {
            use_threads(8);
            Position pos = position_from(BenchmarkPositions[1]);
            think_lines(pos, depth_limit(8));
        } else {
            ASSERT_TRUE(helpers_fall_asleep());
        }
        stop_threads();
        for (int t = 1; t < MaxThreads; t++) EXPECT_FALSE(Pool.Threads[t].running) << t;
        init_threads();
        for (int t = 1; t < MaxThreads; t++) EXPECT_TRUE(Pool.Threads[t].running) << t;
    }
    use_threads(3);
    Position pos = position_from(BenchmarkPositions[3]);
    EXPECT_TRUE(legal_move_text(pos, best_move_text(think_lines(pos, depth_limit(9)))));
}

}  // namespace
