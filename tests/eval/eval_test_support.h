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

// The process-wide evaluation weights, saved so that a test may change them
// and leave the next test the weights it found.
struct SavedEvalWeights {
    int table[100];
    int bonuses[7];
    int space, king_safety[2];

    void save() {
        for (int i = 0; i < 100; i++) table[i] = KingDangerTable[i];
        int *b[7] = {&QueenContactCheckBonus, &QueenCheckBonus,  &RookCheckBonus,
                     &BishopCheckBonus,       &KnightCheckBonus, &DiscoveredCheckBonus,
                     &MateThreatBonus};
        for (int i = 0; i < 7; i++) bonuses[i] = *b[i];
        space = SpaceWeight;
        king_safety[White] = KingSafetyWeight[White], king_safety[Black] = KingSafetyWeight[Black];
    }
    void restore() const {
        for (int i = 0; i < 100; i++) KingDangerTable[i] = table[i];
        int *b[7] = {&QueenContactCheckBonus, &QueenCheckBonus,  &RookCheckBonus,
                     &BishopCheckBonus,       &KnightCheckBonus, &DiscoveredCheckBonus,
                     &MateThreatBonus};
        for (int i = 0; i < 7; i++) *b[i] = bonuses[i];
        SpaceWeight = space;
        KingSafetyWeight[White] = king_safety[White], KingSafetyWeight[Black] = king_safety[Black];
    }
};
