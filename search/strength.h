// A playing strength below the engine's best, set by a rating: a node and
// depth cap on each search and a noisy choice among the best few root
// moves. Everything that weakens the play is here.
#pragma once

#include <cstdint>

#include "search/root_moves.h"

// The range "UCI_Elo" accepts, the range the calibration backs.
constexpr int MinLimitElo = 1200, MaxLimitElo = 2600;

struct StrengthPlan {
    int max_depth;       // whole plies
    uint64_t max_nodes;  // per search, after the first real iteration
    int candidates;      // root moves searched with exact scores
    Value noise;         // the most a chosen move may be worse than the best
};

// What a rating (clamped to the range) allows.
StrengthPlan strength_plan(int elo);

// The index of the move to play among the first lines of rm (sorted, best
// first): each candidate's score plus a random share of the noise, the
// highest wins. A mate found is always played, a move that is mated never
// chosen over one that is not.
int pick_weakened_move(const RootMoveTable &rm, int lines, const StrengthPlan &plan,
                       uint64_t &seed);

// A fresh seed for pick_weakened_move, different in every process.
uint64_t strength_seed();
