#include "uci/search_input.h"

#include <string>

#include "platform/console.h"
#include "search/search.h"
#include "uci/tokenizer.h"
#include "uci/uci.h"

namespace {

// The protocol allows "isready" at any time, searching or not.
bool is_ready_request(const std::string &line) {
    LineTokenizer tokens(line);
    return tokens.next_token() == "isready";
}

}  // namespace

int input_available() { return input_waiting() ? 1 : 0; }

void handle_search_input() {
    std::string line;
    // Long lines come in pieces, each piece read as a line of its own.
    if (!read_line(line, 254)) line = "quit";

    // Only the leading letters count, so "stopping" stops as well.
    if (line.compare(0, 4, "quit") == 0) {
        AbortSearch = true;
        PonderSearch = false;
        QuitRequested = true;
    } else if (line.compare(0, 4, "stop") == 0) {
        AbortSearch = true;
        PonderSearch = false;
    } else if (line.compare(0, 9, "ponderhit") == 0)
        on_ponderhit();
    else if (is_ready_request(line))
        print_line("readyok");
}

void wait_for_stop_or_ponderhit() {
    std::string line;
    for (;;) {
        if (!read_line(line)) line = "quit";
        if (line == "quit") quit_engine();
        if (line == "ponderhit" || line == "stop") return;
        if (is_ready_request(line)) print_line("readyok");
    }
}
