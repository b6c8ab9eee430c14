// The engine with several search threads as a GUI sees it: "stop" and
// "quit" at random moments, the end of input, and the current-line output
// of every thread.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/notation.h"
#include "core/position.h"
#include "engine_process.h"
#include "movegen/movegen.h"
#include "support/legal_moves.h"
#include "support/test_init.h"
#include "uci/bench.h"

namespace {

using Lines = std::vector<std::string>;

bool starts_with(const std::string &line, const std::string &prefix) {
    return line.compare(0, prefix.size(), prefix) == 0;
}

std::string best_move_of(const Lines &lines) {
    for (const std::string &line : lines)
        if (starts_with(line, "bestmove ")) {
            std::istringstream words(line.substr(9));
            std::string move;
            words >> move;
            return move;
        }
    return "";
}

void start_with_threads(EngineProcess &engine, int threads) {
    ASSERT_TRUE(start_engine(engine));
    std::string banner;
    ASSERT_TRUE(next_line(engine, banner));
    send_line(engine, "setoption name OwnBook value false");
    send_line(engine, "setoption name Hash value 16");
    send_line(engine, "setoption name Threads value " + std::to_string(threads));
}

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// "quit" with the helpers asleep, "quit" or the end of input during a
// search on every thread count: the program ends at once with status 0,
// a search still answering first.
TEST(ParallelProtocol, QuitEndsTheProgramWithEveryThreadCount) {
    std::mt19937 rng(5);
    for (int threads : {2, 3, 8}) {
        for (const char *how : {"quit idle", "quit searching", "end of input searching"}) {
            SCOPED_TRACE(std::string(how) + ", threads " + std::to_string(threads));
            EngineProcess engine;
            start_with_threads(engine, threads);
            bool searching = std::string(how) != "quit idle";
            send_line(engine, std::string("position fen ") + BenchmarkPositions[rng() % 15]);
            if (searching) {
                send_line(engine, "go infinite");
                pause_ms(int(rng() % 300));
            } else {
                send_line(engine, "go depth 6");
                ASSERT_TRUE(wait_for_line(engine, "bestmove"));
            }
            if (starts_with(how, "quit"))
                send_line(engine, "quit");
            else
                close_input(engine);
            EXPECT_EQ(wait_exit(engine, 10000), 0) << engine.errors;
            Lines rest = remaining_lines(engine);
            if (searching) {
                EXPECT_NE(best_move_of(rest), "");
            }
        }
    }
}

// One session, many searches: thread counts from 2 to 8, the benchmark
// positions, and every way a search can end, the stop sent after a
// random pause. Each answer is a legal move.
TEST(ParallelProtocol, StopsAtRandomMomentsAlwaysAnswerLegally) {
    EngineProcess engine;
    start_with_threads(engine, 2);
    std::mt19937 rng(11);
    int searches = 40;
    if (const char *n = std::getenv("VORPELT_STRESS_SEARCHES"))
        searches = std::max(1, std::atoi(n) / 5);
    for (int i = 0; i < searches; i++) {
        int threads = 2 + int(rng() % 7);
        std::string fen = BenchmarkPositions[rng() % 15];
        send_line(engine, "setoption name Threads value " + std::to_string(threads));
        send_line(engine, "position fen " + fen);
        std::string go;
        switch (rng() % 4) {
            case 0:
                go = "go infinite";
                break;
            case 1:
                go = "go movetime " + std::to_string(1 + rng() % 60);
                break;
            case 2:
                go = "go nodes " + std::to_string(1 + rng() % 100000);
                break;
            default:
                go = "go wtime " + std::to_string(100 + rng() % 2000) + " btime 2000";
                break;
        }
        send_line(engine, go);
        pause_ms(int(rng() % 60));
        send_line(engine, "stop");
        SCOPED_TRACE(go + ", threads " + std::to_string(threads) + ", " + fen);
        Lines seen;
        ASSERT_TRUE(wait_for_line(engine, "bestmove", &seen, 10000));
        std::string move = best_move_of(seen);
        EXPECT_TRUE(legal_in(fen, move)) << move;
        // A stop that came after the answer is dropped by the command
        // loop; make sure it has been read before the next search.
        send_line(engine, "isready");
        ASSERT_TRUE(wait_for_line(engine, "readyok", nullptr, 10000));
    }
    send_line(engine, "quit");
    EXPECT_EQ(wait_exit(engine, 10000), 0) << engine.errors;
}

// One request makes every active thread print its line once, in thread
// order; every line starts with a legal root move.
TEST(ParallelProtocol, EveryThreadShowsItsCurrentLine) {
    EngineProcess engine;
    start_with_threads(engine, 3);
    send_line(engine, "setoption name UCI_ShowCurrLine value true");
    send_line(engine, "setoption name Minimum Split Depth value 4");
    const std::string fen = BenchmarkPositions[0];
    bool shown[4] = {};
    // A helper shows its line only when a request finds it working at a
    // split point, and thread 1 passes the request on while it waits for
    // the others at the root; on a crowded machine one search may not see
    // both, so a few are allowed.
    for (int search = 0; search < 4 && !(shown[1] && (shown[2] || shown[3])); search++) {
        send_line(engine, "ucinewgame");
        send_line(engine, "position fen " + fen);
        send_line(engine, "go movetime 3500");
        Lines seen;
        ASSERT_TRUE(wait_for_line(engine, "bestmove", &seen));
        int last_thread = 0;
        for (const std::string &line : seen) {
            if (starts_with(line, "info nodes ")) last_thread = 0;
            if (!starts_with(line, "info currline ")) continue;
            std::istringstream words(line.substr(14));
            int thread = 0;
            std::string move;
            words >> thread >> move;
            ASSERT_GE(thread, 1) << line;
            ASSERT_LE(thread, 3) << line;
            EXPECT_GT(thread, last_thread) << line;
            last_thread = thread;
            shown[thread] = true;
            EXPECT_TRUE(legal_in(fen, move)) << line;
        }
    }
    EXPECT_TRUE(shown[1]) << "thread 1 never showed its line";
    EXPECT_TRUE(shown[2] || shown[3]) << "no helper ever showed its line";
    send_line(engine, "quit");
    EXPECT_EQ(wait_exit(engine, 10000), 0) << engine.errors;
}

}  // namespace
