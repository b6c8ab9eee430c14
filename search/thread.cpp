#include "search/thread.h"

#include <pthread.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "platform/console.h"
#include "platform/memory.h"
#include "platform/sync.h"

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

PoolClient Client{};
// Never destroyed: helpers may still be parked on them while the
// program's static objects go away.
Event *const WakeUpEvents = new Event[MaxThreads];
pthread_t Helpers[MaxThreads];
std::atomic<bool> Sleeping[MaxThreads];
// Threads 0 .. SearchThreads - 1 have what they need to work and, but for
// thread 0, are running: the helpers that start_pool could start.
int SearchThreads = 1;
int FirstFailingHelper = 0;  // a test's simulated refusal; 0: none

// An idle thread spins this long for new work before it blocks on its
// event; split and the last thread leaving a split point wake it.
constexpr auto IdleSpinTime = std::chrono::microseconds(500);
// Only thread 0 polls; at its own split point it counts no nodes, so it
// polls by the clock instead.
constexpr int MasterPollMilliseconds = 1;

// Sleeping is set before the thread looks for a reason to stay awake,
// and every waker sets that reason before it looks at Sleeping (both
// sequentially consistent): one of the two always sees the other. A
// signal sent while nobody waits is kept, so a late one costs only a
// spurious wake-up.
void sleep_until_work(int t, SplitPoint *wait_sp) {
    const SearchThread &th = Pool.Threads[t];
    Sleeping[t].store(true);
    if (!th.work_is_waiting.load() && !(wait_sp && Client.workers(wait_sp).load() == 0) &&
        !Pool.AllThreadsShouldExit.load() && !Pool.SearchIdle.load()) {
        // Thread 0 waiting for its helpers still reads the input and the
        // clock: it wakes every millisecond to poll.
        if (t == 0 && wait_sp)
            wait_event_for(WakeUpEvents[t], MasterPollMilliseconds);
        else
            wait_event(WakeUpEvents[t]);
    }
    Sleeping[t].store(false, Relaxed);
}

// A helper out of the search: between searches, or not in this search's
// count. Unlike sleep_until_work this needs no ordering with the waker: a
// search with helpers signals every helper's event, asleep or not, and a
// signal sent while nobody waits is kept. Sleeping is read only by
// thread_is_sleeping, where a stale value at worst hands the current-line
// token to a thread that is falling asleep; it passes it on when it wakes.
void sleep_between_searches(int t) {
    while (Pool.SearchIdle.load(Relaxed) || t >= Pool.ActiveThreads) {
        Sleeping[t].store(true, Relaxed);
        wait_event(WakeUpEvents[t]);
        Sleeping[t].store(false, Relaxed);
    }
}

// Where an idle thread is in its wait for work.
struct IdleState {
    std::chrono::steady_clock::time_point idle_since, last_poll;
    int spins = 0;
};

// One turn of an idle thread in a search: the work handed to it, if any;
// else the current-line token, and a spin, a look for work to join or a
// sleep. wait_sp is the split point of a master waiting there (null for
// a helper); true when that master is done there. Thread 0 waiting there
// is the driver, which gets a turn for its chores every millisecond.
// Inlined before the profile-guided build reads its profile: the
// one-thread workload runs neither caller, and gcc warns ("missing
// counts for called function") on the call between the two.
[[gnu::always_inline]] inline bool idle_turn(int t, SplitPoint *wait_sp, IdleState &st) {
    SearchThread &th = Pool.Threads[t];
    bool worked = false;
    if (th.work_is_waiting.load(Acquire)) {
        SplitPoint *sp = th.split_point;
        th.work_is_waiting = false;
        Client.run(sp, t);
        th.idle.store(true, Release);
        worked = true;
    }

    if (wait_sp && Client.workers(wait_sp).load(Acquire) == 0) return true;
    if (worked) {
        st.spins = 0;
        return false;
    }

    // A thread without work has no line to print: the client passes the
    // token on at once.
    if (th.print_current_line_request.load(Relaxed)) Client.idle_with_token(t, wait_sp);

    // Spin a moment, so that a split finds the thread at once; then
    // sleep, so that a long wait costs no processor time.
    if (st.spins++ == 0) st.idle_since = std::chrono::steady_clock::now();
    if (st.spins % 64 == 0) {
        if (t == 0 && wait_sp) {
            auto now = std::chrono::steady_clock::now();
            if (now - st.last_poll >= std::chrono::milliseconds(MasterPollMilliseconds)) {
                st.last_poll = now;
                Client.driver_chores();
            }
        }
        if (Client.join(t)) {
            st.spins = 0;
        } else if (std::chrono::steady_clock::now() - st.idle_since > IdleSpinTime) {
            sleep_until_work(t, wait_sp);
            st.spins = 0;
        } else {
            // Let the thread that is searching have the core on a small
            // machine.
            std::this_thread::yield();
        }
    } else {
        cpu_relax();
    }
    return false;
}

