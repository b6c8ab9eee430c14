#include "search/split_point.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "eval/material.h"
#include "movegen/move_selector.h"
#include "search/current_line.h"
#include "search/time_control.h"
#include "search/tt.h"

namespace {

constexpr std::memory_order Relaxed = std::memory_order_relaxed;
constexpr std::memory_order Acquire = std::memory_order_acquire;
constexpr std::memory_order Release = std::memory_order_release;

Lock SplitLock;

// Guarded by SplitLock, except the cut-offs, counted under a split
// point's own lock.
SplitStats Stats;
std::atomic<uint64_t> HelperCutoffs{0};

// The split points of thread t, all free; made once and kept for the
// program's life. False when the memory is not there.
bool make_split_points(int t) {
    if (!Pool.SplitPoints[t])
        Pool.SplitPoints[t] = new (std::nothrow) SplitPoint[MaxActiveSplitPoints];
    if (!Pool.SplitPoints[t]) return false;
    for (int k = 0; k < MaxActiveSplitPoints; k++) {
        SplitPoint &sp = Pool.SplitPoints[t][k];
        sp.parent = nullptr;
        sp.cpus = 0;
        sp.stop_request = false;
        for (auto &slave : sp.slaves) slave = false;
    }
    return true;
}

// The children and grandchildren of the node find its killers in place,
// and the moves of the line are there for "info currline".
void copy_ply_states(PlyState *to, const PlyState *from, int ply) {
    for (int i = 0, end = std::min(ply + 3, PlyStackSize); i < end; i++) {
        PlyContext &context = to[i];
        context = from[i];
    }
}

// Whether the split point still has moves to hand out; the caller holds
// its lock.
bool moves_left(const SplitPoint *sp) {
    return sp->kind == NodeKind::Root ? sp->root->next < sp->root->count
                                      : !sp->move_selector->finished;
}

// An idle thread joins a split point that still has moves to hand out
// instead of waiting for the next split: the one with the most depth
// left (the most work per move) among those it may help, if it is not
// full, stopped or inside a stopped one. A thread waiting at its own
// split point helps only at the newest split point of a thread working
// for it, as at a split. Skipped when the split lock is busy.
bool join_split_point(int t) {
    // A look without the lock first: most of the time no split point
    // exists, or none has room.
    bool room = false;
    for (int m = 0; m < Pool.ActiveThreads && !room; m++) {
        int owned = Pool.Threads[m].active_split_points.load(Relaxed);
        for (int k = 0; k < owned && !room; k++) {
            int cpus = Pool.SplitPoints[m][k].cpus.load(Relaxed);
            room = cpus > 0 && cpus < MaxThreads;
        }
    }
    if (!room || Signals.AbortSearch.load(Relaxed) || !SplitLock.try_lock()) return false;
    SplitPoint *best = nullptr;
    bool waiting_master = Pool.Threads[t].active_split_points.load(Relaxed) > 0;
    for (int m = 0; m < Pool.ActiveThreads; m++) {
        // This also checks that t is still idle: a split may have handed
        // it work since it looked, and joining elsewhere then would leave
        // that split point waiting for it forever.
        if (!thread_is_available(t, m)) continue;
        int owned = Pool.Threads[m].active_split_points.load(Relaxed);
        for (int k = waiting_master ? std::max(owned - 1, 0) : 0; k < owned; k++) {
            SplitPoint *sp = &Pool.SplitPoints[m][k];
            int cpus = sp->cpus.load(Relaxed);
            if (cpus > 0 && cpus < Params.MaxThreadsPerSplitPoint &&
                (!best || sp->depth > best->depth))
                best = sp;
        }
    }
    bool joined = false;
    if (best) {
        std::lock_guard<Lock> guard(best->lock);
        bool stopped = false;
        for (SplitPoint *sp = best; sp; sp = sp->parent)
            stopped = stopped || sp->stop_request.load(Acquire);
        int cpus = best->cpus.load(Relaxed);
        if (!stopped && cpus > 0 && cpus < Params.MaxThreadsPerSplitPoint &&
            !best->slaves[t].load(Relaxed) && moves_left(best)) {
            SearchThread &th = Pool.Threads[t];
            th.split_point = best;
            best->slaves[t].store(true, Relaxed);
            best->cpus.store(cpus + 1, Relaxed);
            th.stop.store(false, Relaxed);
            th.idle.store(false, Relaxed);
            th.work_is_waiting.store(true, Relaxed);
            Stats.joins++;
            Stats.most_threads_at_a_split = std::max(Stats.most_threads_at_a_split, cpus + 1);
            joined = true;
        }
    }
    SplitLock.unlock();
    return joined;
}

}  // namespace

// A thread starting at a split point: its own copies of the node.
PlyState *enter_split_point(SplitPoint *sp, int t, Position &pos) {
    copy_position(pos, *sp->position);
    PlyState *ss = sp->ply_states[t];
    copy_ply_states(ss, sp->parent_ply_states, sp->ply);
    return ss;
}

