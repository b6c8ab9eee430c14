#include "search/tt.h"

#include <cmath>
#include <cstdint>

#include "platform/memory.h"

namespace {

constexpr std::memory_order Relaxed = std::memory_order_relaxed;
constexpr uint64_t MinimumClusters = 512;
// The smallest table a failed resize falls back to: 1 MB.
constexpr uint64_t FallbackClusters = (uint64_t(1) << 20) / sizeof(TranspositionCluster);
constexpr size_t SpareBytes = size_t(8) << 20;

// Until the first tt_set_size the table is a small static one, so a probe
// never meets a missing table.
TranspositionCluster StartupClusters[MinimumClusters];

TranspositionCluster *Clusters = StartupClusters;
uint64_t ClusterCount = MinimumClusters;
void *ClusterMemory = nullptr;  // the block behind Clusters, if owned
uint8_t Generation = 0;
// Bumped at most stores: one counter per thread, each on a cache line of
// its own, so that no store writes a line other threads write or read.
constexpr int WriterSlots = 8;
struct alignas(64) WriteCounter {
    std::atomic<uint64_t> count{0};
};
WriteCounter Writes[WriterSlots];
thread_local WriteCounter *MyWrites = &Writes[0];

uint64_t pack(Move move, int type, int generation, Value value, Depth depth) {
    return uint64_t(uint32_t(move & 0x1FFFF) | uint32_t(type) << 20 | uint32_t(generation) << 23) |
           uint64_t(uint16_t(int16_t(value))) << 32 | uint64_t(uint16_t(int16_t(depth))) << 48;
}

Move data_move(uint64_t d) { return Move(d & 0x1FFFF); }
int data_generation(uint64_t d) { return int(d >> 23) & 0x1FF; }
Depth data_depth(uint64_t d) { return int16_t(uint16_t(d >> 48)); }

TranspositionCluster &cluster_of(Key key) { return Clusters[uint32_t(key) & (ClusterCount - 1)]; }

// Fresh zeroed memory (on large pages where the kernel gives them), every
// page of it touched here: left to the first search, getting the pages
// would slow it down to a crawl while its clock runs. The old table goes
// before the new one is touched, so that both are never held at once.
bool install_table(uint64_t count) {
    const size_t bytes = size_t(count) * sizeof(TranspositionCluster);
    void *memory = allocate_large(bytes);
    if (!memory) return false;
    // Under an address-space limit a table that takes the last of it
    // leaves the search's own small allocations to fail: a table is had
    // only with room to spare (an untouched block costs nothing).
    void *spare = allocate_large(SpareBytes);
    if (!spare) {
        free_large(memory, bytes);
        return false;
    }
    free_large(spare, SpareBytes);
    free_large(ClusterMemory, size_t(ClusterCount) * sizeof(TranspositionCluster));
    touch_large(memory, bytes);
    ClusterMemory = memory;
    Clusters = static_cast<TranspositionCluster *>(memory);
    ClusterCount = count;
    return true;
}

}  // namespace

uint64_t tt_cluster_count_for(int mb) {
    uint64_t bytes = mb > 0 ? uint64_t(mb) << 20 : 0;
    uint64_t count = MinimumClusters;
    while (count * 2 * sizeof(TranspositionCluster) <= bytes) count *= 2;
    return count;
}

bool tt_set_size(int mb) {
    uint64_t count = tt_cluster_count_for(mb);
    if (count == ClusterCount && ClusterMemory) return true;
    // The new table is had before the old one goes, so a size that cannot
    // be had leaves a working table behind.
    if (install_table(count)) return true;
    // Halving is worth it only while it still gives more than the table in
    // hand; the start-up table counts as none.
    uint64_t current = ClusterMemory ? ClusterCount : 0;
    for (uint64_t c = count / 2; c >= FallbackClusters && c > current; c /= 2)
        if (install_table(c)) break;
    return false;
}

void tt_clear() {
    for (uint64_t i = 0; i < ClusterCount; i++)
        for (TranspositionEntry &e : Clusters[i].entries) {
            e.key_xor_data.store(0, Relaxed);
            e.data.store(0, Relaxed);
        }
}

void tt_new_search() {
    Generation++;
    for (WriteCounter &w : Writes) w.count.store(0, Relaxed);
}

bool tt_retrieve(Key key, TTEntryData &found) {
    for (TranspositionEntry &e : cluster_of(key).entries) {
        uint64_t d = e.data.load(Relaxed);
        if ((e.key_xor_data.load(Relaxed) ^ d) == key) {
            found.move = data_move(d);
            found.type = int(d >> 20) & 7;
            found.generation = data_generation(d);
            found.value = int16_t(uint16_t(d >> 32));
            found.depth = data_depth(d);
            return true;
        }
    }
    return false;
}

void tt_prefetch(Key key) { __builtin_prefetch(&cluster_of(key)); }

void tt_store(Key key, Move move, Value value, Depth depth, int type) {
    TranspositionEntry *entries = cluster_of(key).entries;
    int g = Generation;
    int replace = 0;
    uint64_t replace_data = entries[0].data.load(Relaxed);
    for (int i = 0; i < 4; i++) {
        TranspositionEntry &e = entries[i];
        uint64_t d = e.data.load(Relaxed);
        if ((e.key_xor_data.load(Relaxed) ^ d) == key) {
            if (move == MoveNone) move = data_move(d);
            uint64_t nd = pack(move, type, g, value, depth);
            e.data.store(nd, Relaxed);
            e.key_xor_data.store(key ^ nd, Relaxed);
            return;
        }
        bool replace_current = data_generation(replace_data) == g;
        bool e_current = data_generation(d) == g;
        bool shallower = data_depth(d) < data_depth(replace_data);
        if (replace_current ? (!e_current || shallower) : (!e_current && shallower)) {
            replace = i;
            replace_data = d;
        }
    }
    uint64_t nd = pack(move, type, g, value, depth);
    entries[replace].data.store(nd, Relaxed);
    entries[replace].key_xor_data.store(key ^ nd, Relaxed);
    // Each counter has one writer: no read-modify-write needed.
    MyWrites->count.store(MyWrites->count.load(Relaxed) + 1, Relaxed);
}

void tt_set_writer(int t) { MyWrites = &Writes[t >= 0 && t < WriterSlots ? t : 0]; }

int tt_full() {
    double entries = 4.0 * double(ClusterCount);
    uint64_t sum = 0;
    for (const WriteCounter &w : Writes) sum += w.count.load(Relaxed);
    double writes = double(sum);
    return int(1000.0 * (1.0 - std::pow(1.0 - 1.0 / entries, writes)));
}

uint64_t tt_cluster_count() { return ClusterCount; }
int tt_generation() { return Generation; }
