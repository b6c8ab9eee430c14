// One-time table set-up for the front-end unit tests, in the engine's
// start-up order (the keys depend on the random draws).
#pragma once

#include "core/bitboard.h"
#include "core/random.h"
#include "eval/evaluate.h"
#include "uci/options.h"

inline void init_front_end_tables() {
    static const bool done = [] {
        seed_random();
        init_bitboard_tables();
        init_uci_options();
        init_zobrist();
        init_piece_square_tables(0);
        return true;
    }();
    (void)done;
}
