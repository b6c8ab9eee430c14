/*
 * Wakes a waiting thread through a flag that the event's mutex guards and each wait clears.
 */
#include "platform/sync.h"

#include <chrono>

void signal_event(Event &e) {
    {
        std::lock_guard<std::mutex> guard(e.mutex);
        e.signalled = true;
    }
    e.cv.notify_one();
}

void wait_event(Event &e) {
    std::unique_lock<std::mutex> guard(e.mutex);
    // The predicate sends a spurious wake-up back to sleep.
    e.cv.wait(guard, [&] { return e.signalled; });
    e.signalled = false;
}

void wait_event_for(Event &e, int ms) {
    std::unique_lock<std::mutex> guard(e.mutex);
    e.cv.wait_for(guard, std::chrono::milliseconds(ms), [&] { return e.signalled; });
    e.signalled = false;
}
