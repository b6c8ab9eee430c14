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

void pull_entry(std::atomic<int16_t> &e, int diff, int weight) {
    int v = e.load(Relaxed);
    v = (v * (256 - weight) + diff * CorrectionGrain * weight) / 256;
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
    pull_entry(correction_entry(pos), diff, weight);
    if (Params.MaterialCorrection) pull_entry(material_correction_entry(pos), diff, weight);
}
