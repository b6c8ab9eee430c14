// The tuned values as text: "t.NAME = VALUE;" lines, the form the tuned
// tables' source takes between its two marker lines.
#pragma once

#include <string>
#include <vector>

#include "eval/eval_params.h"
#include "eval/eval_tables.h"

// The lines of the terms of t that differ from ClassicEvalTables.
std::vector<std::string> changed_term_lines(const EvalTables &t);

// Applies such lines to t; false (and the line in error) on a line that
// names no term or holds no number.
bool apply_term_lines(const std::vector<std::string> &lines, EvalTables &t, std::string &error);

// Applies "Option Name=value,..." settings to the weights a fit
// evaluates with: the engine's added options that weigh the evaluation
// ("King Pressure=100", "Safe Mobility=false"), so that terms the default
// options leave out can be fitted too; false (and the setting in error)
// on a name that is no such option, or a value the option refuses.
bool apply_weight_settings(const std::string &settings, EvalWeights &w, std::string &error);

// Puts lines between the markers of a source text; false when a marker
// is missing.
bool replace_between_markers(std::string &source, const std::vector<std::string> &lines);

// Terms a fit moves as one, each by the same amount from where it
// started: a table's two entries mirrored left to right (squares s and
// s ^ 7 of a 64-entry table, files f and 7 - f of an 8-entry one) when the
// classic table is symmetric that way, and every entry of a table whose
// name starts with one of the tied prefixes. Only chosen terms, by their
// index in terms (eval_terms of one record).
struct TermGroup {
    std::vector<int> terms;
};
std::vector<TermGroup> term_groups(const std::vector<EvalTerm> &terms,
                                   const std::vector<bool> &chosen,
                                   const std::vector<std::string> &tied);

constexpr const char *TunedBeginMarker = "// BEGIN TUNED VALUES";
constexpr const char *TunedEndMarker = "// END TUNED VALUES";
