/*
 * Prints one thread's line through the host, then moves the request flag to a higher-numbered
 * thread, so a request ends after the last active one.
 */
#include "search/current_line.h"

#include <string>

#include "core/notation.h"
#include "search/host.h"
#include "search/thread.h"

void print_current_line(const PlyState *ss, int ply, int thread) {
    if (!Pool.Threads[thread].idle.load(std::memory_order_relaxed))
        show_current_line(ss, ply, thread);
    pass_current_line_request(thread);
}

void pass_current_line_request(int t) {
    Pool.Threads[t].print_current_line_request = false;
    // With four active threads and thread 2 asleep, thread 1 hands over to 3, and 3 to nobody.
    for (int n = t + 1; n < Pool.ActiveThreads; n++) {
        Pool.Threads[n].print_current_line_request = true;
        if (!thread_is_sleeping(n)) return;
        Pool.Threads[n].print_current_line_request = false;
    }
}

void show_current_line(const PlyState *ss, int ply, int thread) {
    std::string line = "info currline " + std::to_string(thread + 1);
    for (int i = 0; i < ply; i++) line += " " + move_to_uci(ss[i].current_move);
    Host->print_line(line);
}
