#include "uci/console_host.h"

#include <string>

#include "platform/console.h"
#include "search/search.h"
#include "uci/search_log.h"
#include "uci/tokenizer.h"

namespace {

// Long lines reach the search in pieces of this length, each piece read
// as a line of its own, so a huge line never stalls the search.
constexpr size_t SearchLinePiece = 254;

// Commands are words: white space around them does not count.
std::string first_word(const std::string &line) {
    LineTokenizer tokens(line);
    return tokens.next_token();
}

struct ConsoleHost : SearchHost {
    bool input_waiting() override { return ::input_waiting(SearchLinePiece); }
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
    if (!read_line(line, SearchLinePiece)) line = "quit";

    // Only the leading letters count, so "stopping" stops as well.
    std::string word = first_word(line);
    if (word.compare(0, 4, "quit") == 0) return SearchCommand::Quit;
    if (word.compare(0, 4, "stop") == 0) return SearchCommand::Stop;
    if (word.compare(0, 9, "ponderhit") == 0) return SearchCommand::Ponderhit;
    // The protocol allows "isready" at any time, searching or not.
    if (word == "isready") print_line("readyok");
    return SearchCommand::None;
}

bool wait_for_stop_or_ponderhit() {
    std::string line;
    for (;;) {
        if (!read_line(line)) line = "quit";
        std::string word = first_word(line);
        if (word == "quit") return true;
        if (word == "ponderhit" || word == "stop") return false;
        if (word == "isready") print_line("readyok");
    }
}

SearchHost &console_host() { return Console; }