// The start of an idle loop: the thread runs, and its wait begins.
IdleState start_idling(int t) {
    Pool.Threads[t].running.store(true, Release);
    IdleState st;
    st.idle_since = st.last_poll = std::chrono::steady_clock::now();
    return st;
}

// True when the pool stops: the helper leaves its idle loop.
bool helper_leaves(int t) {
    if (!Pool.AllThreadsShouldExit.load(Relaxed)) return false;
    Pool.Threads[t].running.store(false, Release);
    return true;
}

// A helper's life: asleep between searches; in a search it takes the
// work it is handed or looks for some, until the pool stops.
void helper_loop(int t) {
    IdleState st = start_idling(t);
    for (;;) {
        if (helper_leaves(t)) return;
        sleep_between_searches(t);
        idle_turn(t, nullptr, st);
    }
}

void *helper_main(void *arg) {
    int t = int(reinterpret_cast<intptr_t>(arg));
    Client.helper_starts(t);
    helper_loop(t);
    return nullptr;
}

// 0, or why helper t could not be started (an errno value).
int start_helper(int t) {
    if (!Client.prepare_thread(t)) return ENOMEM;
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

}  // namespace

void start_pool(const PoolClient &client) {
    Client = client;
    for (SearchThread &th : Pool.Threads) {
        th.active_split_points = 0;
        th.split_point = nullptr;
    }
    Pool.AllThreadsShouldExit = false;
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
    SearchThreads = Client.prepare_thread(0) ? MaxThreads : 1;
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
}

void stop_threads() {
    // The helpers are woken as for a search with every thread, then told
    // to leave; the search-wide state is given back afterwards so that it
    // still matches the per-thread tables.
    int threads = Pool.ActiveThreads;
    bool idle = Pool.SearchIdle;
    Pool.ActiveThreads = SearchThreads;
    Pool.SearchIdle = false;
    wake_sleeping_threads();
    Pool.AllThreadsShouldExit = true;
    for (int t = 1; t < MaxThreads; t++) signal_event(WakeUpEvents[t]);
    for (int t = 1; t < SearchThreads; t++) {
        Pool.Threads[t].stop = true;
        while (Pool.Threads[t].running.load(Acquire)) std::this_thread::yield();
        pthread_join(Helpers[t], nullptr);
    }
    Pool.ActiveThreads = threads;
    Pool.SearchIdle = idle;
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

void wake_if_sleeping(int t) {
    if (Sleeping[t].load()) signal_event(WakeUpEvents[t]);
}

int available_search_threads() { return SearchThreads; }

void fail_helper_starts_from(int first_failing) { FirstFailingHelper = first_failing; }

bool thread_is_sleeping(int t) { return Sleeping[t].load(Relaxed); }

bool thread_is_available(int slave, int master) {
    const SearchThread &th = Pool.Threads[slave];
    if (slave == master || !th.idle.load(Acquire)) return false;
    int owned = th.active_split_points.load(Relaxed);
    if (owned == 0 || Pool.ActiveThreads == 2) return true;
    // A thread waiting at its own split point helps only the threads
    // working for it, so that it is free again when they are done.
    return Client.works_at_newest(master, slave, owned);
}

bool idle_thread_exists(int master) {
    for (int i = 0; i < Pool.ActiveThreads; i++)
        if (thread_is_available(i, master)) return true;
    return false;
}

void wait_for_workers(int master, SplitPoint *sp) {
    IdleState st = start_idling(master);
    for (;;) {
        // A helper that is a master is still a helper: it leaves when the
        // pool stops and keeps out of a search it is not in.
        if (master != 0) {
            if (helper_leaves(master)) return;
            sleep_between_searches(master);
        }
        if (idle_turn(master, sp, st)) return;
    }
}
