/*
 * Runs searches in-process for the tests by giving think a host whose input is a queue and whose
 * output is a list. A test may feed input lines first; think_lines then empties the output list,
 * sets weights and threads, runs think to its end and hands back the printed lines, which
 * last_score and best_move_text take apart. One host serves all tests, so unread input stays
 * queued for the next search until it is drained.
 */
#include "search_test_support.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <sstream>

#include "eval/eval_params.h"
#include "movegen/history.h"
#include "platform/clock.h"
#include "search/correction.h"
#include "search/search.h"
#include "search/split_point.h"
#include "search/thread.h"
#include "search/tt.h"

TestSearchSettings TestSettings;

namespace {

// Input comes from a queue the test fills, output goes to a list.
class ScriptedHost : public SearchHost {
public:
    void feed(const std::string &line) {
        std::lock_guard<std::mutex> guard(lock_);
        input_.push_back(line);
        arrived_.notify_all();
    }
    void drain() {
        std::lock_guard<std::mutex> guard(lock_);
        input_.clear();
    }
    // Swapping with an empty list both returns the lines and clears the store, so no line is
    // handed out twice.
    std::vector<std::string> take_lines() {
        std::lock_guard<std::mutex> guard(lock_);
        std::vector<std::string> lines;
        lines.swap(lines_);
        return lines;
    }

    bool input_waiting() override {
        std::lock_guard<std::mutex> guard(lock_);
        return !input_.empty();
    }
    SearchCommand read_input() override {
        std::unique_lock<std::mutex> guard(lock_);
        return command(next_line(guard));
    }
    // Blocks until a known command arrives; other lines are consumed and skipped. Returns true for
    // "quit" alone, so "stop" and "ponderhit" both give false. If a test reaches this wait with
    // nothing queued and no other thread feeding, it hangs.
    bool wait_for_stop_or_ponderhit() override {
        std::unique_lock<std::mutex> guard(lock_);
        for (;;) {
            SearchCommand c = command(next_line(guard));
            if (c != SearchCommand::None) return c == SearchCommand::Quit;
        }
    }
    void print_line(const std::string &line) override {
        std::lock_guard<std::mutex> guard(lock_);
        lines_.push_back(line);
    }
    void log_best_line(const Position &, int, int, uint64_t, Value, const Move *) override {}
    void log_answer(const Position &, Move, Move) override {}

private:
    // The caller must already hold lock_ through guard. The wait releases it while sleeping, which
    // lets feed add a line, and the predicate covers both spurious wakeups and input queued
    // beforehand.
    std::string next_line(std::unique_lock<std::mutex> &guard) {
        arrived_.wait(guard, [this] { return !input_.empty(); });
        std::string line = input_.front();
        input_.pop_front();
        return line;
    }
    static SearchCommand command(const std::string &line) {
        if (line == "stop") return SearchCommand::Stop;
        if (line == "quit") return SearchCommand::Quit;
        if (line == "ponderhit") return SearchCommand::Ponderhit;
        return SearchCommand::None;
    }

    std::mutex lock_;
    std::condition_variable arrived_;
    std::deque<std::string> input_;
    std::vector<std::string> lines_;
};

ScriptedHost TestHost;

}  // namespace

void feed_search_input(const std::string &line) { TestHost.feed(line); }

void drain_search_input() { TestHost.drain(); }

std::vector<std::string> think_lines(const Position &pos, const SearchLimits &limits,
                                     SearchResult *result) {
    // Drops output left by an earlier search, so the result holds only this one's lines.
    TestHost.take_lines();
    Position copy = pos;
    // One thread unless a test asks for more: node counts and lines are
    // then the same from run to run.
    set_eval_weights(EvalWeights{}, copy.side_to_move);
    set_search_threads(TestSettings.threads);
    SearchResult r = think(copy, limits, TestSettings.params, TestHost);
    if (result) *result = r;
    return TestHost.take_lines();
}

// Later matches overwrite earlier ones. In "info depth 3 score cp 12 nodes 90" the text after the
// seven characters of " score " yields "cp 12"; with no such line the result is empty.
std::string last_score(const std::vector<std::string> &lines) {
    std::string score;
    for (const std::string &line : lines) {
        size_t at = line.find(" score ");
        if (at == std::string::npos) continue;
        std::istringstream words(line.substr(at + 7));
        std::string kind, number;
        words >> kind >> number;
        score = kind + " " + number;
    }
    return score;
}

// Gives the first word after "bestmove ", or an empty string when no answer was printed, which
// differs from the printed answer "(none)".
std::string best_move_text(const std::vector<std::string> &lines) {
    for (const std::string &line : lines)
        if (line.rfind("bestmove ", 0) == 0) {
            std::istringstream words(line.substr(9));
            std::string move;
            words >> move;
            return move;
        }
    return "";
}

void reset_search_memory() {
    tt_clear();
    clear_history();
    clear_game_history();
    clear_correction_history();
}

void start_node_search() {
    Signals.AbortSearch = false;
    Signals.NoTimeManagement = true;
    Pool.Threads[0].stop = false;
    // A move time can stop a search even when NoTimeManagement is set, so it must be zeroed along
    // with the node limit.
    Control.MaxNodes = Control.MoveTime = 0;
    Control.SearchStartTime = current_time();
    Control.LastPollTime = 0;
}
