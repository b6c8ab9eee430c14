/*
 * Reads two clocks in milliseconds: a steady one relative to ClockStart, which is set during
 * static initialisation, and the system clock relative to its epoch.
 */
#include "platform/clock.h"

#include <chrono>

namespace {
const std::chrono::steady_clock::time_point ClockStart = std::chrono::steady_clock::now();
}

int current_time() {
    auto elapsed = std::chrono::steady_clock::now() - ClockStart;
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

long long wall_clock_ms() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}
