// Split points: a node whose remaining moves its master shares with idle
// threads, opened by split (split_root at the root), joined by idle
// threads with room, left by each thread when it is done, stopped by a
// cut-off. They are the work of the thread pool (search/thread.h): each
// carries the function its threads run there.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/position.h"
#include "platform/sync.h"
#include "search/search_state.h"
#include "search/thread.h"

struct MoveSelector;

// The root's later moves shared among the threads: each takes the next
// move number and hands the move to search_move, which records what it
// found under the split point's lock. There the split point keeps only
// alpha; best value and move count belong to the nodes below.
struct RootShare {
    int next;   // the next move to hand out, under the lock
    int count;  // moves at the root
    // Re-searches of a fail-high in progress, under the lock.
    int fail_highs;
    void (*search_move)(SplitPoint *sp, Position &pos, PlyState *ss, int index, int thread);
};

// A node whose remaining moves are shared among several threads. Thread t
// owns row t of the pool and uses it as a stack (entry active_split_points
// is the next free one), so split points nest as deep as the search does.
// The master's selector hands out the moves under the lock; each thread
// searches them on its own copy of the position and its own PlyState stack
// (records 0..ply+2 copied from the master's, so the children start with
// the node's killers). Each thread makes its copies itself when it starts
// there, from the master's position and stack, which stay as they are
// while the split point lives. Fields read without the lock are atomic;
// alpha and best_value only grow, so a stale read merely widens a window.
struct alignas(64) SplitPoint {
    // Read at every node below the split point (the stop test walks the
    // parent chain), so kept apart from what changes under the lock.
    SplitPoint *parent;  // the split point the master worked for when it split
    std::atomic<bool> stop_request;
    // What its threads run there: the move loop of its kind.
    void (*run)(SplitPoint *sp, int thread);
    int ply;
    Depth depth;
    Value beta;
    NodeKind kind;
    int master;
    Bitboard discovered_check_candidates;
    MoveSelector *move_selector;  // below the root
    RootShare *root;              // at the root
    PlyState *parent_ply_states;  // the master's own stack: the line goes back there
    const Position *position;     // the master's position at the node
    // Written whenever a thread joins or leaves: off the line above.
    alignas(64) std::atomic<bool> slaves[MaxThreads];
    PlyState ply_states[MaxThreads][PlyStackSize];
    // Written by every thread working here, under the lock.
    alignas(64) Lock lock;
    std::atomic<Value> alpha;  // beta - 1 at a non-PV node
    std::atomic<Value> best_value;
    std::atomic<int> move_count;  // moves taken at the node, the master's before the split too
    std::atomic<int> cpus;        // threads still working here, the master included
};

// Starts the thread pool with the split points as its work. One helper
// that the system will not start (no memory, a process limit) is reported
// in an "info string" and the search does with those started before it.
void init_threads();
// The number of threads the next searches use, clamped to 1 and the
// available ones; a change rebuilds the per-thread evaluation tables.
void set_search_threads(int requested);

// A cut-off at a split point stops the threads working there by their
// flags. With two threads that is enough: every thread below a split
// point works at it itself, as master or helper (a master waiting at its
// own split point helps only its helper). From three threads on, a thread
// can help at a split point nested under one it has no part in, and only
// a walk up its chain of split points finds that one's stop.
inline bool stops_need_the_chain() { return Pool.ActiveThreads > 2; }
// Thread t must abandon its work: its own flag, or with more than two
// threads a stopped split point on its chain.
bool thread_stopped(int t);
// A split point on thread t's chain (the one it works at and those
// enclosing it) was stopped; sets t's flag when so.
bool split_chain_stopped(int t);

// Offers the node's remaining moves to idle threads, which search them
// with the node kind's move loop (search/tree.h gives it). On success the
// node's alpha, beta and best value hold the split point's results and
// the node leaves its move loop.
bool split(const Position &pos, PlyState *ss, int ply, Value &alpha, Value &beta, Value &best_value,
           Depth depth, int &move_count, MoveSelector &selector, Bitboard check_candidates,
           int master, NodeKind kind, void (*loop)(SplitPoint *sp, int thread));
// The same for the root's moves from index root.next on; alpha is the
// root's so far. On success alpha holds the best value found.
bool split_root(const Position &pos, PlyState *ss, Value &alpha, Depth depth,
                Bitboard check_candidates, RootShare &root);
// The shared root's loop: each thread takes the next root move and hands
// it to the root's search_move.
void sp_search_root(SplitPoint *sp, int t);

// What a thread does at a split point, around its share of the moves
// (the move loops of split points are in search/tree.cpp): its own copies
// of the node's position and stack when it starts, returning the stack;
PlyState *enter_split_point(SplitPoint *sp, int t, Position &pos);
// the next move and its number at the node, under one taking of the lock
// (MoveNone when none is left);
Move next_split_move(SplitPoint *sp, int &move_count);
// a cut-off it found, which stops the split point and everything below;
void cut_off_split_point(SplitPoint *sp, int t);
// its leaving, when it is done there.
void leave_split_point(SplitPoint *sp, int t);
// Writes the line found at a split point into the thread's copy and the
// master's stack.
void sp_update_pv(PlyState *parent_ss, PlyState *ss, int ply);

// What the parallel search did since the last reset, for tests and the
// benchmark.
struct SplitStats {
    uint64_t splits;
    uint64_t root_splits;     // of them, roots whose later moves were shared
    uint64_t joins;           // idle threads that joined a split point after it was made
    uint64_t helper_cutoffs;  // cut-offs at a split point found by a thread other than its master
    int most_threads_at_a_split;
    int most_split_points_of_a_thread;
};
SplitStats split_stats();
void reset_split_stats();
