/*
 * Keeps the shared tables that rate moves by how they did in earlier searching, and updates the
 * plain quiet history. A success raises the score by the depth squared and is counted, a failure
 * is only counted, and the pruning test weighs the two counts against each other. The two clear
 * functions reset separate groups of tables.
 */
#include "movegen/history.h"

HistoryTable History;
std::atomic<Move> CounterMoves[16][64];
std::atomic<int> GravityHistory[16][64];
ContinuationTable ContinuationHistory[16][64];
CaptureHistoryTable CaptureHistory;

namespace {
constexpr std::memory_order Relaxed = std::memory_order_relaxed;
}

void clear_history() {
    for (int p = 0; p < 16; p++)
        for (int s = 0; s < 64; s++) {
            History.scores[p][s].store(0, Relaxed);
            History.successes[p][s].store(0, Relaxed);
            History.failures[p][s].store(0, Relaxed);
            CounterMoves[p][s].store(MoveNone, Relaxed);
        }
}

void clear_game_history() {
    for (int p = 0; p < 16; p++)
        for (int s = 0; s < 64; s++) {
            GravityHistory[p][s].store(0, Relaxed);
            for (auto &row : ContinuationHistory[p][s].scores)
                for (auto &e : row) e.store(0, Relaxed);
            for (auto &e : CaptureHistory.scores[p][s]) e.store(0, Relaxed);
        }
}

void history_success(Piece p, Square to, Depth d) {
    // fetch_add returns the value before the addition, so d * d is added once more to get the new
    // score.
    int score = History.scores[p][to].fetch_add(d * d, Relaxed) + d * d;
    History.successes[p][to].fetch_add(1, Relaxed);
    // Keep recent cut-offs weighing as much as old ones: scale every score
    // down together once one of them grows large.
    if (score >= HistoryHalvingLimit)
        for (int q = 0; q < 16; q++)
            for (int s = 0; s < 64; s++)
                History.scores[q][s].store(History.scores[q][s].load(Relaxed) / 2, Relaxed);
}

void history_failure(Piece p, Square to) { History.failures[p][to].fetch_add(1, Relaxed); }

// A move without a record gives 0 < 0 and is not pruned; with one success and d = 4 it takes five
// failures.
bool history_allows_pruning(Depth d, Piece p, Square to) {
    return d * History.successes[p][to].load(Relaxed) < History.failures[p][to].load(Relaxed);
}
