#include "uci/console_host.h"

#include <string>

#include "platform/console.h"
#include "search/search.h"
#include "uci/search_log.h"
#include "uci/tokenizer.h"

namespace {

// The protocol allows "isready" at any time, searching or not.
bool is_ready_request(const std::string &line) {
    LineTokenizer tokens(line);
    return tokens.next_token() == "isready";
}

struct ConsoleHost : SearchHost {
    bool input_waiting() override { return ::input_waiting(); }
    SearchCommand read_input() override { return read_search_input(); }
    bool wait_for_stop_or_ponderhit() override { return ::wait_for_stop_or_ponderhit(); }
    void print_line(const std::string &line) override { ::print_line(line); }
    void log_best_line(const Position &root, int iteration, int elapsed_ms, uint64_t nodes,
                       Value value, const Move *pv) override {
        // The line is written in SAN, which costs a move generation per
        // move: only when someone reads it.
        if (search_log_is_open())
            log_line(format_log_line(root, iteration, elapsed_ms, nodes, value, pv));
    }
    void log_answer(const Position &root, Move best, Move ponder) override {
        log_search_end(root, best, ponder);
    }
};

ConsoleHost Console;

}  // namespace

SearchCommand read_search_input() {
    std::string line;
    // Long lines come in pieces, each piece read as a line of its own.
    if (!read_line(line, 254)) line = "quit";

    // Only the leading letters count, so "stopping" stops as well.
    if (line.compare(0, 4, "quit") == 0) return SearchCommand::Quit;
    if (line.compare(0, 4, "stop") == 0) return SearchCommand::Stop;
    if (line.compare(0, 9, "ponderhit") == 0) return SearchCommand::Ponderhit;
    if (is_ready_request(line)) print_line("readyok");
    return SearchCommand::None;
}

bool wait_for_stop_or_ponderhit() {
    std::string line;
    for (;;) {
        if (!read_line(line)) line = "quit";
        if (line == "quit") return true;
        if (line == "ponderhit" || line == "stop") return false;
        if (is_ready_request(line)) print_line("readyok");
    }
}

SearchHost &console_host() { return Console; }
