// The tuned values as text: "t.NAME = VALUE;" lines, the form the tuned
// tables' source takes between its two marker lines.
#pragma once

#include <string>
#include <vector>

#include "eval/eval_tables.h"

// The lines of the terms of t that differ from ClassicEvalTables.
std::vector<std::string> changed_term_lines(const EvalTables &t);

// Applies such lines to t; false (and the line in error) on a line that
// names no term or holds no number.
bool apply_term_lines(const std::vector<std::string> &lines, EvalTables &t, std::string &error);

// Puts lines between the markers of a source text; false when a marker
// is missing.
bool replace_between_markers(std::string &source, const std::vector<std::string> &lines);

constexpr const char *TunedBeginMarker = "// BEGIN TUNED VALUES";
constexpr const char *TunedEndMarker = "// END TUNED VALUES";
