// Offline search for the 32-bit magic factor pairs of the slider lookup.
//
// For every square it tries sparse random (low, high) factor pairs until
// one maps all relevant occupancies with different attack sets to
// different indices for the square's shift, then prints both tables as
// C++ source for core/bitboard.cpp. The rows fixed by the engine's own
// table (a1, b1, h1, d4, h8) are kept as they are and only verified.
//
// Usage: magic-search [seed]

#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "core/bitboard.h"

namespace {

constexpr Square FixedSquares[] = {A1, B1, H1, D4, H8};

bool is_fixed(Square s) {
    for (Square f : FixedSquares)
        if (f == s) return true;
    return false;
}

// Every subset of a square's relevant mask with its attack set.
struct SquareProblem {
    std::vector<Bitboard> occupancy;
    std::vector<Bitboard> attacks;
    Bitboard mask;
    int shift;
};

SquareProblem make_problem(Square s, bool rook) {
    SquareProblem p;
    p.mask = rook ? RookRelevantMask[s] : BishopRelevantMask[s];
    p.shift = rook ? RookShift[s] : BishopShift[s];
    Bitboard sub = 0;
    do {
        p.occupancy.push_back(sub);
        p.attacks.push_back(slider_attacks_slow(s, sub, rook));
        sub = (sub - p.mask) & p.mask;
    } while (sub);
    return p;
}

// Collision-free: two occupancies may share an index only when their
// attack sets are equal.
bool works(const SquareProblem &p, MagicPair magic, std::vector<Bitboard> &seen,
           std::vector<unsigned> &stamp, unsigned epoch) {
    for (size_t i = 0; i < p.occupancy.size(); i++) {
        unsigned idx = magic_index(p.occupancy[i], p.mask, magic, p.shift);
        if (stamp[idx] != epoch) {
            stamp[idx] = epoch;
            seen[idx] = p.attacks[i];
        } else if (seen[idx] != p.attacks[i]) {
            return false;
        }
    }
    return true;
}

MagicPair search(const SquareProblem &p, uint64_t seed, bool &found) {
    std::mt19937_64 rng(seed);
    size_t size = size_t(1) << (32 - p.shift);
    std::vector<Bitboard> seen(size);
    std::vector<unsigned> stamp(size, 0);
    unsigned epoch = 0;
    auto sparse = [&] { return uint32_t(rng() & rng() & rng()); };
    for (uint64_t tries = 0; tries < 2000000000ULL; tries++) {
        MagicPair m{sparse(), sparse()};
        if (works(p, m, seen, stamp, ++epoch)) {
            found = true;
            return m;
        }
    }
    found = false;
    return MagicPair{0, 0};
}

void print_table(const char *name, const MagicPair *table) {
    std::printf("const MagicPair %s[64] = {\n", name);
    for (int s = 0; s < 64; s += 4) {
        std::printf("   ");
        for (int k = s; k < s + 4; k++)
            std::printf(" {0x%08X, 0x%08X}%s", table[k].low, table[k].high, k == 63 ? "" : ",");
        std::printf("\n");
    }
    std::printf("};\n");
}

}  // namespace

int main(int argc, char **argv) {
    uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 20240601;
    init_bitboard_tables();  // relevant masks (the attack tables are not used)

    MagicPair result[2][64];
    bool ok[2][64];
    std::vector<std::thread> workers;
    unsigned threads = std::thread::hardware_concurrency();
    if (threads == 0 || threads > 8) threads = 8;
    for (unsigned w = 0; w < threads; w++)
        workers.emplace_back([&, w] {
            for (unsigned job = w; job < 128; job += threads) {
                bool rook = job < 64;
                Square s = Square(job % 64);
                SquareProblem p = make_problem(s, rook);
                const MagicPair *given = rook ? RookMagic : BishopMagic;
                if (is_fixed(s)) {
                    std::vector<Bitboard> seen(size_t(1) << (32 - p.shift));
                    std::vector<unsigned> stamp(seen.size(), 0);
                    result[rook ? 0 : 1][s] = given[s];
                    ok[rook ? 0 : 1][s] = works(p, given[s], seen, stamp, 1);
                    continue;
                }
                result[rook ? 0 : 1][s] = search(p, seed * 1000003 + job, ok[rook ? 0 : 1][s]);
            }
        });
    for (std::thread &t : workers) t.join();

    int failures = 0;
    for (int kind = 0; kind < 2; kind++)
        for (Square s = 0; s < 64; s++)
            if (!ok[kind][s]) {
                std::fprintf(stderr, "%s square %d: %s\n", kind == 0 ? "rook" : "bishop", s,
                             is_fixed(s) ? "given pair collides" : "no pair found");
                failures++;
            }
    print_table("RookMagic", result[0]);
    print_table("BishopMagic", result[1]);
    return failures ? 1 : 0;
}
