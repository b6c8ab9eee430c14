// vorpelt-perft DEPTH [FEN]: counts the leaves of the legal move tree with
// the engine's own generators, legality test and make/unmake, split by
// root move, and reports the speed.
// vorpelt-perft --epd FILE [--max-nodes N]: checks every position of a
// suite ("FEN ;D1 n ;D2 n ...") at each depth whose count is at most N.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/bitboard.h"
#include "core/notation.h"
#include "core/position.h"
#include "core/random.h"
#include "movegen/movegen.h"

namespace {

constexpr int MaxPerftDepth = 64;

void print_usage() {
    std::puts(
        "Usage: vorpelt-perft DEPTH [FEN]  (DEPTH 1-64; default FEN the start position; "
        "castling prints as king to rook square when the FEN's castling field uses "
        "Chess960 letters A-H/a-h, else as the king's two-square step)\n"
        "       vorpelt-perft --epd FILE [--max-nodes N]  (every position of FILE, lines "
        "\"FEN ;D1 n ;D2 n ...\", at each depth whose count is at most N; exit status 1 "
        "on any mismatch)");
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
    // The floor of one microsecond keeps the nodes per second in main from dividing by zero.
    return micros > 0 ? micros / 1e6 : 1e-6;
}

// Plain digits from 1 to 64, with no sign or blank. The limit is tested after each digit, so a
// long string is refused before value can overflow. "0" passes the loop and fails at the last
// line.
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
    // K, Q, k and q lie outside A-H and a-h, so "KQkq" and "-" give false while "HAha" gives true.
    for (char c : castling)
        if ((c >= 'A' && c <= 'H') || (c >= 'a' && c <= 'h')) return true;
    return false;
}

bool parse_count(const std::string &text, uint64_t &count) {
    // Nineteen digits reach at most 9999999999999999999, which is below 2^64, so the loop needs no
    // overflow test. Longer text is refused, even where leading zeros would make it fit.
    if (text.empty() || text.size() > 19) return false;
    count = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        count = count * 10 + uint64_t(c - '0');
    }
    return true;
}

struct SuiteLine {
    std::string fen;
    std::vector<std::pair<int, uint64_t>> counts;  // depth, leaves
};

// "FEN ;D1 20 ;D2 400"; false for a line that does not read that way.
bool parse_suite_line(const std::string &line, SuiteLine &out) {
    std::stringstream fields(line);
    std::string field;
    std::getline(fields, out.fen, ';');
    while (!out.fen.empty() && out.fen.back() == ' ') out.fen.pop_back();
    if (out.fen.empty()) return false;
    out.counts.clear();
    // A ';' that ends the line adds no field, but a blank field between two of them has no label
    // and refuses the whole line.
    while (std::getline(fields, field, ';')) {
        std::istringstream words(field);
        std::string label, number, extra;
        words >> label >> number;
        uint64_t count = 0;
        int depth = 0;
        // For "D3 8902" the label without its D gives depth 3 and the number gives 8902 leaves. A
        // third word in the field makes the line unreadable.
        if (label.size() < 2 || label[0] != 'D' || !parse_depth(label.c_str() + 1, depth) ||
            !parse_count(number, count) || (words >> extra))
            return false;
        out.counts.push_back({depth, count});
    }
    return !out.counts.empty();
}

