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

// The quiet move that last refuted a move, by the refuted move's piece
// and destination: tried right after the killers.
extern std::atomic<Move> CounterMoves[16][64];
inline Move counter_move(Piece p, Square to) {
    return CounterMoves[p][to].load(std::memory_order_relaxed);
}
inline void set_counter_move(Piece p, Square to, Move m) {
    CounterMoves[p][to].store(m, std::memory_order_relaxed);
}

void clear_history();
inline int history_score(Piece p, Square to) {
    return History.scores[p][to].load(std::memory_order_relaxed);
}
void history_success(Piece p, Square to, Depth d);
void history_failure(Piece p, Square to);
bool history_allows_pruning(Depth d, Piece p, Square to);

// A ply more reduction (in half-plies) for a quiet move that has mostly
// failed, a ply less for one that often cut off, nothing without a clear
// record.
inline Depth history_reduction(Piece p, Square to) {
    int s = History.successes[p][to].load(std::memory_order_relaxed);
    int f = History.failures[p][to].load(std::memory_order_relaxed);
    if (f >= 4 && s * 8 < f) return OnePly;
    if (s >= 2 && s * 2 > f) return -OnePly;
    return 0;
}
