// What every node of the tree and quiescence searches does first: the
// stop tests, and the count of the node with its look at the input and
// the clock.
#pragma once

#include "search/search_state.h"

// Node-entry test: the whole search or this thread's work was stopped.
bool node_must_stop(int thread);
// The move-loop test: this thread's work (or an enclosing split point's)
// was stopped.
bool thread_must_leave_loop(int thread);

// Counts the node, lets the clock tick (search/time_control.h), and
// clears the records the node and its grandchildren start from; a thread
// holding the current-line token prints its line.
void init_node(PlyState *ss, int ply, int thread);
