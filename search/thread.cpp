#include "search/thread.h"

#include "search/search.h"
#include "search/search_state.h"
#include "search/tt.h"

void init_threads() {
    for (int t = 0; t < MaxThreads; t++) {
        SearchThread &th = Threads[t];
        th.split_point = nullptr;
        th.active_split_points = 0;
        th.stop = false;
        th.work_is_waiting = false;
        th.idle = t != 0;
        th.running = false;
    }
    tt_set_size(32);
}

void stop_threads() { AllThreadsShouldExit = true; }

void wake_sleeping_threads() {
    if (ActiveThreads < 2) return;
    for (int t = 1; t < ActiveThreads; t++) {
        Threads[t].idle = true;
        Threads[t].work_is_waiting = false;
    }
}

int available_search_threads() { return 1; }

bool thread_should_stop(int t, bool) { return Threads[t].stop.load(std::memory_order_relaxed); }

bool idle_thread_exists(int) { return false; }

bool split(const Position &, PlyState *, int, Value &, Value &, Value &, Depth, int &,
           MoveSelector &, Bitboard, int, bool) {
    return false;
}
