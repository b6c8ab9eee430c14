// The process-wide evaluation weights, saved so that a test may change
// them and leave the next test the weights it found.
#pragma once

#include "eval/eval_params.h"
#include "eval/evaluate.h"

struct SavedEvalWeights {
    EvalParameters values;

    void save() { values = EvalParams; }
    // Scores kept under the test's weights are not the next test's.
    void restore() const {
        EvalParams = values;
        forget_cached_evaluations();
    }
};
