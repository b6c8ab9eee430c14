// The search driver's pieces: root move table, time plan and polling.
#pragma once

#include <cstdint>

#include "core/position.h"
#include "search/search_state.h"

constexpr int MaxRootMoves = 500;

struct RootMove {
    Move move;
    Value score;
    uint64_t nodes;
    uint64_t cumulative_nodes;
    Move pv[PlyStackSize];
};

struct RootMoveTable {
    RootMove moves[MaxRootMoves];
    int count;
};

struct TimePlan {
    int target;
    int maximum;
};

// Planned and hard time for one move from the clock (time, increment,
// moves to go), never more than the clock holds.
TimePlan allocate_time(int time, int increment, int moves_to_go, bool pondering_enabled);

void init_root_moves(Position &pos, RootMoveTable &rm, const Move *search_moves);
void sort_root_moves(RootMoveTable &rm);
void sort_multipv_moves(RootMoveTable &rm, int n);
Move find_easy_move(const RootMoveTable &rm);
void insert_pv_in_tt(const Position &pos, const Move *line);
void poll();
bool any_thread_failing_low_at_root();
