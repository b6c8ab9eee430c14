// The options this engine adds to the classic set, one row each: the
// name, type, range, default and classic value, and the record field the
// value fills. "uci" prints them after the classic options, in the rows'
// order; set_classic_search_options and the reading at each "go" go
// through the rows, and so do the tests.
#pragma once

#include <string>

#include "eval/eval_params.h"
#include "search/search_state.h"
#include "uci/options.h"

// How an option's value becomes the field's.
enum class OptionUnit {
    AsIs,        // half-plies, attack units, counts, true = 1
    Centipawns,  // to Value
};

// The field a row fills: exactly one pointer is set.
struct OptionField {
    int SearchParameters::*search_int = nullptr;
    bool SearchParameters::*search_bool = nullptr;
    Depth (SearchParameters::*search_by_node_kind)[2] = nullptr;
    int node_kind = 0;  // of search_by_node_kind: 0 non-PV, 1 PV
    int EvalWeights::*eval_int = nullptr;
};

constexpr OptionField field(int SearchParameters::*f) {
    OptionField r;
    r.search_int = f;
    return r;
}
constexpr OptionField field(bool SearchParameters::*f) {
    OptionField r;
    r.search_bool = f;
    return r;
}
constexpr OptionField field(Depth (SearchParameters::*f)[2], bool pv) {
    OptionField r;
    r.search_by_node_kind = f;
    r.node_kind = pv ? 1 : 0;
    return r;
}
constexpr OptionField field(int EvalWeights::*f) {
    OptionField r;
    r.eval_int = f;
    return r;
}

// A spin or check option; a check's values are 0 (false) and 1 (true).
struct OptionRow {
    const char *name;
    OptionType type;
    int default_value, classic_value;
    int min, max;
    OptionField target;
    OptionUnit unit;
};

constexpr OptionRow spin(const char *name, int default_value, int classic_value, int min, int max,
                         OptionField target, OptionUnit unit = OptionUnit::AsIs) {
    return {name, OptionSpin, default_value, classic_value, min, max, target, unit};
}
constexpr OptionRow check(const char *name, bool default_value, bool classic_value,
                          OptionField target) {
    return {name, OptionCheck, default_value, classic_value, 0, 1, target, OptionUnit::AsIs};
}

struct OptionRowList {
    const OptionRow *first, *last;
    const OptionRow *begin() const { return first; }
    const OptionRow *end() const { return last; }
};
// In the order "uci" prints them.
OptionRowList added_option_rows();

// A value as the option table stores it ("2", "true").
std::string option_row_text(const OptionRow &row, int value);
// The option's current value, clamped into the row's range (a check's
// is 1 for "true", else 0).
int option_row_value(const OptionRow &row);
// Converts value by the row's unit and stores it when the row's field is
// in that record.
void store_option_row(const OptionRow &row, int value, SearchParameters &p);
void store_option_row(const OptionRow &row, int value, EvalWeights &w);
// What the row's field holds, in the field's units.
int stored_option_row(const OptionRow &row, const SearchParameters &p, const EvalWeights &w);
