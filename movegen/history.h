// History of quiet moves, shared by all search threads without a lock.
// Indexed [piece code of the mover][destination]. Every access is a
// relaxed atomic on one entry; a halving that overlaps another thread's
// update may lose that update, which only costs ordering quality.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "core/position.h"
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

// Scores that drift toward a bound of +-GravityLimit: a cut-off pulls
// its move's score up, each quiet move tried before it pulls its own
// down, by less the nearer the score is to the bound. A move that used
// to work but fails now loses its place quickly.
constexpr int GravityLimit = 16384;
// By the mover and destination of the move.
extern std::atomic<int> GravityHistory[16][64];
// The same for a move following a given earlier move (one or two plies
// before): ContinuationHistory[earlier mover][earlier destination].
struct ContinuationTable {
    std::atomic<int16_t> scores[16][64];
};
extern ContinuationTable ContinuationHistory[16][64];

// The same pull for the moves the capture phases hand out (captures and
// promotions), by mover, destination and captured type (NoPieceType for
// a promotion that takes nothing): the victim alone does not tell which
// of two near-equal captures refutes more often.
struct CaptureHistoryTable {
    std::atomic<int16_t> scores[16][64][8];
};
extern CaptureHistoryTable CaptureHistory;
inline std::atomic<int16_t> &capture_history_entry(const Position &pos, Move m) {
    PieceType victim = is_en_passant(m) ? Pawn : type_of(pos.board[move_to(m)]);
    return CaptureHistory.scores[pos.board[move_from(m)]][move_to(m)][victim];
}
inline int capture_history_score(const Position &pos, Move m) {
    return capture_history_entry(pos, m).load(std::memory_order_relaxed);
}

// They learn over a game: cleared for a new game, not for each search.
void clear_game_history();

// The pull of a cut-off found with this much depth.
inline int gravity_bonus(Depth d) {
    int plies = d / OnePly;
    return std::min(24 * plies * plies + 32 * plies, 2000);
}
// Moves e toward the bound on bonus's side; |bonus| <= GravityLimit.
template <typename T>
inline void gravity_update(std::atomic<T> &e, int bonus) {
    int v = e.load(std::memory_order_relaxed);
    int pull = bonus < 0 ? -bonus : bonus;
    e.store(T(v + bonus - v * pull / GravityLimit), std::memory_order_relaxed);
}
inline int gravity_score(Piece p, Square to) {
    return GravityHistory[p][to].load(std::memory_order_relaxed);
}
// A quiet move's continuation scores after the earlier moves whose
// tables are given (null where there is none).
inline int continuation_score(ContinuationTable *const (&after)[2], Piece p, Square to) {
    int s = 0;
    for (const ContinuationTable *c : after)
        if (c) s += c->scores[p][to].load(std::memory_order_relaxed);
    return s;
}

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
