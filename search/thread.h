// The thread pool: thread 0 runs the driver; helpers 1..7 are created at
// start-up, sleep between searches and, during a search, spin, then
// sleep, until a master hands them work. The pool knows threads, not the
// search: the work it runs, where an idle thread finds more and what the
// driver does while it waits come from its client, the split points
// (search/split_point.h).
#pragma once

#include <atomic>
#include <cstdint>

constexpr int MaxThreads = 8;

struct SplitPoint;

// Two cache lines each: the counters written at every node, apart from
// the flags other threads read whenever they look for a helper.
struct alignas(64) SearchThread {
    // Written by its own thread only; others read it for the totals.
    std::atomic<uint64_t> nodes;
    // Own thread only: its node count when the quiescence search it is in
    // began.
    uint64_t quiescence_start_nodes;
    // Own thread only: nodes to go before it next looks at the clock and
    // the node limit.
    int64_t nodes_to_clock_check;
    alignas(64) SplitPoint *split_point;
    // Read by other threads looking for a helper.
    std::atomic<int> active_split_points;
    std::atomic<bool> failing_low_at_root;
    std::atomic<bool> stop;
    std::atomic<bool> running;
    std::atomic<bool> idle;
    std::atomic<bool> work_is_waiting;
    // The current-line token of "info currline": thread 0 gets it at the
    // poll's once-a-second summary, and each thread that holds it prints
    // its line at its next node and hands it to the next active thread
    // that is awake (pass_current_line_request), so that the lines come one
    // thread after another, each once, and no thread prints while another
    // does. A thread without work passes it on at once.
    std::atomic<bool> print_current_line_request;
};

// The search threads and their split points. A thread's row of split
// points is made when the thread is started (they take megabytes: the
// program must start where memory is short), so rows exist only for the
// threads that can search.
struct ThreadPool {
    SearchThread Threads[MaxThreads];
    // Read at every node; written only between searches.
    alignas(64) std::atomic<int> ActiveThreads{1};
    // True between searches: the helpers sleep. Set and cleared by the
    // search's driver.
    std::atomic<bool> SearchIdle{true};
    // stop_threads tells the helpers to leave.
    std::atomic<bool> AllThreadsShouldExit{false};
    SplitPoint *SplitPoints[MaxThreads] = {};  // MaxActiveSplitPoints each
};
extern ThreadPool Pool;

inline uint64_t thread_nodes(int t) {
    return Pool.Threads[t].nodes.load(std::memory_order_relaxed);
}

// What the pool asks of the work it runs. A thread's work is the split
// point in its record (SearchThread::split_point), handed over with
// work_is_waiting; the pool never looks inside it.
struct PoolClient {
    // What thread t needs to work, made before it starts (thread 0 first);
    // false when the memory is not there.
    bool (*prepare_thread)(int t);
    // On a helper's own stack, before it first looks for work.
    void (*helper_starts)(int t);
    // Thread t works on sp until it is done there.
    void (*run)(SplitPoint *sp, int t);
    // An idle thread in a search joins work in progress; true when it did.
    bool (*join)(int t);
    // Whether thread t works at the newest of the owned split points of
    // owner (SearchThread::active_split_points).
    bool (*works_at_newest)(int t, int owner, int owned);
    // The threads still working at sp, the master included: a master
    // waiting there is done when none is left.
    const std::atomic<int> &(*workers)(const SplitPoint *sp);
    // Thread 0 waiting at its own split point: what the driver must go on
    // doing meanwhile, given a turn every millisecond (it counts no nodes
    // there, so the clock gives the turns).
    void (*driver_chores)();
    // An idle thread holding the current-line token (thread 0 waiting at
    // wait_sp, or any thread without work: wait_sp null).
    void (*idle_with_token)(int t, const SplitPoint *wait_sp);
};

// Starts the helper threads for the client. One that the system will not
// start (no memory, a process limit) is reported in an "info string" and
// the pool does with those started before it.
void start_pool(const PoolClient &client);
// Ends the helper threads; returns once every one has left its idle loop.
void stop_threads();
// At a search's start: every helper in the search's count is idle, with
// no work waiting, and awake.
void wake_sleeping_threads();
// Wakes thread t if it is blocked on its event, after the caller gave it
// a reason to stay awake.
void wake_if_sleeping(int t);
// Number of threads that can search (the upper clamp of "Threads"):
// thread 0 and the helpers that start_pool started.
int available_search_threads();
// For tests: from the next start_pool on, the start of helper
// first_failing and of every one after it fails as when the system
// refuses a thread (0: none fails).
void fail_helper_starts_from(int first_failing);
// True while helper t is blocked on its wake-up event.
bool thread_is_sleeping(int t);
// Whether slave may help master now: it is idle and, when it waits at its
// own split point, master works there for it (with two threads it always
// does).
bool thread_is_available(int slave, int master);
bool idle_thread_exists(int master);

// A master at its own split point: it works there too, and helps the
// threads working for it, until none is left (PoolClient::workers).
void wait_for_workers(int master, SplitPoint *sp);
