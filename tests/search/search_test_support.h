// Shared set-up for the search tests: a scripted host in place of the
// console and a way to run one search in-process and read back what it
// printed (the tables come from support/test_init).
#pragma once

#include <string>
#include <vector>

#include "core/position.h"
#include "search/search.h"
#include "support/fen.h"
#include "support/legal_moves.h"
#include "support/test_init.h"

void init_test_tables();

// What a front end would set before each search: the parameters, the
// thread count (the hash table is 16 MB, the weights are the defaults).
struct TestSearchSettings {
    SearchParameters params;
    int threads = 1;
};
extern TestSearchSettings TestSettings;

// Runs think on a copy of pos and returns the lines it printed (and in
// result what it returned).
std::vector<std::string> think_lines(const Position &pos, const SearchLimits &limits,
                                     SearchResult *result = nullptr);

// The last "info ... score ..." line's score text ("cp 12", "mate 2"),
// the bestmove and ponder texts of the final line.
std::string last_score(const std::vector<std::string> &lines);
std::string best_move_text(const std::vector<std::string> &lines);

// Queues a line of input for the search (read when it polls or waits);
// "stop", "quit" and "ponderhit" mean what they mean to the engine.
void feed_search_input(const std::string &line);
// Throws away input that arrived after the search it was meant for.
void drain_search_input();

// Forgets everything learnt by earlier searches (hash table, history).
void reset_search_memory();

// Lets a test call one node's search straight, on thread 0: nothing
// stopped, no clock, no node limit.
void start_node_search();

// Short forced mates: the side to move mates in `moves` moves.
struct MateCase {
    const char *fen;
    int moves;
};
inline constexpr MateCase ShortMates[] = {
    {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1},
    {"7k/8/8/8/8/8/R7/1R5K w - - 0 1", 2},
    {"1r5k/r7/8/8/8/8/8/7K b - - 0 1", 2},
    {"8/k7/8/1K6/8/8/8/7Q w - - 0 1", 3},
};
