#include "search/thread.h"

#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <thread>

#include "core/queries.h"
#include "eval/material.h"
#include "movegen/move_selector.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "search/extensions.h"
#include "search/search.h"
#include "search/tree.h"
#include "search/tt.h"

ThreadPool Pool;

namespace {

constexpr std::memory_order Relaxed = std::memory_order_relaxed;
constexpr std::memory_order Acquire = std::memory_order_acquire;
constexpr std::memory_order Release = std::memory_order_release;

inline void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Lines reach 100 plies and a search frame takes a few kilobytes.
constexpr size_t HelperStackSize = size_t(8) << 20;
// A helper starts only while its stack and this much more can be had:
// under an address-space limit the last stack would otherwise leave the
// tables and the search's small allocations nothing.
constexpr size_t HelperSpareBytes = size_t(8) << 20;

Lock SplitLock;
// Never destroyed: helpers may still be parked on them while the
// program's static objects go away.
Event *const WakeUpEvents = new Event[MaxThreads];
pthread_t Helpers[MaxThreads];
std::atomic<bool> Sleeping[MaxThreads];
// Threads 0 .. SearchThreads - 1 have their split points and, but for
// thread 0, are running: the helpers that init_threads could start.
int SearchThreads = 1;
int FirstFailingHelper = 0;  // a test's simulated refusal; 0: none

// Guarded by SplitLock, except the cut-offs, counted under a split
// point's own lock.
SplitStats Stats;
std::atomic<uint64_t> HelperCutoffs{0};

// An idle thread spins this long for new work before it blocks on its
// event; split and the last thread leaving a split point wake it.
constexpr auto IdleSpinTime = std::chrono::microseconds(500);
// Only thread 0 polls; at its own split point it counts no nodes, so it
// polls by the clock instead.
constexpr int MasterPollMilliseconds = 1;

void *helper_main(void *arg) {
    int t = int(reinterpret_cast<intptr_t>(arg));
    tt_set_writer(t);
    idle_loop(t, nullptr);
    return nullptr;
}

// Sleeping is set before the thread looks for a reason to stay awake,
// and every waker sets that reason before it looks at Sleeping (both
// sequentially consistent): one of the two always sees the other. A
// signal sent while nobody waits is kept, so a late one costs only a
// spurious wake-up.
void sleep_until_work(int t, SplitPoint *wait_sp) {
    const SearchThread &th = Pool.Threads[t];
    Sleeping[t].store(true);
    if (!th.work_is_waiting.load() && !(wait_sp && wait_sp->cpus.load() == 0) &&
        !Signals.AllThreadsShouldExit.load() && !Signals.SearchIdle.load()) {
        // Thread 0 waiting for its helpers still reads the input and the
        // clock: it wakes every millisecond to poll.
        if (t == 0 && wait_sp)
            wait_event_for(WakeUpEvents[t], MasterPollMilliseconds);
        else
            wait_event(WakeUpEvents[t]);
    }
    Sleeping[t].store(false, Relaxed);
}

void wake_if_sleeping(int t) {
    if (Sleeping[t].load()) signal_event(WakeUpEvents[t]);
}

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

// 0, or why helper t could not be started (an errno value).
int start_helper(int t) {
    if (!make_split_points(t)) return ENOMEM;
    if (FirstFailingHelper > 0 && t >= FirstFailingHelper) return EAGAIN;
    // An untouched block: the probe costs no memory.
    void *room = allocate_large(HelperStackSize + HelperSpareBytes);
    if (!room) return ENOMEM;
    free_large(room, HelperStackSize + HelperSpareBytes);
    pthread_attr_t attr;
    int error = pthread_attr_init(&attr);
    if (error != 0) return error;
    error = pthread_attr_setstacksize(&attr, HelperStackSize);
    if (error == 0)
        error =
            pthread_create(&Helpers[t], &attr, helper_main, reinterpret_cast<void *>(intptr_t(t)));
    pthread_attr_destroy(&attr);
    return error;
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

void init_threads() {
    for (SearchThread &th : Pool.Threads) {
        th.active_split_points = 0;
        th.split_point = nullptr;
    }
    Signals.AllThreadsShouldExit = false;
    Pool.Threads[0].idle = false;
    for (int t = 1; t < MaxThreads; t++) {
        SearchThread &th = Pool.Threads[t];
        th.stop = false;
        th.work_is_waiting = false;
        th.idle = true;
        th.running = false;
    }
    // Thread 0 splits only with helpers, so without its split points it
    // searches alone.
    SearchThreads = make_split_points(0) ? MaxThreads : 1;
    for (int t = 1; t < SearchThreads; t++) {
        int error = start_helper(t);
        if (error != 0) {
            print_line("info string Failed to start search thread " + std::to_string(t + 1) + " (" +
                       std::strerror(error) + "), searching with at most " + std::to_string(t) +
                       (t == 1 ? " thread" : " threads"));
            SearchThreads = t;
            break;
        }
        while (!Pool.Threads[t].running.load(Acquire)) std::this_thread::yield();
    }
    if (Pool.ActiveThreads > SearchThreads) set_search_threads(SearchThreads);
    tt_set_size(32);
}

void stop_threads() {
    // The helpers are woken as for a search with every thread, then told
    // to leave; the search-wide state is given back afterwards so that it
    // still matches the per-thread tables.
    int threads = Pool.ActiveThreads;
    bool idle = Signals.SearchIdle;
    Pool.ActiveThreads = SearchThreads;
    Signals.SearchIdle = false;
    wake_sleeping_threads();
    Signals.AllThreadsShouldExit = true;
    for (int t = 1; t < MaxThreads; t++) signal_event(WakeUpEvents[t]);
    for (int t = 1; t < SearchThreads; t++) {
        Pool.Threads[t].stop = true;
        while (Pool.Threads[t].running.load(Acquire)) std::this_thread::yield();
        pthread_join(Helpers[t], nullptr);
    }
    Pool.ActiveThreads = threads;
    Signals.SearchIdle = idle;
    SearchThreads = 1;
}

void wake_sleeping_threads() {
    if (Pool.ActiveThreads < 2) return;
    for (int t = 1; t < Pool.ActiveThreads; t++) {
        Pool.Threads[t].idle.store(true, Release);
        Pool.Threads[t].work_is_waiting = false;
    }
    for (int t = 1; t < MaxThreads; t++) signal_event(WakeUpEvents[t]);
}

int available_search_threads() { return SearchThreads; }

void fail_helper_starts_from(int first_failing) { FirstFailingHelper = first_failing; }

void set_search_threads(int requested) {
    int threads = std::max(1, std::min(requested, available_search_threads()));
    if (threads != Pool.ActiveThreads) {
        Pool.ActiveThreads = threads;
        init_eval_tables(threads);
    }
}

bool thread_is_sleeping(int t) { return Sleeping[t].load(Relaxed); }

void pass_current_line_request(int t) {
    Pool.Threads[t].print_current_line_request = false;
    for (int n = t + 1; n < Pool.ActiveThreads; n++) {
        Pool.Threads[n].print_current_line_request = true;
        if (!thread_is_sleeping(n)) return;
        Pool.Threads[n].print_current_line_request = false;
    }
}

void idle_loop(int t, SplitPoint *wait_sp) {
    SearchThread &th = Pool.Threads[t];
    th.running.store(true, Release);
    auto idle_since = std::chrono::steady_clock::now(), last_poll = idle_since;
    int spins = 0;
    for (;;) {
        if (Signals.AllThreadsShouldExit.load(Relaxed)) {
            if (t != 0) {
                th.running.store(false, Release);
                return;
            }
        } else if (t != 0) {
            // Between searches, or not in this search's count. Unlike
            // sleep_until_work this needs no ordering with the waker: a
            // search with helpers signals every helper's event, asleep or
            // not, and a signal sent while nobody waits is kept. Sleeping
            // is read only by thread_is_sleeping, where a stale value at
            // worst hands the current-line token to a thread that is
            // falling asleep; it passes it on when it wakes.
            while (Signals.SearchIdle.load(Relaxed) || t >= Pool.ActiveThreads) {
                Sleeping[t].store(true, Relaxed);
                wait_event(WakeUpEvents[t]);
                Sleeping[t].store(false, Relaxed);
            }
        }

        bool worked = false;
        if (th.work_is_waiting.load(Acquire)) {
            SplitPoint *sp = th.split_point;
            th.work_is_waiting = false;
            switch (sp->kind) {
                case NodeKind::Root:
                    sp_search_root(sp, t);
                    break;
                case NodeKind::Pv:
                    sp_search_pv(sp, t);
                    break;
                case NodeKind::NonPv:
                    sp_search(sp, t);
                    break;
            }
            th.idle.store(true, Release);
            worked = true;
        }

        if (wait_sp && wait_sp->cpus.load(Acquire) == 0) return;
        if (worked) {
            spins = 0;
            continue;
        }

        // A thread without work has no line to print: the request goes on
        // to the next thread at once. Thread 0 waiting for its helpers
        // shows the line to the node it waits at first (its stack stays as
        // it was meanwhile); at the root that line would be empty. Keeping
        // the request until it searches again could outlast the search.
        if (th.print_current_line_request.load(Relaxed)) {
            if (t == 0 && wait_sp && wait_sp->kind != NodeKind::Root)
                show_current_line(wait_sp->parent_ply_states, wait_sp->ply, 0);
            pass_current_line_request(t);
        }

        // Spin a moment, so that a split finds the thread at once; then
        // sleep, so that a long wait costs no processor time.
        if (spins++ == 0) idle_since = std::chrono::steady_clock::now();
        if (spins % 64 == 0) {
            if (t == 0 && wait_sp) {
                auto now = std::chrono::steady_clock::now();
                if (now - last_poll >= std::chrono::milliseconds(MasterPollMilliseconds)) {
                    last_poll = now;
                    poll();
                }
            }
            if (join_split_point(t)) {
                spins = 0;
            } else if (std::chrono::steady_clock::now() - idle_since > IdleSpinTime) {
                sleep_until_work(t, wait_sp);
                spins = 0;
            } else {
                // Let the thread that is searching have the core on a
                // small machine.
                std::this_thread::yield();
            }
        } else {
            cpu_relax();
        }
    }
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

bool thread_is_available(int slave, int master) {
    const SearchThread &th = Pool.Threads[slave];
    if (slave == master || !th.idle.load(Acquire)) return false;
    int owned = th.active_split_points.load(Relaxed);
    if (owned == 0 || Pool.ActiveThreads == 2) return true;
    // A thread waiting at its own split point helps only the threads
    // working for it, so that it is free again when they are done.
    return Pool.SplitPoints[slave][owned - 1].slaves[master].load(Relaxed);
}

bool idle_thread_exists(int master) {
    for (int i = 0; i < Pool.ActiveThreads; i++)
        if (thread_is_available(i, master)) return true;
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
    idle_loop(master, sp);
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
           int master, NodeKind kind) {
    int owned;
    SplitPoint *sp = open_split_point(master, owned, [&](SplitPoint &p) {
        p.depth = depth;
        p.ply = ply;
        p.alpha = is_pv(kind) ? alpha : beta - 1;
        p.beta = beta;
        p.kind = kind;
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
    for (; below[k] != MoveNone; k++) mine[k] = theirs[k] = below[k];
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
