#include <alloca.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "search/split_point.h"
#include "search/thread.h"
#include "uci/bench.h"
#include "uci/commands.h"
#include "uci/options.h"
#include "uci/search_setup.h"
#include "uci/uci.h"

namespace {

// Under an address-space limit the tables and the helper threads could
// take every byte and leave the stack no room to grow when the search
// goes deep (a deep search uses a few hundred kilobytes): the stack is
// grown to this before anything else is allocated.
constexpr size_t ClaimedStackBytes = size_t(2) << 20;

__attribute__((noinline)) void claim_stack() {
    size_t bytes = ClaimedStackBytes;
    rlimit limit;
    if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        bytes = std::min<size_t>(bytes, size_t(limit.rlim_cur) / 2);
    volatile char *block = static_cast<volatile char *>(alloca(bytes));
    for (size_t i = 0; i < bytes; i += 4096) block[i] = 0;
}

}  // namespace

int main(int argc, char *argv[]) {
    claim_stack();
    // Protocol lines go straight to the file descriptors; no stream may
    // hold back a byte the GUI or the input polling should see.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    // A GUI that closes our output must not kill us before we read its
    // end of input and quit in order.
    std::signal(SIGPIPE, SIG_IGN);

    init_engine_tables();
    init_threads();
    limit_threads_option(available_search_threads());
    // The default table is had now, before the GUI's first clock runs.
    prepare_search_tables();
    warm_up_random();

    if (argc > 1 && std::strcmp(argv[1], "bench") == 0) {
        if (argc == 2)
            signature_bench();
        else if (argc == 4)
            benchmark(argv[2], argv[3]);
        else
            print_line("Usage: vorpelt bench <hash> <threads>");
        quit_engine();
    }

    print_line(engine_name() + ".  UCI chess engine by Zelbrand.");
    reset_root_position();

    std::string line;
    for (;;) {
        if (!read_line(line)) line = "quit";
        if (!handle_command(line)) quit_engine();
    }
}
