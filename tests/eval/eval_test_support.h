// Small position helpers for the evaluation tests (the tables come from
// support/test_init).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/kpk.h"
#include "core/position.h"
#include "eval/eval_params.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "support/fen.h"
#include "support/saved_eval_weights.h"
#include "support/test_init.h"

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
