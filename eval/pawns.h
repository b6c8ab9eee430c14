// Per-thread pawn-structure cache, keyed by the position's pawn key.
#pragma once

#include <cstdint>

#include "core/position.h"

// Everything that depends only on where the pawns stand. Scores are
// White minus Black; storms and half-open files are per colour. The
// storm scores are summed in their 8-bit fields as they are built.
struct PawnEntry {
    Key key;
    Bitboard passed_pawns;
    int16_t mg_value;
    int16_t eg_value;
    int8_t kingside_storm[2];
    int8_t queenside_storm[2];
    uint8_t half_open_files[2];
};

// 16384 entries per thread slot, indexed by the low bits of the pawn
// key; the full key is stored and compared. Entries live until another
// pawn configuration takes their slot.
struct PawnTable {
    static constexpr int size = 16384;  // entries, when the memory is there
    PawnEntry *entries;
    uint32_t mask;  // entry count - 1
    PawnEntry *get_entry(const Position &pos);
};

// The slot's table, created by init_eval_tables (null before).
PawnTable *pawn_table(int slot);

// Slot management for init_eval_tables / free_eval_tables. When the
// memory cannot be had the table is smaller (halved as far as needed,
// down to a few entries kept in the program image, so it never fails),
// and an "info string" says so. Only the hit rate suffers: an entry
// depends on nothing but the pawns.
void allocate_pawn_table(int slot);
void release_pawn_table(int slot);
// Empties the slot's table, if it has one.
void clear_pawn_table(int slot);
