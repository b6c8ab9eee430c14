// The search as the front end sees it: the driver entry point and the
// flags that input handling during a search sets.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "core/position.h"

// Search-wide flags read by every thread (plain atomic loads/stores).
extern std::atomic<bool> AbortSearch;
extern std::atomic<bool> PonderSearch;
extern std::atomic<bool> QuitRequested;
extern std::atomic<bool> SearchIdle;
extern std::atomic<int> Iteration;
extern int SearchStartTime;

// One "go": book, options, time budget, iterative deepening, "bestmove".
// search_moves is ended by MoveNone (empty = every legal move).
void think(Position &pos, bool infinite, bool ponder, int time, int increment, int moves_to_go,
           int depth, int nodes, int move_time, const Move *search_moves);

// "ponderhit" received during the search.
void on_ponderhit();

uint64_t total_nodes();
uint64_t nodes_per_second();

// "cp N" or "mate N" for the info lines.
std::string score_to_uci(Value v);
