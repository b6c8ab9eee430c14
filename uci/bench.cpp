/*
 * Runs the engine over the fixed benchmark positions in two ways. The timed run takes hash size
 * and thread count as text, searches for a minute per position through the console host and turns
 * the search log on. The signature run searches to a given depth on one thread and adds up the
 * node counts, from which a speed is then printed. Both set the engine's global options first and
 * leave them changed.
 */
#include "uci/bench.h"

#include <cstdlib>

#include "movegen/history.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "search/correction.h"
#include "search/host.h"
#include "search/search.h"
#include "search/tt.h"
#include "uci/console_host.h"
#include "uci/options.h"
#include "uci/search_setup.h"
#include "uci/tokenizer.h"
#include "uci/uci.h"

namespace {

[[noreturn]] void argument_error(const std::string &message) {
    print_error(message);
    // The search threads already run: leave without static destructors.
    std::_Exit(1);
}

}  // namespace

void benchmark(const std::string &hash_text, const std::string &threads_text) {
    int hash = parse_int(hash_text);
    if (hash < 4 || hash > 1024) argument_error("The hash table size must be between 4 and 1024");
    int threads = parse_int(threads_text);
    if (threads < 1 || threads > 8)
        argument_error("The number of threads must be between 1 and " + std::to_string(8));

    set_option_value("Hash", hash_text);
    set_option_value("Threads", threads_text);
    set_option_value("OwnBook", "false");
    set_option_value("Use Search Log", "true");
    set_option_value("Search Log Filename", "bench.txt");

    SearchLimits limits;
    // The same pair "go movetime" sets: infinite keeps time allocation and the book out, move_time
    // is the limit in milliseconds.
    limits.infinite = true;
    limits.move_time = 60000;
    for (const char *fen : BenchmarkPositions) {
        Position pos{};
        if (!set_from_fen(pos, fen)) continue;
        // The console host reads standard input during the search, so a "quit" there ends the
        // whole run.
        if (run_search(pos, limits, console_host()) == SearchResult::QuitRequested) quit_engine();
    }
}

SignatureResult signature_search(int depth, bool classic, FILE *out) {
    set_option_value("OwnBook", "false");
    // Several threads would make the node count depend on their timing.
    set_option_value("Threads", "1");
    set_option_value("Hash", "32");
    if (classic) set_classic_search_options();

    // No input reaches the searches and their own output is not wanted.
    SilentHost host;
    SignatureResult result;
    int start = current_time();
    SearchLimits limits;
    limits.depth = depth;
    for (int i = 0; i < 15; i++) {
        // Every position starts from an empty table, so each count stands
        // on its own.
        tt_clear();
        clear_game_history();
        clear_correction_history();
        Position pos;
        set_from_fen(pos, BenchmarkPositions[i]);
        run_search(pos, limits, host);
        uint64_t nodes = total_nodes();
        result.nodes += nodes;
        std::fprintf(out, "position %2d: %llu nodes\n", i + 1, (unsigned long long)nodes);
    }
    result.milliseconds = current_time() - start;
    return result;
}

void signature_bench() {
    SignatureResult r = signature_search(SignatureDepth, false, stdout);
    // Multiplying first keeps precision: 3000 nodes in 1500 ms give 3000000 / 1500 = 2000. A time
    // of 0 ms reports 0 instead of dividing by zero.
    uint64_t speed = r.milliseconds > 0 ? r.nodes * 1000 / uint64_t(r.milliseconds) : 0;
    std::printf("Total time (ms): %d\nNodes searched: %llu\nNodes/second: %llu\n", r.milliseconds,
                (unsigned long long)r.nodes, (unsigned long long)speed);
    std::fflush(stdout);
}
