// The first root move's aspiration window: searched first in a window
// around the last iteration's score, widened on the side it fails until
// the score falls inside (or the window is open).
#pragma once

#include <algorithm>

#include "core/types.h"
#include "search/search_state.h"

// Once widened past four pawns, the window opens on the side it failed.
constexpr Value AspirationGiveUp = centipawns_to_value(400);

// search(alpha, beta) is a fail-soft search of the move; stopped() says
// the search was abandoned (its value is then returned as it is).
template <typename Search, typename Stopped>
Value aspiration_search(Value last, Value delta, Search search, Stopped stopped) {
    Value alpha = std::max(last - delta, -ValueInfinite);
    Value beta = std::min(last + delta, ValueInfinite);
    while (true) {
        Value value = search(alpha, beta);
        bool open = alpha == -ValueInfinite && beta == ValueInfinite;
        if (stopped() || open || (value > alpha && value < beta)) return value;
        delta += delta / 2 + 2;  // grows even from the narrowest window
        if (value <= alpha)
            alpha = delta >= AspirationGiveUp ? -ValueInfinite
                                              : std::max(value - delta, -ValueInfinite);
        else
            beta =
                delta >= AspirationGiveUp ? ValueInfinite : std::min(value + delta, ValueInfinite);
    }
}
