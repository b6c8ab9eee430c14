#include "search/search_state.h"

SearchParameters Params;
SearchSignals Signals;
SearchControl Control;

void clear_ply_state(PlyState &s) {
    for (Move &m : s.pv) m = MoveNone;
    s.excluded_move = MoveNone;
    PlyContext &context = s;
    context = PlyContext{MoveNone, MoveNone, MoveNone, MoveNone, MoveNone, 0, Empty, ValueNone};
}

void update_pv(PlyState *ss, int ply) {
    ss[ply].pv[ply] = ss[ply].current_move;
    int k = ply + 1;
    // A child stopped before its entry leaves an old line; never copy
    // past the end.
    for (; k < PlyStackSize - 1 && ss[ply + 1].pv[k] != MoveNone; k++)
        ss[ply].pv[k] = ss[ply + 1].pv[k];
    ss[ply].pv[k] = MoveNone;
}

void update_killers(PlyState &s, Move m) {
    // Without this return a repeated killer would fill both slots and push out the second move.
    if (m == s.killer1) return;
    s.killer2 = s.killer1;
    s.killer1 = m;
}
