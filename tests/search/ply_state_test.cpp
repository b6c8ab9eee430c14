// The per-ply records of the line being searched: killers and node entry.
#include <gtest/gtest.h>

#include "search/node_entry.h"
#include "search/search_state.h"
#include "search/split_point.h"
#include "search/thread.h"
#include "search_test_support.h"

namespace {

// A new move pushes killer1 down to killer2, a repeat of killer1 leaves both alone, and a repeat
// of killer2 swaps the pair, so no move fills both slots.
TEST(Killers, NewestFirstAndNoDuplicates) {
    PlyState s{};
    clear_ply_state(s);
    update_killers(s, 100);
    EXPECT_EQ(s.killer1, 100);
    EXPECT_EQ(s.killer2, MoveNone);
    update_killers(s, 200);
    EXPECT_EQ(s.killer1, 200);
    EXPECT_EQ(s.killer2, 100);
    update_killers(s, 200);  // already killer1: nothing changes
    EXPECT_EQ(s.killer1, 200);
    EXPECT_EQ(s.killer2, 100);
    update_killers(s, 100);  // killer2 moves up
    EXPECT_EQ(s.killer1, 100);
    EXPECT_EQ(s.killer2, 200);
}

TEST(PlyStates, NodeEntryResetsThePlyAndTheGrandchildrensKillers) {
    init_test_tables();
    static PlyState ss[PlyStackSize];
    // Dirty values everywhere tell a real reset apart from a field that was clear to begin with.
    for (PlyState &s : ss) {
        for (Move &m : s.pv) m = 77;
        s.current_move = s.mate_killer = s.killer1 = s.killer2 = s.threat_move = 77;
        s.reduction = OnePly;
    }
    uint64_t before = thread_nodes(0);
    init_node(ss, 5, 0);
    EXPECT_EQ(thread_nodes(0), before + 1);
    EXPECT_EQ(ss[5].pv[5], MoveNone);
    EXPECT_EQ(ss[5].pv[6], MoveNone);
    EXPECT_EQ(ss[5].current_move, MoveNone);
    EXPECT_EQ(ss[5].threat_move, MoveNone);
    EXPECT_EQ(ss[5].reduction, 0);
    EXPECT_EQ(ss[5].killer1, 77) << "a node's own killers survive from its siblings";
    EXPECT_EQ(ss[7].killer1, MoveNone);
    EXPECT_EQ(ss[7].killer2, MoveNone);
    EXPECT_EQ(ss[7].mate_killer, MoveNone);
    EXPECT_EQ(ss[6].killer1, 77);
    // The deepest node still stays inside its records.
    init_node(ss, MaxPly - 1, 0);
    // Node entry clears pv at the node's ply and the one after, so pv needs an element at index
    // MaxPly.
    EXPECT_EQ(ss[MaxPly - 1].pv[MaxPly], MoveNone);
}

// A line starts at the index of its own ply, so the child's moves keep their indexes when copied:
// 12 goes from ss[4].pv[4] to ss[3].pv[4].
TEST(PlyStates, UpdatePvPrependsTheMoveToTheChildsLine) {
    static PlyState ss[PlyStackSize];
    ss[3].current_move = 11;
    ss[4].pv[4] = 12;
    ss[4].pv[5] = 13;
    ss[4].pv[6] = MoveNone;
    // Stale moves that the copy must overwrite, the second one with the terminator.
    ss[3].pv[5] = 99;
    ss[3].pv[6] = 99;
    update_pv(ss, 3);
    EXPECT_EQ(ss[3].pv[3], 11);
    EXPECT_EQ(ss[3].pv[4], 12);
    EXPECT_EQ(ss[3].pv[5], 13);
    EXPECT_EQ(ss[3].pv[6], MoveNone);
}

// A child line with no end (a stack never cleared, a child stopped before
// its entry) is copied only to the last slot, which ends it.
TEST(PlyStates, AnEndlessChildLineStopsAtTheLastSlot) {
    static PlyState ss[PlyStackSize], parent[PlyStackSize];
    for (PlyState *stack : {ss, parent}) {
        for (Move &m : stack[4].pv) m = 12;
        stack[3].current_move = 11;
    }
    update_pv(ss, 3);
    sp_update_pv(parent, ss, 3);
    for (PlyState *stack : {ss, parent}) {
        EXPECT_EQ(stack[3].pv[3], 11);
        EXPECT_EQ(stack[3].pv[PlyStackSize - 2], 12);
        EXPECT_EQ(stack[3].pv[PlyStackSize - 1], MoveNone);
    }
}

TEST(PlyStates, ClearingEndsEveryLine) {
    PlyState s;
    for (Move &m : s.pv) m = 12;
    clear_ply_state(s);
    for (Move m : s.pv) EXPECT_EQ(m, MoveNone);
}

}  // namespace
