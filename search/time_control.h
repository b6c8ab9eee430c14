// How much of the clock one move may use.
#pragma once

#include <algorithm>
#include <climits>

struct TimePlan {
    int target;
    int maximum;
};

// Planned and hard time for one move from the clock (time, increment,
// moves to go), never more than the clock holds. A clock with an
// increment and no moves to go plans the increment and the clock over
// increment_moves.
TimePlan allocate_time(int time, int increment, int moves_to_go, bool pondering_enabled,
                       int increment_moves = 30);

// Clock arithmetic runs in long long; the results are clamped back.
inline int clamp_to_int(long long v) {
    return int(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v)));
}
