// Transposition table: one process-wide table of 64-byte clusters of four
// 16-byte entries, shared by all threads without a lock.
//
// Each entry is two relaxed atomic words. The data word packs, from bit
// 0 up: the move (bits 0-16), the value type (bits 20-22), the search
// generation (bits 23-31), the value (int16, bits 32-47) and the depth
// (int16, bits 48-63). The key word holds the position key XORed with the
// data word, so an entry torn by two threads writing at once no longer
// matches any key and is simply missed.
//
// Replacement: an entry of the same position is updated in place (keeping
// its move when the new store has none); otherwise the shallowest entry
// of an earlier search goes first, then the shallowest of this search.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/position.h"

// Value types as the search stores them; bit 0 = upper bound, bit 1 =
// lower bound.
constexpr int ValueTypeNone = 0;
constexpr int ValueTypeUpper = 1;
constexpr int ValueTypeLower = 2;
constexpr int ValueTypeExact = 3;

struct TranspositionEntry {
    std::atomic<uint64_t> key_xor_data;
    std::atomic<uint64_t> data;
};

struct alignas(64) TranspositionCluster {
    TranspositionEntry entries[4];
};

static_assert(sizeof(TranspositionCluster) == 64, "a probe touches one cache line");

// What a probe hands back: a copy of the matching entry's fields.
struct TTEntryData {
    Move move;
    int type;
    int generation;
    Value value;
    Depth depth;
};

// Sizes the table for mb megabytes (at least 512 clusters); keeps the
// contents when the cluster count does not change. When that much memory
// cannot be had, the largest halved size that can (down to 1 MB) is
// taken if it beats the current table, else the current table stays;
// false then, and tt_cluster_count() tells the size in use. A new table
// is had in full at once (its memory touched): a tenth of a second to a
// few seconds a GB, by what the system has at hand, so the front end
// does this where no clock runs.
bool tt_set_size(int mb);
// The cluster count tt_set_size chooses for mb megabytes.
uint64_t tt_cluster_count_for(int mb);
void tt_clear();
void tt_new_search();
bool tt_retrieve(Key key, TTEntryData &found);
// Starts loading the cluster of key into the cache, so that a probe soon
// after does not wait for memory.
void tt_prefetch(Key key);
void tt_store(Key key, Move move, Value value, Depth depth, int type);
// The calling thread counts its stores in slot t (0..7, 0 until set), so
// that threads do not share one counter's cache line.
void tt_set_writer(int t);
// Per-mille estimate of the share of entries written in this search.
int tt_full();
uint64_t tt_cluster_count();
int tt_generation();
