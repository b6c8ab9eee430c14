// The process-wide evaluation weights, saved so that a test may change
// them and leave the next test the weights it found.
#pragma once

#include "eval/eval_params.h"

struct SavedEvalWeights {
    EvalParameters values;

    void save() { values = EvalParams; }
    void restore() const { EvalParams = values; }
};
