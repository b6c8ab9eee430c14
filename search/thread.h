// Search threads: thread 0 runs the driver; threads 1..7 are created at
// start-up, sleep between searches and, during a search, spin until a
// node offers them some of its moves as a split point.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/position.h"
#include "platform/sync.h"
#include "search/search_state.h"

struct MoveSelector;
struct SplitPoint;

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

// The search threads and their split points. A thread's row of split
// points is made when the thread is started (they take megabytes: the
// program must start where memory is short), so rows exist only for the
// threads that can search.
struct ThreadPool {
    SearchThread Threads[MaxThreads];
    // Read at every node; written only between searches.
    alignas(64) std::atomic<int> ActiveThreads{1};
    SplitPoint *SplitPoints[MaxThreads] = {};  // MaxActiveSplitPoints each
};
extern ThreadPool Pool;

inline uint64_t thread_nodes(int t) {
    return Pool.Threads[t].nodes.load(std::memory_order_relaxed);
}

// Starts the helper threads. One that the system will not start (no
// memory, a process limit) is reported in an "info string" and the
// search does with those started before it.
void init_threads();
// Ends the helper threads; returns once every one has left its idle loop.
void stop_threads();
void wake_sleeping_threads();
// Number of threads that can search (the upper clamp of "Threads"):
// thread 0 and the helpers that init_threads started.
int available_search_threads();
// For tests: from the next init_threads on, the start of helper
// first_failing and of every one after it fails as when the system
// refuses a thread (0: none fails).
void fail_helper_starts_from(int first_failing);
// The number of threads the next searches use, clamped to 1 and the
// available ones; a change rebuilds the per-thread evaluation tables.
void set_search_threads(int requested);

// Helpers live here; a master waits here at its own split point
// (wait_sp) until every thread working there is done.
void idle_loop(int t, SplitPoint *wait_sp);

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
bool thread_is_available(int slave, int master);
bool idle_thread_exists(int master);
// True while helper t is blocked on its wake-up event.
bool thread_is_sleeping(int t);
// Hands the request to print the current line on from thread t to the
// next active thread; sleeping threads have no line and pass it on.
void pass_current_line_request(int t);

// Offers the node's remaining moves to idle threads. On success the
// node's alpha, beta and best value hold the split point's results and
// the node leaves its move loop.
bool split(const Position &pos, PlyState *ss, int ply, Value &alpha, Value &beta, Value &best_value,
           Depth depth, int &move_count, MoveSelector &selector, Bitboard check_candidates,
           int master, NodeKind kind);
// The same for the root's moves from index root.next on; alpha is the
// root's so far. On success alpha holds the best value found.
bool split_root(const Position &pos, PlyState *ss, Value &alpha, Depth depth,
                Bitboard check_candidates, RootShare &root);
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
