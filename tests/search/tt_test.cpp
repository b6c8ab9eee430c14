#include "search/tt.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

#include "search/search_state.h"
#include "search_test_support.h"

namespace {

// Keys that share one cluster (same low 32 bits) but are different
// positions.
Key key_in_cluster(int n) { return (Key(n + 1) << 40) | 0x1234; }

class TranspositionTable : public testing::Test {
protected:
    void SetUp() override {
        init_test_tables();
        tt_set_size(4);
        tt_clear();
        tt_new_search();
    }
    void TearDown() override { tt_set_size(16); }

    static TTEntryData probe(Key k) {
        TTEntryData e{};
        EXPECT_TRUE(tt_retrieve(k, e)) << k;
        return e;
    }
    static bool present(Key k) {
        TTEntryData e;
        return tt_retrieve(k, e);
    }
};

TEST(TranspositionSize, ClusterCountIsLargestPowerOfTwoThatFits) {
    struct Case {
        int mb;
        uint64_t clusters;
    } cases[] = {{32, 524288},     {4, 65536}, {100, 1048576}, {1024, 16777216},
                 {4096, 67108864}, {1, 16384}, {0, 512},       {-5, 512}};
    for (const Case &c : cases) EXPECT_EQ(tt_cluster_count_for(c.mb), c.clusters) << c.mb;
}

TEST_F(TranspositionTable, ResizingToTheSameSizeKeepsTheContents) {
    tt_store(42, 0x1ABC, 17, 6, ValueTypeExact);
    tt_set_size(4);
    EXPECT_EQ(tt_cluster_count(), 65536u);
    EXPECT_EQ(probe(42).value, 17);
    tt_set_size(8);
    EXPECT_EQ(tt_cluster_count(), 131072u);
    EXPECT_FALSE(present(42));
}

#ifndef VORPELT_SANITIZED
// The address space is capped at what the process uses now plus 200 MB,
// so at most a 128 MB table can be had (less when the C library reserves
// arenas after a failed allocation), and a 64 MB one beside it; the old
// table must survive a request that cannot be met, and a smaller one be
// taken while it helps.
TEST_F(TranspositionTable, SizeThatCannotBeHadFallsBackOrKeepsTheTable) {
    std::ifstream statm("/proc/self/statm");
    unsigned long long pages = 0;
    ASSERT_TRUE(statm >> pages);
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    rlimit capped = saved;
    capped.rlim_cur = rlim_t(pages * uint64_t(sysconf(_SC_PAGESIZE)) + (uint64_t(200) << 20));
    ASSERT_EQ(setrlimit(RLIMIT_AS, &capped), 0);

    bool whole = tt_set_size(4096);
    uint64_t fallback = tt_cluster_count();
    tt_store(42, 0x1ABC, 17, 6, ValueTypeExact);
    bool whole_again = tt_set_size(4096);
    uint64_t kept = tt_cluster_count();
    TTEntryData e{};
    bool found = tt_retrieve(42, e);
    bool smaller = tt_set_size(64);
    uint64_t shrunk = tt_cluster_count();

    ASSERT_EQ(setrlimit(RLIMIT_AS, &saved), 0);
    EXPECT_FALSE(whole);
    EXPECT_LE(fallback, tt_cluster_count_for(128));
    EXPECT_GE(fallback, tt_cluster_count_for(1));
    // Halving again would give nothing bigger than the table in hand.
    EXPECT_FALSE(whole_again);
    EXPECT_EQ(kept, fallback);
    EXPECT_TRUE(found);
    EXPECT_EQ(e.value, 17);
    EXPECT_TRUE(smaller);
    EXPECT_EQ(shrunk, tt_cluster_count_for(64));
}
#endif

TEST_F(TranspositionTable, StoreAndRetrieveEveryField) {
    Move castle = encode_move(E1, H1) | CastleFlag;
    tt_store(99, castle, -29950, -4, ValueTypeUpper);
    TTEntryData e = probe(99);
    EXPECT_EQ(e.move, castle);
    EXPECT_EQ(e.value, -29950);
    EXPECT_EQ(e.depth, -4);
    EXPECT_EQ(e.type, ValueTypeUpper);
    EXPECT_EQ(e.generation, tt_generation());
    tt_store(100, MoveNone, ValueNone, 0, ValueTypeNone);
    EXPECT_EQ(probe(100).value, ValueNone);
    EXPECT_FALSE(present(101));
}

TEST_F(TranspositionTable, StoringNoMoveKeepsTheStoredMove) {
    tt_store(7, encode_move(G1, F3), 30, 8, ValueTypeLower);
    tt_new_search();
    tt_store(7, MoveNone, -12, 2, ValueTypeUpper);
    TTEntryData e = probe(7);
    EXPECT_EQ(e.move, encode_move(G1, F3));
    EXPECT_EQ(e.value, -12);
    EXPECT_EQ(e.depth, 2);
    EXPECT_EQ(e.type, ValueTypeUpper);
    EXPECT_EQ(e.generation, tt_generation());
    tt_store(7, encode_move(B1, C3), 5, 1, ValueTypeExact);
    EXPECT_EQ(probe(7).move, encode_move(B1, C3));
}

TEST_F(TranspositionTable, FullClusterOfThisSearchLosesItsShallowestEntry) {
    int depths[4] = {10, 4, 6, 4};
    for (int i = 0; i < 4; i++) tt_store(key_in_cluster(i), MoveNone, 0, depths[i], 3);
    tt_store(key_in_cluster(9), MoveNone, 0, 20, 3);
    // Entries 1 and 3 tie at depth 4: the lower index goes.
    EXPECT_FALSE(present(key_in_cluster(1)));
    for (int i : {0, 2, 3}) EXPECT_TRUE(present(key_in_cluster(i))) << i;
    EXPECT_TRUE(present(key_in_cluster(9)));
}

TEST_F(TranspositionTable, EntriesOfEarlierSearchesGoFirst) {
    tt_store(key_in_cluster(0), MoveNone, 0, 2, 3);
    tt_store(key_in_cluster(1), MoveNone, 0, 30, 3);
    tt_store(key_in_cluster(2), MoveNone, 0, 20, 3);
    tt_new_search();
    tt_store(key_in_cluster(3), MoveNone, 0, 1, 3);
    // The old entries are 0 (depth 2), 1 (30), 2 (20): the shallowest old
    // one goes, although the new entry 3 is shallower still.
    tt_store(key_in_cluster(4), MoveNone, 0, 50, 3);
    EXPECT_FALSE(present(key_in_cluster(0)));
    tt_store(key_in_cluster(5), MoveNone, 0, 50, 3);
    EXPECT_FALSE(present(key_in_cluster(2)));
    tt_store(key_in_cluster(6), MoveNone, 0, 50, 3);
    EXPECT_FALSE(present(key_in_cluster(1)));
    // Now all four belong to this search: the shallowest (entry 3) goes.
    tt_store(key_in_cluster(7), MoveNone, 0, 50, 3);
    EXPECT_FALSE(present(key_in_cluster(3)));
    for (int i : {4, 5, 6, 7}) EXPECT_TRUE(present(key_in_cluster(i))) << i;
}

TEST_F(TranspositionTable, GenerationWrapsAfter256Searches) {
    int g = tt_generation();
    tt_store(key_in_cluster(0), MoveNone, 0, 1, 3);
    tt_new_search();
    for (int i = 1; i < 4; i++) tt_store(key_in_cluster(i), MoveNone, 0, 4 + i, 3);
    for (int i = 0; i < 255; i++) tt_new_search();
    EXPECT_EQ(tt_generation(), g);
    // Entry 0, written 256 searches ago, looks current again; entries 1-3
    // look old, so the shallowest of them goes although entry 0 is
    // shallower.
    tt_store(key_in_cluster(9), MoveNone, 0, 9, 3);
    EXPECT_TRUE(present(key_in_cluster(0)));
    EXPECT_FALSE(present(key_in_cluster(1)));
    tt_new_search();
    EXPECT_EQ(tt_generation(), (g + 1) & 255);
}

TEST_F(TranspositionTable, FullEstimatesTheShareWritten) {
    EXPECT_EQ(tt_full(), 0);
    // 65536 clusters = 262144 entries; after as many writes 1 - 1/e of
    // them are expected to be used.
    for (Key k = 0; k < 262144; k++) tt_store(k * 0x9E3779B97F4A7C15ULL + 1, MoveNone, 0, 1, 3);
    EXPECT_EQ(tt_full(), 632);
    tt_store(1, MoveNone, 0, 1, 3);
    tt_store(1, MoveNone, 0, 1, 3);  // updates in place, not counted
    EXPECT_EQ(tt_full(), 632);
    tt_new_search();
    EXPECT_EQ(tt_full(), 0);
    tt_clear();
    EXPECT_FALSE(present(1));
}

TEST(MateDistance, StoredRelativeToTheNode) {
    struct Case {
        Value v;
        int ply;
        Value stored;
    } cases[] = {{29990, 5, 29995}, {-29990, 5, -29995}, {29900, 3, 29903}, {-29900, 3, -29903},
                 {29899, 9, 29899}, {-29899, 9, -29899}, {0, 40, 0},        {ValueNone, 2, 30004}};
    for (const Case &c : cases) EXPECT_EQ(value_to_tt(c.v, c.ply), c.stored) << c.v;
    EXPECT_EQ(value_from_tt(29995, 7), 29988);
    EXPECT_EQ(value_from_tt(-29995, 7), -29988);
    EXPECT_EQ(value_from_tt(1234, 7), 1234);
    // Round trip at the same ply gives the value back.
    for (Value v : {29999, -29998, 29901, 500, -7})
        EXPECT_EQ(value_from_tt(value_to_tt(v, 11), 11), v) << v;
}

// Small tables come from the heap, large ones from their own mapping:
// either way a new table is empty and every cluster, the first and the
// last included, keeps what is stored in it.
TEST_F(TranspositionTable, NewTablesOfEverySizeAreEmptyAndWholeToTheEnd) {
    for (int mb : {0, 1, 2, 8}) {
        tt_store(7, 0x123, 5, 4, ValueTypeExact);
        ASSERT_TRUE(tt_set_size(mb)) << mb;
        EXPECT_FALSE(present(7)) << mb;
        uint64_t last = tt_cluster_count() - 1;
        for (Key k : {Key(0x5000000000), Key(0x5000000000) | last}) {
            tt_store(k, 0x321, 9, 3, ValueTypeLower);
            EXPECT_EQ(probe(k).value, 9) << mb << " " << k;
        }
    }
}

}  // namespace
