#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "search/thread.h"
#include "uci/bench.h"
#include "uci/search_setup.h"
#include "uci/uci.h"

int main(int argc, char *argv[]) {
    // Protocol lines go straight to the file descriptors; no stream may
    // hold back a byte the GUI or the input polling should see.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    // A GUI that closes our output must not kill us before we read its
    // end of input and quit in order.
    std::signal(SIGPIPE, SIG_IGN);

    init_engine_tables();
    init_threads();
    // The default table is had now, before the GUI's first clock runs.
    prepare_hash_table();
    warm_up_random();

    if (argc > 1 && std::strcmp(argv[1], "bench") == 0) {
        if (argc == 4)
            benchmark(argv[2], argv[3]);
        else
            print_line("Usage: vorpelt bench <hash> <threads>");
        quit_engine();
    }

    print_line(engine_name() + ".  UCI chess engine by Zelbrand.");
    set_from_fen(RootPosition, StartFen);

    std::string line;
    for (;;) {
        if (!read_line(line)) line = "quit";
        if (!handle_command(line)) quit_engine();
    }
}
