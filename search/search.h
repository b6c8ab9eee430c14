// The search as the front end sees it: the limits, the driver entry point
// and what input during a search does.
#pragma once

#include <cstdint>
#include <string>

#include "core/position.h"
#include "search/host.h"
#include "search/search_state.h"
#include "search/time_control.h"

constexpr int MaxSearchMoves = 497;

// The limits of one search, all zero or false unless given.
struct SearchLimits {
    bool infinite = false;
    bool ponder = false;
    int time[2] = {0, 0};  // milliseconds, by colour
    int inc[2] = {0, 0};
    int moves_to_go = 0;
    int depth = 0;  // whole plies
    int nodes = 0;
    int move_time = 0;
    Move search_moves[MaxSearchMoves + 1] = {MoveNone};  // ended by MoveNone; empty: every move
    // "go mate N": a mate in at most this many moves, once proven, ends
    // the search; 0 or less: none asked for.
    int mate = 0;
};

enum class SearchResult { Done, QuitRequested };

// One search: time budget, iterative deepening, "bestmove". The clock
// and increment are those of the side to move. The front end has set the
// hash table, the thread count and the evaluation weights before, and
// ends the program when "quit" came: after "bestmove" when it came
// during the search, without one when it came in the ponder or infinite
// wait.
SearchResult think(Position &pos, const SearchLimits &limits, const SearchParameters &params,
                   SearchHost &host);

// What input during a search does (apply_search_command, on_ponderhit)
// and the node counts (total_nodes, nodes_per_second) are in
// search/time_control.h.

// Scores at or beyond this magnitude are shown as mates.
constexpr Value MateDisplayBound = 29800;
// "cp N" or "mate N" for the info lines.
std::string score_to_uci(Value v);
