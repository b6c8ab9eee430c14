#include "search/search_state.h"

#include <string>

#include "core/notation.h"
#include "search/host.h"
#include "search/search.h"
#include "search/thread.h"

SearchParameters Params;
SearchSignals Signals;
SearchControl Control;

void clear_ply_state(PlyState &s) {
    s.pv[0] = s.pv[1] = MoveNone;
    PlyContext &context = s;
    context = PlyContext{MoveNone, MoveNone, MoveNone, MoveNone, MoveNone, 0};
}

void init_node(PlyState *ss, int ply, int thread) {
    SearchThread &th = Pool.Threads[thread];
    uint64_t nodes = th.nodes.load(std::memory_order_relaxed) + 1;
    th.nodes.store(nodes, std::memory_order_relaxed);
    if (thread == 0 && ++Control.NodesSincePoll >= Control.NodesBetweenPolls) {
        poll();
        Control.NodesSincePoll = 0;
    } else if (--th.nodes_to_clock_check <= 0) {
        check_clock(thread);
    }
    PlyState &s = ss[ply];
    s.pv[ply] = s.pv[ply + 1] = MoveNone;
    s.current_move = s.threat_move = MoveNone;
    s.reduction = 0;
    // Grandchildren start without killers; the node's own killers carry
    // over from its siblings.
    ss[ply + 2].mate_killer = ss[ply + 2].killer1 = ss[ply + 2].killer2 = MoveNone;
    if (th.print_current_line_request.load(std::memory_order_relaxed))
        print_current_line(ss, ply, thread);
}

void print_current_line(const PlyState *ss, int ply, int thread) {
    if (!Pool.Threads[thread].idle.load(std::memory_order_relaxed))
        show_current_line(ss, ply, thread);
    pass_current_line_request(thread);
}

void pass_current_line_request(int t) {
    Pool.Threads[t].print_current_line_request = false;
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

void update_pv(PlyState *ss, int ply) {
    ss[ply].pv[ply] = ss[ply].current_move;
    int k = ply + 1;
    for (; ss[ply + 1].pv[k] != MoveNone; k++) ss[ply].pv[k] = ss[ply + 1].pv[k];
    ss[ply].pv[k] = MoveNone;
}

void update_killers(PlyState &s, Move m) {
    if (m == s.killer1) return;
    s.killer2 = s.killer1;
    s.killer1 = m;
}
