// Evaluation speed: evaluates the fifteen benchmark positions and every
// position one legal move away from them, over and over, with the pawn
// and material tables warm and the weights a search starts with, and
// prints evaluations per second.
//
//   eval-bench [seconds]   (default 3)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/benchmark_positions.h"
#include "core/bitboard.h"
#include "core/kpk.h"
#include "core/position.h"
#include "core/random.h"
#include "eval/eval_params.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "movegen/movegen.h"

namespace {

std::vector<Position> benchmark_positions() {
    std::vector<Position> positions;
    for (const char *fen : BenchmarkPositions) {
        Position pos;
        if (!set_from_fen(pos, fen)) std::exit(1);
        positions.push_back(pos);
        MoveListEntry list[MaxMoves];
        int n = collect_legal_moves(pos, list);
        for (int i = 0; i < n; i++) {
            Position next = pos;
            UndoState undo;
            make_move(next, list[i].move, undo);
            positions.push_back(next);
        }
    }
    return positions;
}

}  // namespace

int main(int argc, char **argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    if (!(seconds > 0)) seconds = 3.0;

    init_start_up_tables(0);
    // The weights a search runs with (space term and king danger on).
    set_eval_weights(EvalWeights{}, White);

    std::vector<Position> positions = benchmark_positions();
    EvalState st;
    long long checksum = 0;
    for (const Position &pos : positions) checksum += evaluate(pos, st, 0);

    using Clock = std::chrono::steady_clock;
    long long evaluations = 0;
    auto start = Clock::now();
    double elapsed = 0;
    do {
        for (int round = 0; round < 100; round++) {
            for (const Position &pos : positions) checksum += evaluate(pos, st, 0);
        }
        evaluations += 100 * (long long)positions.size();
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);

    std::printf("positions: %zu\n", positions.size());
    std::printf("evaluations: %lld in %.2f s\n", evaluations, elapsed);
    std::printf("evaluations per second: %.0f\n", evaluations / elapsed);
    std::printf("checksum: %lld\n", checksum);
    return 0;
}