namespace {

// A cut-off: the split point is finished, and so is everything below it.
// The request goes out before the flags so that a thread that sees its
// flag also finds the request when it walks the chain.
void stop_split_point(SplitPoint *sp, int t) {
    sp->stop_request.store(true, Release);
    for (int i = 0; i < MaxThreads; i++)
        if (i != t && (i == sp->master || sp->slaves[i].load(Relaxed)))
            Pool.Threads[i].stop.store(true, Release);
}

}  // namespace

// A cut-off found by thread t, counted when a helper found it.
void cut_off_split_point(SplitPoint *sp, int t) {
    stop_split_point(sp, t);
    if (t != sp->master) HelperCutoffs.fetch_add(1, Relaxed);
}

// The common end of both split-point searches.
void leave_split_point(SplitPoint *sp, int t) {
    std::lock_guard<Lock> guard(sp->lock);
    if (t == sp->master && thread_stopped(t))
        for (int i = 0; i < MaxThreads; i++)
            if (sp->slaves[i].load(Relaxed)) Pool.Threads[i].stop.store(true, Release);
    sp->slaves[t].store(false, Relaxed);
    // The master reads the line and values this thread left; the last
    // thread out wakes it if it went to sleep waiting.
    int master = sp->master;
    if (sp->cpus.fetch_sub(1) == 1 && master != t) wake_if_sleeping(master);
}

// The next move of the split point and its number at the node, under one
// taking of the lock.
Move next_split_move(SplitPoint *sp, int &move_count) {
    std::lock_guard<Lock> guard(sp->lock);
    MoveSelector &mp = *sp->move_selector;
    if (mp.finished) return MoveNone;
    Move m = mp.next_move();
    if (m == MoveNone) {
        mp.finished = true;
        return MoveNone;
    }
    move_count = sp->move_count.load(Relaxed) + 1;
    sp->move_count.store(move_count, Relaxed);
    return m;
}

bool thread_stopped(int t) {
    if (Pool.Threads[t].stop.load(Acquire)) return true;
    return stops_need_the_chain() && split_chain_stopped(t);
}

bool split_chain_stopped(int t) {
    SearchThread &th = Pool.Threads[t];
    for (SplitPoint *sp = th.split_point; sp; sp = sp->parent)
        if (sp->stop_request.load(Acquire)) {
            th.stop = true;
            return true;
        }
    return false;
}

namespace {

// A free split point of the master, with the idle threads it can get (up
// to MaxThreadsPerSplitPoint) started on it, or null. fill writes what
// the node gives the split point; owned is the master's count before.
template <typename Fill>
SplitPoint *open_split_point(int master, int &owned, Fill fill) {
    SearchThread &mt = Pool.Threads[master];
    SplitLock.lock();
    owned = mt.active_split_points.load(Relaxed);
    if (owned >= MaxActiveSplitPoints || !idle_thread_exists(master)) {
        SplitLock.unlock();
        return nullptr;
    }
    SplitPoint *sp = &Pool.SplitPoints[master][owned];
    mt.active_split_points.store(owned + 1, Relaxed);

    sp->parent = mt.split_point;
    sp->stop_request = false;
    sp->master = master;
    sp->move_selector = nullptr;
    sp->root = nullptr;
    fill(*sp);
    sp->cpus = 1;
    for (auto &s : sp->slaves) s.store(false, Relaxed);
    mt.split_point = sp;

    int threads = Pool.ActiveThreads;
    int cpus = 1;
    for (int i = 0; i < threads && cpus < Params.MaxThreadsPerSplitPoint; i++)
        if (thread_is_available(i, master)) {
            Pool.Threads[i].split_point = sp;
            sp->slaves[i].store(true, Relaxed);
            cpus++;
        }
    sp->cpus.store(cpus, Relaxed);
    Stats.splits++;
    Stats.root_splits += sp->kind == NodeKind::Root;
    Stats.most_threads_at_a_split = std::max(Stats.most_threads_at_a_split, cpus);
    Stats.most_split_points_of_a_thread = std::max(Stats.most_split_points_of_a_thread, owned + 1);

    // Start them. The split point's contents travel with the flag.
    bool helper[MaxThreads] = {};
    for (int i = 0; i < threads; i++)
        if (i == master || sp->slaves[i].load(Relaxed)) {
            SearchThread &th = Pool.Threads[i];
            th.stop.store(false, Relaxed);
            th.idle.store(false, Relaxed);
            th.work_is_waiting.store(true);
            helper[i] = i != master;
        }
    SplitLock.unlock();
    for (int i = 0; i < threads; i++)
        if (helper[i]) wake_if_sleeping(i);
    return sp;
}

// The master works at its split point too, and waits until every helper
// is done; then read takes the results and the master leaves it.
template <typename Read>
void run_split_point(int master, SplitPoint *sp, int owned, Read read) {
    wait_for_workers(master, sp);
    SearchThread &mt = Pool.Threads[master];
    SplitLock.lock();
    read(*sp);
    mt.active_split_points.store(owned, Relaxed);
    mt.stop = false;
    mt.idle = false;
    mt.split_point = sp->parent;
    SplitLock.unlock();
}

}  // namespace

