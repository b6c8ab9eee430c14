// What the front end does around one search: the book, the hash table,
// the thread count, the option values handed down as records, the search
// log. The option names are read here and nowhere below.
#pragma once

#include <string>

#include "core/position.h"
#include "eval/eval_params.h"
#include "search/search.h"

SearchParameters search_parameters_from_options();
EvalWeights eval_weights_from_options();

// Makes the table "Hash" asks for (a no-op when it has that size) and
// empties it when "Clear Hash" was pressed, or always when clear is set;
// also the evaluation tables of the threads "Threads" asks for.
// A new table is had in full at once, which takes up to seconds for the
// largest: so this runs where no clock does, at start-up, "isready" and
// "ucinewgame", and at "go" only for what came since. Returns the "info
// string" line to print when the memory could not be had, else "".
std::string prepare_search_tables(bool clear = false);

// One "go": a book move when the position is in the book, else a search
// with the options in force; host takes the output and gives the input.
SearchResult run_search(Position &pos, const SearchLimits &limits, SearchHost &host);
