// Shared set-up for the evaluation tests: the engine's tables in start-up
// order, built once per test program, and small position helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/kpk.h"
#include "core/position.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "support/test_init.h"
#include "uci/options.h"

inline const KpkBuildCounts &init_eval_test_tables() {
    static const KpkBuildCounts counts = [] {
        init_core_tables();
        init_uci_options();
        init_piece_square_tables();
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

// Restores an option's text when the test ends.
class ScopedOption {
public:
    ScopedOption(const std::string &name, const std::string &value) : name_(name) {
        const UciOption *o = find_option(name);
        saved_ = o ? o->current_value : "";
        set_option_value(name, value);
    }
    ~ScopedOption() { set_option_value(name_, saved_); }
    ScopedOption(const ScopedOption &) = delete;
    ScopedOption &operator=(const ScopedOption &) = delete;

private:
    std::string name_, saved_;
};