bool split(const Position &pos, PlyState *ss, int ply, Value &alpha, Value &beta, Value &best_value,
           Depth depth, int &move_count, MoveSelector &selector, Bitboard check_candidates,
           int master, NodeKind kind, void (*loop)(SplitPoint *sp, int thread)) {
    int owned;
    SplitPoint *sp = open_split_point(master, owned, [&](SplitPoint &p) {
        p.depth = depth;
        p.ply = ply;
        p.alpha = is_pv(kind) ? alpha : beta - 1;
        p.beta = beta;
        p.kind = kind;
        p.run = loop;
        p.discovered_check_candidates = check_candidates;
        p.best_value = best_value;
        p.move_selector = &selector;
        p.move_count = move_count;
        p.position = &pos;
        p.parent_ply_states = ss;
    });
    if (!sp) return false;
    run_split_point(master, sp, owned, [&](const SplitPoint &p) {
        if (is_pv(kind)) alpha = p.alpha.load(Relaxed);
        beta = p.beta;
        best_value = p.best_value.load(Relaxed);
    });
    return true;
}

bool split_root(const Position &pos, PlyState *ss, Value &alpha, Depth depth,
                Bitboard check_candidates, RootShare &root) {
    int owned;
    SplitPoint *sp = open_split_point(0, owned, [&](SplitPoint &p) {
        p.depth = depth;
        p.ply = 0;
        p.alpha = alpha;
        p.beta = ValueInfinite;
        p.kind = NodeKind::Root;
        p.run = sp_search_root;
        p.discovered_check_candidates = check_candidates;
        p.best_value = alpha;
        p.root = &root;
        p.position = &pos;
        p.parent_ply_states = ss;
    });
    if (!sp) return false;
    run_split_point(0, sp, owned, [&](const SplitPoint &p) { alpha = p.alpha.load(Relaxed); });
    return true;
}

void sp_search_root(SplitPoint *sp, int t) {
    Position pos;
    PlyState *ss = enter_split_point(sp, t, pos);
    RootShare &root = *sp->root;
    while (!thread_stopped(t) && !Signals.AbortSearch.load(Relaxed)) {
        int index;
        {
            std::lock_guard<Lock> guard(sp->lock);
            index = root.next < root.count ? root.next++ : -1;
        }
        if (index < 0) break;
        root.search_move(sp, pos, ss, index, t);
    }
    leave_split_point(sp, t);
}

void sp_update_pv(PlyState *parent_ss, PlyState *ss, int ply) {
    Move *mine = ss[ply].pv, *theirs = parent_ss[ply].pv;
    const Move *below = ss[ply + 1].pv;
    mine[ply] = theirs[ply] = ss[ply].current_move;
    int k = ply + 1;
    for (; k < PlyStackSize - 1 && below[k] != MoveNone; k++) mine[k] = theirs[k] = below[k];
    mine[k] = theirs[k] = MoveNone;
}

SplitStats split_stats() {
    std::lock_guard<Lock> guard(SplitLock);
    SplitStats s = Stats;
    s.helper_cutoffs = HelperCutoffs.load(Relaxed);
    return s;
}

void reset_split_stats() {
    std::lock_guard<Lock> guard(SplitLock);
    Stats = SplitStats{};
    HelperCutoffs = 0;
}

namespace {

void helper_starts(int t) { tt_set_writer(t); }

bool works_at_newest(int t, int owner, int owned) {
    return Pool.SplitPoints[owner][owned - 1].slaves[t].load(Relaxed);
}

void run_split_point_work(SplitPoint *sp, int t) { sp->run(sp, t); }

const std::atomic<int> &split_point_workers(const SplitPoint *sp) { return sp->cpus; }

// A thread without work has no line to print: the request goes on to the
// next thread at once. Thread 0 waiting for its helpers shows the line to
// the node it waits at first (its stack stays as it was meanwhile); at
// the root that line would be empty. Keeping the request until it
// searches again could outlast the search.
void idle_with_token(int t, const SplitPoint *wait_sp) {
    if (t == 0 && wait_sp && wait_sp->kind != NodeKind::Root)
        show_current_line(wait_sp->parent_ply_states, wait_sp->ply, 0);
    pass_current_line_request(t);
}

// The split points as the pool's work. Thread 0 waiting at its own split
// point reads the input and the clock.
PoolClient split_point_work() {
    PoolClient c{};
    c.prepare_thread = make_split_points;
    c.helper_starts = helper_starts;
    c.run = run_split_point_work;
    c.join = join_split_point;
    c.works_at_newest = works_at_newest;
    c.workers = split_point_workers;
    c.driver_chores = poll;
    c.idle_with_token = idle_with_token;
    return c;
}

}  // namespace

void init_threads() {
    start_pool(split_point_work());
    if (Pool.ActiveThreads > available_search_threads())
        set_search_threads(available_search_threads());
    tt_set_size(32);
}

void set_search_threads(int requested) {
    int threads = std::max(1, std::min(requested, available_search_threads()));
    if (threads != Pool.ActiveThreads) {
        Pool.ActiveThreads = threads;
        init_eval_tables(threads);
    }
}
