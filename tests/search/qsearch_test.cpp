// The quiescence search's bound on positions where the captures never run
// out.
#include "search/qsearch.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "movegen/movegen.h"
#include "search/split_point.h"
#include "search/thread.h"
#include "search_test_support.h"

namespace {

// Ten queens and a crowd of minor pieces: every capture opens more, and
// trying all their orders runs to millions of nodes.
constexpr const char *Crowded = "1n2k1n1/3n1qb1/rnqr4/nN1bq2N/N1n3qQ/NQQ1N3/1R4Q1/B3KB1R b - - 0 1";

// Nodes of one quiescence search of pos with the full window, as the
// root's first scores are found.
uint64_t quiescence_nodes(Position pos) {
    set_search_threads(1);
    Signals.AbortSearch = false;
    Pool.Threads[0].stop = false;
    static PlyState ss[PlyStackSize];
    for (PlyState &s : ss) clear_ply_state(s);
    uint64_t before = thread_nodes(0);
    qsearch(pos, ss, -ValueInfinite, ValueInfinite, 0, 1, 0);
    return thread_nodes(0) - before;
}

TEST(Quiescence, CrowdedPositionsEndWithinABudget) {
    init_test_tables();
    Position pos = position_from(Crowded);
    EXPECT_LT(quiescence_nodes(pos), 50000u);
    MoveListEntry list[MaxMoves];
    int n = collect_legal_moves(pos, list);
    ASSERT_GT(n, 50);
    uint64_t most = 0;
    for (int i = 0; i < n; i++) {
        Position after = pos;
        UndoState u;
        make_move(after, list[i].move, u);
        most = std::max(most, quiescence_nodes(after));
    }
    EXPECT_LT(most, 50000u);
}

}  // namespace

// The quiet mate Ra8 is found by the first quiescence ply only with
// "Quiescence Checks"; without, the search stands pat. A capture that
// wins (Rxa8) is found either way.
TEST(Quiescence, QuietChecksOnlyWithTheirOption) {
    init_test_tables();
    set_search_threads(1);
    struct Case {
        const char *fen;
        bool checks, mate;
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", true, true},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", false, false},
        {"r5k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.fen << " checks " << c.checks);
        Params.QuiescenceChecks = c.checks;
        start_node_search();
        static PlyState ss[PlyStackSize];
        for (PlyState &s : ss) clear_ply_state(s);
        Position pos = position_from(c.fen);
        Value v = qsearch(pos, ss, -ValueInfinite, ValueInfinite, 0, 1, 0);
        EXPECT_EQ(v >= MateScoreBound, c.mate) << v;
    }
    Params = SearchParameters{};
}
