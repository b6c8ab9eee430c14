// Shared set-up for the evaluation tests: the engine's tables in start-up
// order, built once per test program, and small position helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/kpk.h"
#include "core/position.h"
#include "eval/eval_params.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "support/saved_eval_weights.h"
#include "support/test_init.h"

inline const KpkBuildCounts &init_eval_test_tables() {
    static const KpkBuildCounts counts = [] {
        init_core_tables();
        init_piece_square_tables(0);
        init_endgame_keys();
        init_eval_tables(1);
        return build_kpk_bitbase();
    }();
    return counts;
}

inline Position position_from(const std::string &fen) {
    init_eval_test_tables();
    Position pos;
    EXPECT_TRUE(set_from_fen(pos, fen)) << fen;
    return pos;
}

inline Position flipped(const Position &pos) {
    Position mirror;
    flip(mirror, pos);
    return mirror;
}

inline Value eval_of(const std::string &fen) {
    Position pos = position_from(fen);
    EvalState st;
    return evaluate(pos, st, 0);
}
