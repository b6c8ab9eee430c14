// History of quiet moves, shared by all search threads without a lock.
// Indexed [piece code of the mover][destination]. Every access is a
// relaxed atomic on one entry; a halving that overlaps another thread's
// update may lose that update, which only costs ordering quality.
#pragma once

#include <atomic>

#include "core/types.h"

constexpr int HistoryHalvingLimit = 50000;

struct HistoryTable {
    std::atomic<int> scores[16][64];
    std::atomic<int> successes[16][64];
    std::atomic<int> failures[16][64];
};

extern HistoryTable History;

void clear_history();
inline int history_score(Piece p, Square to) {
    return History.scores[p][to].load(std::memory_order_relaxed);
}
void history_success(Piece p, Square to, Depth d);
void history_failure(Piece p, Square to);
bool history_allows_pruning(Depth d, Piece p, Square to);
