// Correction history: by pawn structure and side to move, how far the
// search's results have run from the static score, learnt over a game
// and, with "Correction History", added to the static score the pruning
// decisions use. Shared by all threads without a lock: one relaxed
// atomic access per entry, so a lost update only costs accuracy.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "core/position.h"
#include "search/search_state.h"

// Entries are in 1/CorrectionGrain of a Value unit; the correction they
// give stays within +-CorrectionLimit.
constexpr int CorrectionGrain = 64;
constexpr Value CorrectionLimit = 384;  // a pawn and a half
constexpr int CorrectionEntries = 16384;
// A static score this large is a mate threat or a known win, not an
// estimate to correct, and a search result this large teaches nothing.
constexpr Value CorrectableValue = ValueKnownWin / 2;

extern std::atomic<int16_t> CorrectionHistory[2][CorrectionEntries];
extern std::atomic<int16_t> MaterialCorrectionHistory[2][CorrectionEntries];
inline std::atomic<int16_t> &correction_entry(const Position &pos) {
    return CorrectionHistory[pos.side_to_move][pos.pawn_key & (CorrectionEntries - 1)];
}
inline std::atomic<int16_t> &material_correction_entry(const Position &pos) {
    return MaterialCorrectionHistory[pos.side_to_move][pos.material_key & (CorrectionEntries - 1)];
}
// With the other histories, for a new game.
void clear_correction_history();

// raw with its position's correction, when the option is on and raw is
// a plain estimate; else raw itself. With "Material Correction History"
// the material's offset adds to the pawn structure's.
inline Value corrected_eval(const Position &pos, Value raw) {
    if (!Params.CorrectionHistory || raw >= CorrectableValue || raw <= -CorrectableValue)
        return raw;
    int c = correction_entry(pos).load(std::memory_order_relaxed);
    if (Params.MaterialCorrection)
        c += material_correction_entry(pos).load(std::memory_order_relaxed);
    return raw + std::clamp(c / CorrectionGrain, -CorrectionLimit, CorrectionLimit);
}

// A node searched to depth in the window (alpha, beta) found value, its
// raw static score being raw (ValueNone: nothing to learn). The entry
// moves toward value - raw, more with more depth; a bound teaches only
// when it lies on the far side of raw.
void update_correction(const Position &pos, Value raw, Value value, Value alpha, Value beta,
                       Depth depth);
