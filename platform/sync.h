// Threading primitives for the parallel search: a lock and an auto-reset
// event. A signal sent while nobody waits is kept until the next wait.
#pragma once

#include <condition_variable>
#include <mutex>

using Lock = std::mutex;

struct Event {
    std::mutex mutex;
    std::condition_variable cv;
    bool signalled = false;
};

void signal_event(Event &e);
void wait_event(Event &e);  // blocks until signalled, then resets
// The same, but gives up after ms milliseconds.
void wait_event_for(Event &e, int ms);
