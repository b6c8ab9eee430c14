// The process-wide evaluation weights and scoring tables, saved so that a
// test may change them and leave the next test those it found.
#pragma once

#include "eval/eval_params.h"
#include "eval/eval_tables.h"
#include "eval/evaluate.h"

struct SavedEvalWeights {
    EvalParameters values;
    EvalTables tables;

    void save() {
        values = EvalParams;
        tables = current_eval_tables();
    }
    // Scores kept under the test's weights are not the next test's.
    void restore() const {
        EvalParams = values;
        set_eval_tables(tables);
        forget_cached_evaluations();
    }
};
