#include "search/time_control.h"

namespace {

// Planned time never comes closer to the end of the clock than this:
// room for the last poll interval and the way back through the pipe.
constexpr int ClockSafetyMargin = 50;
constexpr int MinimumPlannedTime = 10;

}  // namespace

TimePlan allocate_time(int time, int increment, int moves_to_go, bool pondering_enabled,
                       int increment_moves) {
    long long t = time, inc = increment, target, maximum;
    if (moves_to_go <= 0) {
        if (inc != 0) {
            target = inc + t / std::max(increment_moves, 1);
            maximum = std::max(t / 4, inc - 100);
        } else {
            target = t / 40;
            maximum = t / 8;
        }
    } else if (moves_to_go == 1) {
        target = t / 2;
        maximum = std::min(t / 2, t - 500);
    } else {
        target = t / std::min(moves_to_go, 20);
        maximum = std::min(4 * t / moves_to_go, t / 3);
    }
    if (pondering_enabled) target = std::min(target + target / 4, maximum);
    // A clock too short for the margin keeps half of itself.
    long long cap = t > ClockSafetyMargin + MinimumPlannedTime
                        ? t - ClockSafetyMargin
                        : std::min<long long>(t / 2, MinimumPlannedTime);
    return {clamp_to_int(std::min(target, cap)), clamp_to_int(std::min(maximum, cap))};
}
