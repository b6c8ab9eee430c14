// Shared set-up for the search tests: the engine's tables in start-up
// order, a quiet standard input (so the search's input polling never
// sees the end of input and quits) and a way to run one "go" in-process
// and read back what it printed.
#pragma once

#include <string>
#include <vector>

#include "core/position.h"
#include "search/search.h"

void init_search_test_engine();

// What a front end would set before each search: the parameters, the
// thread count (the hash table is 16 MB, the weights are the defaults).
struct TestSearchSettings {
    SearchParameters params;
    int threads = 1;
};
extern TestSearchSettings TestSettings;

// Runs think on a copy of pos and returns the lines it printed.
std::vector<std::string> think_lines(const Position &pos, const SearchLimits &limits);

// The last "info ... score ..." line's score text ("cp 12", "mate 2"),
// the bestmove and ponder texts of the final line.
std::string last_score(const std::vector<std::string> &lines);
std::string best_move_text(const std::vector<std::string> &lines);

// Queues a line on the search's standard input (read by its polling).
void feed_search_input(const std::string &line);

// Forgets everything learnt by earlier searches (hash table, history).
void reset_search_memory();

Position position_from(const std::string &fen);
Move find_legal_move(const Position &pos, const std::string &uci);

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
