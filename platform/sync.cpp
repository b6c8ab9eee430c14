#include "platform/sync.h"

void signal_event(Event &e) {
    {
        std::lock_guard<std::mutex> guard(e.mutex);
        e.signalled = true;
    }
    e.cv.notify_one();
}

void wait_event(Event &e) {
    std::unique_lock<std::mutex> guard(e.mutex);
    e.cv.wait(guard, [&] { return e.signalled; });
    e.signalled = false;
}
