// Per-thread material table and the endgame signature keys.
#pragma once

#include <array>
#include <cstdint>

#include "core/position.h"

class EndgameEvaluationFunction;
class ScalingFunction;

constexpr int ScaleNormal = 64;
constexpr int ScaleUnset = 255;

struct MaterialEntry {
    Key key;
    int16_t mg_value;
    int16_t eg_value;
    uint8_t space_weight;
    uint8_t scale_factor[2];
    const EndgameEvaluationFunction *evaluation_function;
    const ScalingFunction *scaling_function[2];
};

struct MaterialTable {
    static constexpr int size = 1024;  // entries, when the memory is there
    MaterialEntry *entries;
    uint32_t mask;  // entry count - 1
    MaterialEntry *get_entry(const Position &pos);
};

constexpr int ThreadSlots = 8;

// Creates the pawn and material tables of slots below thread_count
// (clamped to 1..8) and destroys those above. When memory runs out a
// table is smaller, and an "info string" says so; it never fails.
void init_eval_tables(int thread_count);
void free_eval_tables();
// Empties the pawn and material tables of every slot: their entries
// were scored with other tables (set_eval_tables).
void clear_pawn_and_material_tables();
// The 26 signature keys of the specially handled endgames.
void init_endgame_keys();

MaterialTable *material_table(int slot);
// The number of set bits of every byte.
inline constexpr std::array<uint8_t, 256> BitCount8 = [] {
    std::array<uint8_t, 256> counts{};
    for (int b = 1; b < 256; b++) counts[b] = uint8_t((b & 1) + counts[b >> 1]);
    return counts;
}();
