// Fixed-depth, one-thread search of the fifteen benchmark positions; the
// total node count is the search's signature, quoted with every change
// to the search or the evaluation. Usage: bench-signature [depth]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/position.h"
#include "platform/clock.h"
#include "search/search.h"
#include "search/thread.h"
#include "search/tt.h"
#include "uci/bench.h"
#include "uci/options.h"
#include "uci/uci.h"

namespace {

constexpr int DefaultDepth = 12;

// The search polls standard input; an open, silent pipe keeps a closed
// or interactive terminal from stopping it.
void quiet_standard_input() {
    int fds[2];
    if (pipe(fds) == 0) dup2(fds[0], 0);
}

}  // namespace

int main(int argc, char *argv[]) {
    int depth = argc > 1 ? std::atoi(argv[1]) : DefaultDepth;
    if (depth < 1) depth = DefaultDepth;
    quiet_standard_input();
    init_engine_tables();
    init_threads();
    warm_up_random();
    set_option_value("OwnBook", "false");
    set_option_value("Threads", "1");
    set_option_value("Hash", "32");

    // The search's own output is not wanted here.
    int console = dup(1);
    FILE *out = fdopen(console, "w");
    FILE *null_output = std::fopen("/dev/null", "w");
    if (null_output) dup2(fileno(null_output), 1);

    uint64_t signature = 0;
    int start = current_time();
    const Move no_moves[1] = {MoveNone};
    for (int i = 0; i < 15; i++) {
        // Every position starts from an empty table, so each count stands
        // on its own.
        tt_clear();
        Position pos;
        set_from_fen(pos, BenchmarkPositions[i]);
        think(pos, false, false, 0, 0, 0, depth, 0, 0, no_moves);
        uint64_t nodes = total_nodes();
        signature += nodes;
        std::fprintf(out, "position %2d: %llu nodes\n", i + 1, (unsigned long long)nodes);
    }
    int elapsed = current_time() - start;
    std::fprintf(out, "depth %d, %d ms, %llu nodes/second\n", depth, elapsed,
                 elapsed > 0 ? (unsigned long long)(signature * 1000 / uint64_t(elapsed)) : 0ULL);
    std::fprintf(out, "signature %llu\n", (unsigned long long)signature);
    std::fclose(out);
    return 0;
}
