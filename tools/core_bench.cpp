// Throughput of the chess model's hot paths on a fixed set of positions:
// make/unmake pairs, the legality test, the check test, the pin scan and
// the exchange evaluator. Prints one figure per operation.
//
// Usage: core-bench [rounds]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/bitboard.h"
#include "core/position.h"
#include "core/queries.h"
#include "core/random.h"
#include "movegen/movegen.h"

namespace {

// A string that set_from_fen rejects ends the program with status 1 before any figure is printed.
const char *const Fens[] = {
    StartFen,
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
    "6k1/5ppp/8/8/8/8/1r3PPP/3R2K1 w - -",
};

// Worked out once per position before any clock starts, so that the timed bodies pay only for the
// operation they name. The move lists and both bitboards hold for pos exactly as stored, with its
// side to move, and go stale if it changes.
struct Sample {
    Position pos;
    std::vector<Move> legal;
    std::vector<Move> pseudo;
    Bitboard pinned, candidates;
};

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The body returns how many operations it did, so the rate is per operation and not per call:
// 200000 rounds over 6 samples are 1.2 million calls, and a body returning 1 that takes 0.1 s in
// all prints 12.0.
template <class Body>
void measure(const char *name, long rounds, const std::vector<Sample> &samples, Body body) {
    long count = 0;
    auto start = std::chrono::steady_clock::now();
    for (long r = 0; r < rounds; r++)
        for (const Sample &s : samples) count += body(s);
    double t = seconds_since(start);
    std::printf("%-22s %8.1f million/s\n", name, count / t / 1e6);
}

}  // namespace

int main(int argc, char **argv) {
    // An argument that is not a number reads as 0 rounds: no body runs and the figures mean
    // nothing.
    long rounds = argc > 1 ? std::atol(argv[1]) : 200000;
    init_core_tables();

    std::vector<Sample> samples;
    for (const char *fen : Fens) {
        Sample s;
        if (!set_from_fen(s.pos, fen)) return 1;
        MoveListEntry list[MaxMoves];
        int n = collect_legal_moves(s.pos, list);
        for (int i = 0; i < n; i++) s.legal.push_back(list[i].move);
        // The legal moves are already copied out, so list can be reused. Quiet moves go in behind
        // the captures: with 3 captures and 30 quiet moves they start at list + 3 and n ends at
        // 33.
        n = generate_captures(s.pos, list);
        n += generate_quiet_moves(s.pos, list + n);
        for (int i = 0; i < n; i++) s.pseudo.push_back(list[i].move);
        s.pinned = find_pinned(s.pos, s.pos.side_to_move);
        s.candidates = find_discovery_candidates(s.pos, s.pos.side_to_move);
        samples.push_back(s);
    }

    // Volatile, so the compiler must carry out each store and cannot drop the measured work as
    // unused.
    volatile long sink = 0;
    // Making a move needs a board it can change, and the samples are const.
    std::vector<Position> boards;
    for (const Sample &s : samples) boards.push_back(s.pos);
    size_t next = 0;
    measure("make+unmake", rounds, samples, [&](const Sample &s) {
        // Keeps board and sample in step, since s.legal fits only its own position: measure visits
        // the samples in order, so the seventh call has next at 6, and 6 % 6 is board 0 again.
        // Each unmake_move must restore the board for the next move and round.
        Position &pos = boards[next++ % boards.size()];
        UndoState undo;
        for (Move m : s.legal) {
            make_move(pos, m, undo, s.candidates);
            sink = sink + long(pos.key ^ pos.checkers);
            unmake_move(pos, m, undo);
        }
        return long(s.legal.size());
    });
    measure("legal_given_pins", rounds, samples, [&](const Sample &s) {
        long legal = 0;
        for (Move m : s.pseudo) legal += legal_given_pins(s.pos, m, s.pinned);
        sink = sink + legal;
        // Counts the moves tested, not those found legal.
        return long(s.pseudo.size());
    });
    measure("gives_check", rounds, samples, [&](const Sample &s) {
        long checks = 0;
        for (Move m : s.legal) checks += gives_check(s.pos, m, s.candidates);
        sink = sink + checks;
        return long(s.legal.size());
    });
    measure("find_pinned+cand.", rounds, samples, [&](const Sample &s) {
        // The XOR makes sink depend on both scans; the two together count as one operation.
        sink = sink + long(find_pinned(s.pos, s.pos.side_to_move) ^
                           find_discovery_candidates(s.pos, s.pos.side_to_move));
        return 1L;
    });
    measure("exchange_value", rounds, samples, [&](const Sample &s) {
        long total = 0;
        for (Move m : s.legal) total += exchange_value(s.pos, m);
        sink = sink + total;
        return long(s.legal.size());
    });
    return 0;
}
