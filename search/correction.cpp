#include "search/correction.h"

#include <algorithm>
#include <cstdlib>

std::atomic<int16_t> CorrectionHistory[2][CorrectionEntries];
std::atomic<int16_t> MaterialCorrectionHistory[2][CorrectionEntries];

namespace {

constexpr std::memory_order Relaxed = std::memory_order_relaxed;
// One result moves an entry at most this far: a few pawns.
constexpr Value CorrectionStepLimit = 768;
// Weights out of 256: one more per ply of depth, up to this.
constexpr int CorrectionMaxWeight = 16;
constexpr int CorrectionEntryLimit = CorrectionLimit * CorrectionGrain;

// target in the entry's own units.
void pull_entry(std::atomic<int16_t> &e, int target, int weight) {
    int v = e.load(Relaxed);
    v = (v * (256 - weight) + target * weight) / 256;
    e.store(int16_t(std::clamp(v, -CorrectionEntryLimit, CorrectionEntryLimit)), Relaxed);
}

}  // namespace

void clear_correction_history() {
    for (auto *table : {&CorrectionHistory, &MaterialCorrectionHistory})
        for (auto &side : *table)
            for (auto &e : side) e.store(0, Relaxed);
}

void update_correction(const Position &pos, Value raw, Value value, Value alpha, Value beta,
                       Depth depth) {
    // ValueNone is beyond CorrectableValue too.
    if (std::abs(raw) >= CorrectableValue || std::abs(value) >= CorrectableValue) return;
    // A fail-high below raw, or a fail-low above it, says nothing of the
    // difference.
    if ((value >= beta && value <= raw) || (value <= alpha && value >= raw)) return;
    const int diff = std::clamp(value - raw, -CorrectionStepLimit, CorrectionStepLimit);
    const int weight = std::min(depth / OnePly + 1, CorrectionMaxWeight);
    std::atomic<int16_t> &pawns = correction_entry(pos);
    if (!Params.MaterialCorrection) {
        pull_entry(pawns, diff * CorrectionGrain, weight);
        return;
    }
    // Each table learns what the other leaves of the difference: were both
    // to learn all of it, each would count the other's share twice and the
    // two would run to their bounds together.
    std::atomic<int16_t> &material = material_correction_entry(pos);
    const int p = pawns.load(Relaxed), m = material.load(Relaxed);
    pull_entry(pawns, diff * CorrectionGrain - m, weight);
    pull_entry(material, diff * CorrectionGrain - p, weight);
}
