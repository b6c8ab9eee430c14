#include "search/strength.h"

#include <chrono>
#include <cmath>

namespace {

// Measured anchors of the Elo scale (README, "Playing strength"): in
// between, the node cap moves geometrically, the rest linearly. At the
// bottom more root moves are in the draw: a wide margin alone stops
// weakening once the few best are all within it.
struct Anchor {
    int elo;
    int depth;
    double nodes;
    int noise_cp;
    int candidates;
};
constexpr Anchor Anchors[] = {
    {1200, 2, 200, 400, 8}, {1500, 2, 1000, 180, 4}, {1700, 3, 2000, 140, 4},
    {1900, 5, 8000, 80, 4}, {2200, 7, 30000, 40, 4}, {2600, 10, 120000, 15, 4},
};
constexpr int AnchorCount = int(sizeof Anchors / sizeof Anchors[0]);

uint64_t next_random(uint64_t &s) {
    // xorshift64*: plenty for picking moves.
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    return s * 2685821657736338717ULL;
}

}  // namespace

StrengthPlan strength_plan(int elo) {
    if (elo < MinLimitElo) elo = MinLimitElo;
    if (elo > MaxLimitElo) elo = MaxLimitElo;
    int k = 0;
    while (k + 2 < AnchorCount && elo > Anchors[k + 1].elo) k++;
    const Anchor &a = Anchors[k], &b = Anchors[k + 1];
    double t = double(elo - a.elo) / double(b.elo - a.elo);
    StrengthPlan plan;
    plan.max_depth = int(std::lround(a.depth + t * (b.depth - a.depth)));
    plan.max_nodes = uint64_t(std::llround(a.nodes * std::pow(b.nodes / a.nodes, t)));
    plan.candidates = int(std::lround(a.candidates + t * (b.candidates - a.candidates)));
    plan.noise = centipawns_to_value(int(std::lround(a.noise_cp + t * (b.noise_cp - a.noise_cp))));
    return plan;
}

int pick_weakened_move(const RootMoveTable &rm, int lines, const StrengthPlan &plan,
                       uint64_t &seed) {
    if (lines > rm.count) lines = rm.count;
    if (lines <= 1 || plan.noise <= 0) return 0;
    const Value top = rm.moves[0].score;
    if (top >= MateScoreBound) return 0;
    int chosen = 0;
    long long chosen_value = top + (long long)(next_random(seed) % uint64_t(plan.noise + 1));
    for (int i = 1; i < lines; i++) {
        Value v = rm.moves[i].score;
        if (v <= -MateScoreBound && top > -MateScoreBound) continue;
        if (v < top - plan.noise) continue;
        long long noisy = v + (long long)(next_random(seed) % uint64_t(plan.noise + 1));
        if (noisy > chosen_value) {
            chosen_value = noisy;
            chosen = i;
        }
    }
    return chosen;
}

uint64_t strength_seed() {
    static uint64_t calls = 0;
    uint64_t s = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                 (++calls * 0x9E3779B97F4A7C15ULL);
    return s ? s : 1;
}
