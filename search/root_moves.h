// The moves at the root: their scores, lines and node counts from
// iteration to iteration.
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

// Every legal move (or those of search_moves, ended by MoveNone, when it
// names any), scored by a quiescence search and sorted.
void init_root_moves(Position &pos, RootMoveTable &rm, const Move *search_moves);
// By score, equal scores by nodes (the later of two equals goes first).
void sort_root_moves(RootMoveTable &rm);
// Moves 0..n by score, equals keeping their order.
void sort_multipv_moves(RootMoveTable &rm, int n);
// The only move, or one far better than all others; else MoveNone.
Move find_easy_move(const RootMoveTable &rm);
// Stores the line in the hash table so the next iteration tries it first.
void insert_pv_in_tt(const Position &pos, const Move *line);
