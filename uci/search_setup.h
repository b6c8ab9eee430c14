// What the front end does around one search: the book, the hash table,
// the thread count, the option values handed down as records, the search
// log. The option names are read here and nowhere below.
#pragma once

#include "core/position.h"
#include "eval/eval_params.h"
#include "search/search.h"

SearchParameters search_parameters_from_options();
EvalWeights eval_weights_from_options();

// One "go": a book move when the position is in the book, else a search
// with the options in force; host takes the output and gives the input.
SearchResult run_search(Position &pos, const SearchLimits &limits, SearchHost &host);
