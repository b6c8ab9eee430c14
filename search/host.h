// What the search needs from the program around it: the input that
// arrives while it runs, the waits of "go ponder" and "go infinite", its
// output lines and the search log. uci/ implements it over the console;
// tests script it. The search calls it when it polls (every
// NodesBetweenPolls nodes) and when it reports, never at node entry.
#pragma once

#include <cstdint>
#include <string>

#include "core/position.h"

// What one line of input asks of a running search.
enum class SearchCommand { None, Stop, Quit, Ponderhit };

class SearchHost {
public:
    virtual ~SearchHost() = default;
    // Whether a line (or the end of input) is waiting; never blocks.
    virtual bool input_waiting() = 0;
    // Reads one line and says what it asks; answers "isready" itself.
    virtual SearchCommand read_input() = 0;
    // Blocks until "stop" or "ponderhit"; true when "quit" came first.
    virtual bool wait_for_stop_or_ponderhit() = 0;
    // One line of protocol output; any search thread may call it.
    virtual void print_line(const std::string &line) = 0;
    // A new best line at the root, and the answer, for the search log.
    virtual void log_best_line(const Position &root, int iteration, int elapsed_ms, uint64_t nodes,
                               Value value, const Move *pv) = 0;
    virtual void log_answer(const Position &root, Move best, Move ponder) = 0;
};

// Takes no input and drops the output: the host between searches, and of
// searches nobody watches.
struct SilentHost : SearchHost {
    bool input_waiting() override { return false; }
    SearchCommand read_input() override { return SearchCommand::None; }
    bool wait_for_stop_or_ponderhit() override { return false; }
    void print_line(const std::string &) override {}
    void log_best_line(const Position &, int, int, uint64_t, Value, const Move *) override {}
    void log_answer(const Position &, Move, Move) override {}
};
