// Search threads: thread 0 runs the driver; helper threads join nodes
// that offer themselves as split points.
//
// For now the engine searches on thread 0 alone: no helper is created,
// no node ever splits, and a "Threads" value above 1 searches with one
// thread. The node procedures already make every call the parallel
// search needs, so adding it changes none of them.
#pragma once

#include "core/position.h"

struct MoveSelector;
struct PlyState;

void init_threads();
void stop_threads();
void wake_sleeping_threads();
// Number of threads that can actually search (the upper clamp of
// "Threads").
int available_search_threads();

// True when thread t must abandon its work; walk also looks at the
// enclosing split points.
bool thread_should_stop(int t, bool walk);
bool idle_thread_exists(int master);
// Offers the node's remaining moves to idle threads. On success the
// node's alpha, beta and best value hold the split point's results and
// the node leaves its move loop.
bool split(const Position &pos, PlyState *ss, int ply, Value &alpha, Value &beta, Value &best_value,
           Depth depth, int &move_count, MoveSelector &selector, Bitboard check_candidates,
           int master, bool pv_node);
