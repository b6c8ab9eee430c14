// How much of the clock one move may use.
#pragma once

#include <algorithm>
#include <climits>

struct TimePlan {
    int target;
    int maximum;
};

// Planned and hard time for one move from the clock (time, increment,
// moves to go), never more than the clock holds.
TimePlan allocate_time(int time, int increment, int moves_to_go, bool pondering_enabled);

// Clock arithmetic runs in long long; the results are clamped back.
inline int clamp_to_int(long long v) {
    return int(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v)));
}
