// vorpelt-perft DEPTH [FEN]: counts the leaves of the legal move tree with
// the engine's own generators, legality test and make/unmake, split by
// root move, and reports the speed.
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>

#include "core/bitboard.h"
#include "core/notation.h"
#include "core/position.h"
#include "core/random.h"
#include "movegen/movegen.h"

namespace {

constexpr int MaxPerftDepth = 64;
const char *const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

void print_usage() {
    std::puts(
        "Usage: vorpelt-perft DEPTH [FEN]  (DEPTH 1-64; default FEN the start position; "
        "castling prints as king to rook square when the FEN's castling field uses "
        "Chess960 letters A-H/a-h, else as the king's two-square step)");
}

bool parse_depth(const char *text, int &depth) {
    if (!*text) return false;
    long value = 0;
    for (const char *c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + (*c - '0');
        if (value > MaxPerftDepth) return false;
    }
    depth = int(value);
    return depth >= 1;
}

// File letters instead of KQkq in the castling field (the third field)
// mark a Chess960 position.
bool uses_chess960_letters(const std::string &fen) {
    std::istringstream in(fen);
    std::string board, side, castling;
    in >> board >> side >> castling;
    for (char c : castling)
        if ((c >= 'A' && c <= 'H') || (c >= 'a' && c <= 'h')) return true;
    return false;
}

}  // namespace

int main(int argc, char **argv) {
    int depth = 0;
    if (argc < 2 || !parse_depth(argv[1], depth)) {
        print_usage();
        return 1;
    }
    std::string fen;
    for (int i = 2; i < argc; ++i) fen += (i > 2 ? " " : "") + std::string(argv[i]);
    if (fen.empty()) fen = StartFen;

    seed_random();
    init_bitboard_tables();
    init_zobrist();

    static Position pos;
    if (!set_from_fen(pos, fen)) return 1;
    Chess960Mode = uses_chess960_letters(fen);

    const auto start = std::chrono::steady_clock::now();
    MoveListEntry list[MaxMoves];
    const int n = collect_legal_moves(pos, list);
    uint64_t total = 0;
    for (int i = 0; i < n; ++i) {
        UndoState undo;
        make_move(pos, list[i].move, undo);
        const uint64_t count = perft(pos, depth - 1);
        unmake_move(pos, list[i].move, undo);
        total += count;
        std::printf("%s: %llu\n", move_to_uci(list[i].move).c_str(), (unsigned long long)count);
    }
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
    const double seconds = micros > 0 ? micros / 1e6 : 1e-6;
    std::printf("Nodes: %llu\n", (unsigned long long)total);
    std::printf("Nodes/second: %llu\n", (unsigned long long)(total / seconds));
    return 0;
}
