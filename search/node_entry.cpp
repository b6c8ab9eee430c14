/*
 * Gives the searches their stop tests and their per-node bookkeeping. qsearch asks node_must_stop
 * before init_node, so a node refused there is neither counted nor cleared.
 */
#include "search/node_entry.h"

#include "search/current_line.h"
#include "search/split_point.h"
#include "search/thread.h"
#include "search/time_control.h"

namespace {

constexpr std::memory_order Relaxed = std::memory_order_relaxed;

}  // namespace

bool node_must_stop(int thread) {
    return Signals.AbortSearch.load(Relaxed) || Pool.Threads[thread].stop.load(Relaxed) ||
           (stops_need_the_chain() && split_chain_stopped(thread));
}

bool thread_must_leave_loop(int thread) {
    return Pool.Threads[thread].stop.load(Relaxed) ||
           (stops_need_the_chain() && split_chain_stopped(thread));
}

void init_node(PlyState *ss, int ply, int thread) {
    SearchThread &th = Pool.Threads[thread];
    // A separate load and store loses no count only while no other thread adds to this counter.
    uint64_t nodes = th.nodes.load(std::memory_order_relaxed) + 1;
    th.nodes.store(nodes, std::memory_order_relaxed);
    clock_tick(thread);
    PlyState &s = ss[ply];
    // The node's line starts empty; the killer reset below writes ss[ply + 2], so the stack needs
    // two entries past the deepest ply.
    s.pv[ply] = s.pv[ply + 1] = MoveNone;
    s.current_move = s.threat_move = MoveNone;
    s.static_eval = ValueNone;
    s.reduction = 0;
    // Grandchildren start without killers; the node's own killers carry
    // over from its siblings.
    ss[ply + 2].mate_killer = ss[ply + 2].killer1 = ss[ply + 2].killer2 = MoveNone;
    if (th.print_current_line_request.load(std::memory_order_relaxed))
        print_current_line(ss, ply, thread);
}
