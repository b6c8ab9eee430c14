#include "search/time_control.h"

#include <string>

#include "platform/clock.h"
#include "search/tt.h"

namespace {

constexpr std::memory_order Relaxed = std::memory_order_relaxed;

// Planned time never comes closer to the end of the clock than this:
// room for the last poll interval and the way back through the pipe.
constexpr int ClockSafetyMargin = 50;
constexpr int MinimumPlannedTime = 10;

constexpr int DefaultNodesBetweenPolls = 30000;
// On a short clock the poll comes every this many nodes per millisecond
// of the plan, but not more often than every MinNodesBetweenPolls nodes:
// even at 320 nodes a millisecond it polls ten times within the plan.
constexpr int PollNodesPerMillisecond = 32;
constexpr int MinNodesBetweenPolls = 256;
// A node limit waits for iteration 3, so that the answer is a searched
// move, but only up to this many nodes: normal positions finish iteration
// 2 within a few thousand, crowded ones could take millions.
constexpr uint64_t NodeLimitGrace = 65536;
// However slowly the nodes come (a machine short of memory, a table still
// being paged in), thread 0 reads the input at least this often.
constexpr int MaxMillisecondsBetweenPolls = 20;

bool any_thread_failing_low_at_root() {
    for (int t = 0; t < Pool.ActiveThreads; t++)
        if (Pool.Threads[t].failing_low_at_root.load(Relaxed)) return true;
    return false;
}

// The maximum time and the move time: these hold from the first node.
bool hard_time_limit_passed(int elapsed) {
    return (!Signals.NoTimeManagement.load(Relaxed) && elapsed > Control.MaxSearchTime) ||
           (Control.MoveTime != 0 && elapsed >= Control.MoveTime);
}

// The node count at which a node limit holds: from iteration 3 on, the
// limit itself; before, the limit or the grace, whichever is more.
uint64_t node_limit_now() {
    uint64_t limit = uint64_t(std::max(Control.MaxNodes, 0));
    return Signals.Iteration.load(Relaxed) >= 3 ? limit : std::max(limit, NodeLimitGrace);
}

// The limits as thread 0 applies them. Before a move has been searched
// only the hard ones hold: the maximum time, the move time and the node
// limit's grace.
void apply_limits(int elapsed) {
    if (Signals.PonderSearch.load(Relaxed)) return;
    if (hard_time_limit_passed(elapsed) ||
        (Signals.Iteration.load(Relaxed) >= 2 && !Signals.NoTimeManagement.load(Relaxed) &&
         time_is_up(elapsed)))
        Signals.AbortSearch = true;
    if (Control.MaxNodes != 0 && total_nodes() >= node_limit_now()) Signals.AbortSearch = true;
}

}  // namespace

TimePlan allocate_time(int time, int increment, int moves_to_go, bool pondering_enabled,
                       int increment_moves) {
    long long t = time, inc = increment, target, maximum;
    if (moves_to_go <= 0) {
        if (inc != 0) {
            target = inc + t / std::max(increment_moves, 1);
            maximum = std::max(t / 4, inc - 100);
        } else {
            target = t / 40;
            maximum = t / 8;
        }
    } else if (moves_to_go == 1) {
        target = t / 2;
        maximum = std::min(t / 2, t - 500);
    } else {
        target = t / std::min(moves_to_go, 20);
        maximum = std::min(4 * t / moves_to_go, t / 3);
    }
    if (pondering_enabled) target = std::min(target + target / 4, maximum);
    // A clock too short for the margin keeps half of itself.
    long long cap = t > ClockSafetyMargin + MinimumPlannedTime
                        ? t - ClockSafetyMargin
                        : std::min<long long>(t / 2, MinimumPlannedTime);
    return {clamp_to_int(std::min(target, cap)), clamp_to_int(std::min(maximum, cap))};
}

int elapsed_time() { return current_time() - Control.SearchStartTime; }

uint64_t total_nodes() {
    uint64_t sum = 0;
    for (int t = 0; t < Pool.ActiveThreads; t++) sum += thread_nodes(t);
    return sum;
}

uint64_t nodes_per_second() {
    int elapsed = elapsed_time();
    return elapsed > 0 ? total_nodes() * 1000 / uint64_t(elapsed) : 0;
}

std::string node_summary() {
    return "info nodes " + std::to_string(total_nodes()) + " nps " +
           std::to_string(nodes_per_second()) + " time " + std::to_string(elapsed_time()) +
           " hashfull " + std::to_string(tt_full());
}

long long time_budget() { return (long long)Control.TargetSearchTime + Control.ExtraSearchTime; }

