// The search a node makes without its stored move, and searches with
// singular extensions on.
#include <gtest/gtest.h>

#include "movegen/movegen.h"
#include "search/thread.h"
#include "search/tree.h"
#include "search/tt.h"
#include "search_test_support.h"

namespace {

class Singular : public testing::Test {
protected:
    void SetUp() override {
        init_test_tables();
        reset_search_memory();
        set_search_threads(1);
        for (PlyState &s : ss) clear_ply_state(s);
    }
    // A search of one node straight from the test: no clock, no limits.
    static Value search_without(Position &pos, Move m, Value beta, Depth depth) {
        start_node_search();
        ss[1].excluded_move = m;
        Value v = search(pos, ss, beta, depth, 1, NullMove::Barred, 0);
        ss[1].excluded_move = MoveNone;
        return v;
    }
    void TearDown() override { TestSettings = TestSearchSettings{}; }
    static PlyState ss[PlyStackSize];
};
PlyState Singular::ss[PlyStackSize];

// Left without its only move a node fails low: neither a mate nor a
// stalemate, and the table keeps what it knew of the position.
TEST_F(Singular, ANodeWithoutItsOnlyMoveFailsLowAndStoresNothing) {
    struct Case {
        const char *fen;
        const char *only;
    } cases[] = {
        {"k7/8/8/8/8/8/1R3PPP/r5K1 w - - 0 1", "b2b1"},  // in check: one block
        {"7k/8/6KP/8/8/8/8/8 b - - 0 1", "h8g8"},        // not in check
    };
    for (const Case &c : cases) {
        Position pos = position_from(c.fen);
        MoveListEntry list[MaxMoves];
        ASSERT_EQ(collect_legal_moves(pos, list), 1) << c.fen;
        Move only = find_legal_move(pos, c.only);
        tt_clear();
        tt_store(pos.key, only, 40, 2, ValueTypeLower);
        for (Value beta : {Value(-300), Value(0), Value(300)}) {
            EXPECT_EQ(search_without(pos, only, beta, 8 * OnePly), beta - 1)
                << c.fen << " " << beta;
            TTEntryData e;
            ASSERT_TRUE(tt_retrieve(pos.key, e));
            EXPECT_EQ(e.move, only);
            EXPECT_EQ(e.depth, 2);
            EXPECT_EQ(e.value, 40);
        }
    }
}

// With the extensions on, deep searches still find the mates and answer
// with legal moves, on one thread and on several.
TEST_F(Singular, SearchesWithTheExtensionFindTheMates) {
    TestSettings.params.SingularExtensions = true;
    for (int threads : {1, 4}) {
        TestSettings.threads = threads;
        for (const MateCase &c : ShortMates) {
            reset_search_memory();
            Position pos = position_from(c.fen);
            SearchLimits limits;
            limits.depth = 12;
            std::vector<std::string> lines = think_lines(pos, limits);
            EXPECT_EQ(last_score(lines), "mate " + std::to_string(c.moves)) << c.fen;
            EXPECT_NE(find_legal_move(pos, best_move_text(lines)), MoveNone) << c.fen;
        }
    }
}

}  // namespace
