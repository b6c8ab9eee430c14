// One-time set-up of the chess model's global tables for test programs,
// in the engine's start-up order (the keys depend on the random draws).
#pragma once

#include "core/bitboard.h"
#include "core/position.h"
#include "core/random.h"

inline void init_core_tables() {
    static const bool done = [] {
        seed_random();
        init_bitboard_tables();
        init_zobrist();
        return true;
    }();
    (void)done;
}