// A line that cannot be read or set up counts as a failure and the run goes on, so one pass
// reports all the bad lines of the suite.
int run_suite(const char *file_name, uint64_t max_nodes) {
    std::ifstream in(file_name);
    if (!in) {
        std::fprintf(stderr, "Cannot read %s\n", file_name);
        return 1;
    }
    static Position pos;
    const auto start = std::chrono::steady_clock::now();
    int positions = 0, checked = 0, failures = 0, line_number = 0;
    uint64_t leaves = 0;
    std::string line;
    while (std::getline(in, line)) {
        line_number++;
        // Without this, an empty line in a file with CRLF endings would still hold '\r', miss the
        // blank test below and count as a failure.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
        SuiteLine entry;
        if (!parse_suite_line(line, entry)) {
            std::printf("line %d: cannot read \"%s\"\n", line_number, line.c_str());
            failures++;
            continue;
        }
        if (!set_from_fen(pos, entry.fen)) {
            std::printf("line %d: bad FEN \"%s\"\n", line_number, entry.fen.c_str());
            failures++;
            continue;
        }
        // The mode is global, so it is set again for each position before perft runs; otherwise
        // the previous line's mode would still hold.
        Chess960Mode = uses_chess960_letters(entry.fen);
        positions++;
        for (const auto &[depth, expected] : entry.counts) {
            // From the start position with a limit of 1000000, D4 (197281) is counted and D5
            // (4865609) is skipped. The test uses the expected count, so skipping costs no search.
            if (expected > max_nodes) continue;
            const uint64_t found = perft(pos, depth);
            checked++;
            leaves += found;
            if (found != expected) {
                failures++;
                std::printf("line %d: %s depth %d: %llu, expected %llu\n", line_number,
                            entry.fen.c_str(), depth, (unsigned long long)found,
                            (unsigned long long)expected);
            }
        }
    }
    const double seconds = seconds_since(start);
    std::printf("%d positions, %d counts checked, %d failed, %llu leaves, %.1f s\n", positions,
                checked, failures, (unsigned long long)leaves, seconds);
    // A run that compared nothing, from an empty file or a limit below every count, also exits
    // with 1 rather than passing as a success.
    return failures == 0 && checked > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc >= 2 && std::string(argv[1]) == "--epd") {
        // The largest value means no limit, so without --max-nodes no depth is skipped.
        uint64_t max_nodes = UINT64_MAX;
        bool ok = argc == 3 || (argc == 5 && std::string(argv[3]) == "--max-nodes" &&
                                parse_count(argv[4], max_nodes));
        if (!ok) {
            print_usage();
            return 1;
        }
        init_core_tables();
        return run_suite(argv[2], max_nodes);
    }
    int depth = 0;
    if (argc < 2 || !parse_depth(argv[1], depth)) {
        print_usage();
        return 1;
    }
    std::string fen;
    // An unquoted FEN arrives as several arguments, which are joined again with single blanks.
    // With none given, fen stays empty and the start position is used.
    for (int i = 2; i < argc; ++i) fen += (i > 2 ? " " : "") + std::string(argv[i]);
    if (fen.empty()) fen = StartFen;

    // The tables must be ready before set_from_fen builds a position.
    init_core_tables();

    static Position pos;
    if (!set_from_fen(pos, fen)) return 1;
    Chess960Mode = uses_chess960_letters(fen);

    const auto start = std::chrono::steady_clock::now();
    MoveListEntry list[MaxMoves];
    // The list is made once from the root, so each pass of the loop must hand pos back unchanged
    // for the next move to be legal. With no legal move the loop is skipped and the total is 0.
    const int n = collect_legal_moves(pos, list);
    uint64_t total = 0;
    for (int i = 0; i < n; ++i) {
        UndoState undo;
        make_move(pos, list[i].move, undo);
        // The root move has used up one ply. At DEPTH 1 this asks for depth 0, where perft counts
        // the position itself as one leaf.
        const uint64_t count = perft(pos, depth - 1);
        // Takes the same move and the undo record that make_move filled, which is why undo lives
        // inside the loop.
        unmake_move(pos, list[i].move, undo);
        total += count;
        std::printf("%s: %llu\n", move_to_uci(list[i].move).c_str(), (unsigned long long)count);
    }
    const double seconds = seconds_since(start);
    std::printf("Nodes: %llu\n", (unsigned long long)total);
    std::printf("Nodes/second: %llu\n", (unsigned long long)(total / seconds));
    return 0;
}
