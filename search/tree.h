// The node procedures of the tree search. Depths are in half-plies,
// values from the side to move's point of view, all fail-soft.
#pragma once

#include "core/position.h"
#include "search/search_state.h"

// Open-window search of a node on the principal variation.
Value search_pv(Position &pos, PlyState *ss, Value alpha, Value beta, Depth depth, int ply,
                int thread);
// Null-window search with the window (beta - 1, beta).
Value search(Position &pos, PlyState *ss, Value beta, Depth depth, int ply, bool allow_null,
             int thread);
// Captures (and at depth 0 quiet checks) until the position is quiet.
Value qsearch(Position &pos, PlyState *ss, Value alpha, Value beta, Depth depth, int ply,
              int thread);

// Node-entry test: the whole search or this thread's work was stopped.
bool node_must_stop(int thread);
// The move-loop test: this thread's work (or an enclosing split point's)
// was stopped.
bool thread_must_leave_loop(int thread);