bool time_is_up(int elapsed) {
    long long budget = time_budget();
    return elapsed > Control.MaxSearchTime ||
           (Signals.RootMoveNumber.load(Relaxed) == 1 && elapsed > budget) ||
           (!Signals.FailHighAtRoot.load(Relaxed) && !any_thread_failing_low_at_root() &&
            !Signals.ScoreDropped.load(Relaxed) && elapsed > 6 * budget);
}

// Every DefaultNodesBetweenPolls nodes, more often on a short clock, and
// every MaxNodes nodes below that.
int nodes_between_polls() {
    long long horizon = LLONG_MAX;
    if (!Signals.NoTimeManagement.load(Relaxed))
        horizon = std::min(Control.TargetSearchTime, Control.MaxSearchTime);
    if (Control.MoveTime != 0) horizon = std::min<long long>(horizon, Control.MoveTime);
    long long nodes = DefaultNodesBetweenPolls;
    if (horizon < DefaultNodesBetweenPolls / PollNodesPerMillisecond)
        nodes = std::max<long long>(horizon * PollNodesPerMillisecond, MinNodesBetweenPolls);
    if (Control.MaxNodes != 0) nodes = std::min<long long>(nodes, Control.MaxNodes);
    if (Control.StrengthLimited)
        nodes = std::min<long long>(nodes, (long long)Control.StrengthNodes / 8 + 1);
    return int(std::max(1LL, nodes));
}

void poll() {
    int elapsed = elapsed_time();
    Control.LastPollTime = elapsed;
    // Every line waiting, up to a "stop" or "quit": what follows those is
    // the command loop's. A closed input reads as "quit", so this ends.
    while (!Signals.AbortSearch.load(Relaxed) && Host->input_waiting())
        apply_search_command(Host->read_input());

    // Once a second, the node count.
    int &last = Control.LastNodeSummary;
    if (elapsed < 1000 || last > elapsed) last = 0;
    if (elapsed >= 1000 && elapsed - last >= 1000) {
        last = elapsed;
        Host->print_line(node_summary());
        if (Params.ShowCurrentLine) Pool.Threads[0].print_current_line_request = true;
    }

    // The strength limit's node cap holds while pondering too (the search
    // then waits for "ponderhit" or "stop"), once an iteration is done.
    int it = Signals.Iteration.load(Relaxed);
    if (Control.StrengthLimited && it >= 3 && !Signals.AbortSearch.load(Relaxed) &&
        total_nodes() >= Control.StrengthNodes) {
        Control.StrengthCapReached = true;
        Signals.AbortSearch = true;
    }

    apply_limits(elapsed);
}

void check_clock(int thread) {
    SearchThread &th = Pool.Threads[thread];
    int64_t next = int64_t(ClockCheckNodes);
    if (!Signals.AbortSearch.load(Relaxed)) {
        if (thread != 0) {
            check_hard_time_limits();
        } else if (int elapsed = elapsed_time();
                   elapsed - Control.LastPollTime >= MaxMillisecondsBetweenPolls) {
            poll();
            Control.NodesSincePoll = 0;
        } else {
            apply_limits(elapsed);
        }
        // A node limit: each thread looks again after its share of the
        // nodes left, so that all of them together pass the limit by a
        // few nodes, not by a poll interval.
        if (Control.MaxNodes != 0 && !Signals.PonderSearch.load(Relaxed)) {
            uint64_t nodes = total_nodes(), limit = node_limit_now();
            if (nodes >= limit)
                Signals.AbortSearch = true;
            else
                next = std::clamp<int64_t>(int64_t((limit - nodes) / uint64_t(Pool.ActiveThreads)),
                                           1, next);
        }
    }
    th.nodes_to_clock_check = next;
}

void check_hard_time_limits() {
    if (Signals.PonderSearch.load(Relaxed) || Signals.AbortSearch.load(Relaxed)) return;
    if (hard_time_limit_passed(elapsed_time())) Signals.AbortSearch = true;
}

void apply_search_command(SearchCommand command) {
    switch (command) {
        case SearchCommand::Quit:
            Signals.QuitRequested = true;
            [[fallthrough]];
        case SearchCommand::Stop:
            Signals.AbortSearch = true;
            Signals.PonderSearch = false;
            break;
        case SearchCommand::Ponderhit:
            on_ponderhit();
            break;
        case SearchCommand::None:
            break;
    }
}

void on_ponderhit() {
    int elapsed = elapsed_time();
    Signals.PonderSearch = false;
    if (Signals.Iteration.load(Relaxed) >= 2 && !Signals.NoTimeManagement.load(Relaxed) &&
        (Signals.StopOnPonderhit.load(Relaxed) || time_is_up(elapsed)))
        Signals.AbortSearch = true;
}
