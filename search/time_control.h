// The clock and the input of one search: how much of the clock a move may
// use, the rules that end the search by time and by nodes, and the poll
// that reads the input meanwhile. Node entry reaches them through
// clock_tick alone.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "search/host.h"
#include "search/search_state.h"
#include "search/thread.h"

struct TimePlan {
    int target;
    int maximum;
};

// Planned and hard time for one move from the clock (time, increment,
// moves to go), never more than the clock holds. A clock with an
// increment and no moves to go plans the increment and the clock over
// increment_moves.
TimePlan allocate_time(int time, int increment, int moves_to_go, bool pondering_enabled,
                       int increment_moves = 30);

// Clock arithmetic runs in long long; the results are clamped back.
inline int clamp_to_int(long long v) {
    return int(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v)));
}

// Milliseconds since the search started.
int elapsed_time();
uint64_t total_nodes();
uint64_t nodes_per_second();
// The "info nodes ... hashfull" line.
std::string node_summary();
// The time planned for this move, with what an unstable best move earned.
long long time_budget();
// The clock rules shared by the poll and "ponderhit": past the hard limit,
// past the plan while still on the first root move, or far past it while
// nothing at the root is in doubt.
bool time_is_up(int elapsed);
// How many nodes thread 0 counts between two polls, for this search's
// limits.
int nodes_between_polls();

// Input, the node count line and the clock.
void poll();
// Every thread between polls: the clock rules (thread 0 all of them and
// the poll itself when the nodes come too slowly to call it in time, the
// others the hard ones) and the node limit; sets when to look again.
void check_clock(int thread);
// The hard clock limits alone, for helper threads: while thread 0 waits
// at a split point it counts no nodes and does not poll.
void check_hard_time_limits();
// What a line of input read during the search does to it.
void apply_search_command(SearchCommand command);
// "ponderhit" received during the search.
void on_ponderhit();

// The most nodes a thread counts between two looks at the clock.
constexpr uint64_t ClockCheckNodes = 1024;
// A node of thread's, at its entry: thread 0 polls every
// NodesBetweenPolls nodes, and every thread looks at the clock at least
// every ClockCheckNodes nodes.
inline void clock_tick(int thread) {
    if (thread == 0 && ++Control.NodesSincePoll >= Control.NodesBetweenPolls) {
        poll();
        Control.NodesSincePoll = 0;
    } else if (--Pool.Threads[thread].nodes_to_clock_check <= 0) {
        check_clock(thread);
    }
}
