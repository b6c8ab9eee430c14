#include "eval/eval_tables.h"

// The lines between the markers are written by the tuning tool: one
// "t.NAME = VALUE;" per changed term, NAME as eval_terms gives it.
EvalTables tuned_eval_tables() {
    EvalTables t = ClassicEvalTables;
    // BEGIN TUNED VALUES
    // END TUNED VALUES
    return t;
}
