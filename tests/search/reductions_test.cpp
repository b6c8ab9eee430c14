#include <gtest/gtest.h>

#include "search/search_state.h"
#include "search/tree.h"
#include "search_test_support.h"

namespace {

class Reductions : public testing::Test {
protected:
    void SetUp() override {
        init_test_tables();
        pos = position_from("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        quiet = find_legal_move(pos, "g1f3");
        clear_ply_state(node);
    }
    void TearDown() override {
        Params = SearchParameters{};
        init_reductions(Params.ReductionScale);
    }
    Depth reduction(Depth depth, int move_count, bool pv, Depth extension = 0, int quiet_score = 0,
                    Depth extra = 0) const {
        MoveFacts f{WhiteKnight, false, false, extension, depth - OnePly + extension};
        return late_move_reduction(node, quiet, f, depth, move_count,
                                   pv ? NodeKind::Pv : NodeKind::NonPv, quiet_score, extra);
    }
    Position pos;
    Move quiet = MoveNone;
    PlyState node;
};

}  // namespace

// Scale 0 is the one-ply reduction; the table's never leaves the move less
// than a ply, gives PV nodes no more than the others, and grows with
// depth and move number.
TEST_F(Reductions, ScaleZeroIsOnePlyAndTheTableStaysInBounds) {
    init_reductions(0);
    for (bool pv : {false, true})
        for (Depth d = LmrDepth; d < 2 * ReductionDepths; d++)
            for (int m = Params.FullDepthMoves[pv]; m < 2 * ReductionMoves; m++)
                ASSERT_EQ(reduction(d, m, pv), OnePly) << d << " " << m << " " << pv;

    for (int scale : {100, 300}) {
        SCOPED_TRACE(scale);
        init_reductions(scale);
        for (bool pv : {false, true})
            for (Depth d = LmrDepth; d < 2 * ReductionDepths; d++)
                for (int m = Params.FullDepthMoves[pv]; m < 2 * ReductionMoves; m++) {
                    Depth r = reduction(d, m, pv);
                    ASSERT_GE(r, OnePly) << d << " " << m;
                    ASSERT_GE(d - OnePly - r, std::min<Depth>(OnePly, d - 2 * OnePly)) << d;
                    ASSERT_GE(reduction(d + 1, m, pv), r) << d << " " << m;
                    ASSERT_GE(reduction(d, m + 1, pv), r) << d << " " << m;
                    if (pv) {
                        ASSERT_LE(r, reduction(d, m, false)) << d << " " << m;
                    }
                }
        EXPECT_GT(reduction(40, 40, false), 2 * OnePly);
    }
}

// Early moves, shallow nodes, killers and extended moves are never
// reduced, whatever the scale.
TEST_F(Reductions, MovesThatAreNeverReduced) {
    init_reductions(100);
    const int late = 30;
    EXPECT_EQ(reduction(LmrDepth - 1, late, false), 0);
    EXPECT_EQ(reduction(20, Params.FullDepthMoves[0] - 1, false), 0);
    EXPECT_EQ(reduction(20, Params.FullDepthMoves[1] - 1, true), 0);
    EXPECT_EQ(reduction(20, late, false, 1), 0);
    node.killer2 = quiet;
    EXPECT_EQ(reduction(20, late, false), 0);
}

// A move's quiet score takes up to two plies off the reduction or adds
// them, never below one ply of reduction or of depth left, and never
// reduces a move the table does not.
TEST_F(Reductions, QuietScoreMovesTheReductionWithinBounds) {
    init_reductions(100);
    const Depth base = reduction(30, 30, false);
    ASSERT_GT(base, 2 * OnePly);
    struct Case {
        int score;
        Depth change;
    } cases[] = {
        {0, 0},
        {QuietScorePerHalfPly - 1, 0},
        {QuietScorePerHalfPly, -1},
        {-3 * QuietScorePerHalfPly, 3},
        {100 * QuietScorePerHalfPly, -2 * OnePly},
        {-100 * QuietScorePerHalfPly, 2 * OnePly},
    };
    for (const Case &c : cases)
        EXPECT_EQ(reduction(30, 30, false, 0, c.score), std::max<Depth>(OnePly, base + c.change))
            << c.score;
    for (Depth d = LmrDepth; d < 12; d++)
        EXPECT_LE(reduction(d, 30, false, 0, -1000000), std::max<Depth>(OnePly, d - 2 * OnePly))
            << d;
    EXPECT_EQ(reduction(LmrDepth - 1, 30, false, 0, -1000000), 0);
    EXPECT_EQ(reduction(20, Params.FullDepthMoves[0] - 1, false, 0, -1000000), 0);
}

// The node's own share (a static score that fell) adds to a reduction
// the move has, within the same bounds, and gives none to a move without.
TEST_F(Reductions, TheNodesShareAddsOnlyToAReduction) {
    init_reductions(100);
    const Depth base = reduction(30, 30, false);
    EXPECT_EQ(reduction(30, 30, false, 0, 0, OnePly), base + OnePly);
    EXPECT_EQ(reduction(30, 30, false, 0, 4 * QuietScorePerHalfPly, OnePly),
              std::max<Depth>(OnePly, base + OnePly - 4));
    for (Depth d = LmrDepth; d < 12; d++)
        EXPECT_LE(reduction(d, 30, false, 0, 0, OnePly), std::max<Depth>(OnePly, d - 2 * OnePly))
            << d;
    EXPECT_EQ(reduction(LmrDepth - 1, 30, false, 0, 0, OnePly), 0);
    EXPECT_EQ(reduction(20, Params.FullDepthMoves[1] - 1, true, 0, 0, OnePly), 0);
}

// Late move pruning keeps the first 3 + d * d moves of a node d whole
// plies from the leaves (half as many, rounded down, where the static
// score fell), counts a half ply as nothing, and stops at the option's
// depth; at 0 it prunes nothing.
TEST(LateMovePruning, KeepsTheFirstMovesAndStopsAtItsDepth) {
    struct Case {
        int plies;
        Depth depth;
        bool falling;
        int last_kept;  // -1: nothing is pruned
    } cases[] = {
        {0, 2, false, -1},  {3, 2, false, 4},    {3, 3, false, 4},   {3, 4, false, 7},
        {3, 5, false, 7},   {3, 6, false, -1},   {7, 12, false, 39}, {7, 13, false, 39},
        {7, 14, false, -1}, {10, 18, false, 84}, {0, 2, true, -1},   {3, 2, true, 2},
        {3, 4, true, 3},    {7, 12, true, 19},   {7, 14, true, -1},
    };
    for (const Case &c : cases) {
        Params.LateMovePruningPlies = c.plies;
        SCOPED_TRACE(testing::Message()
                     << c.plies << " plies, depth " << c.depth << (c.falling ? ", falling" : ""));
        if (c.last_kept < 0) {
            for (int n = 1; n < 200; n++) EXPECT_FALSE(count_prunes(n, c.depth, c.falling)) << n;
        } else {
            EXPECT_FALSE(count_prunes(c.last_kept, c.depth, c.falling));
            EXPECT_TRUE(count_prunes(c.last_kept + 1, c.depth, c.falling));
        }
    }
    Params = SearchParameters{};
}

// With "Reduce Losing Captures" a late capture that loses material is
// reduced as a quiet move would be; a capture that does not, and every
// capture with the option off, keeps its depth.
TEST(LosingCaptures, AreReducedOnlyWithTheOptionAndWhenTheyLose) {
    init_test_tables();
    init_reductions(100);
    // Qxd5 loses the queen to c6xd5; Nxg5 wins a pawn; Ke1-f1 is quiet.
    Position pos = position_from("4k3/8/2p5/3p2p1/8/5N2/3Q4/4K3 w - - 0 1");
    PlyState node;
    clear_ply_state(node);
    const Depth depth = 20;
    const int late = 30;
    auto reduction_of = [&](const char *move) {
        Move m = find_legal_move(pos, move);
        MoveFacts f = examine_move(pos, m, NodeKind::NonPv, depth, 0, ExtensionCues{});
        return late_move_reduction(node, m, f, depth, late, NodeKind::NonPv);
    };
    const Depth quiet = reduction_of("e1f1");
    ASSERT_GT(quiet, 0);
    EXPECT_EQ(reduction_of("d2d5"), 0);
    EXPECT_EQ(reduction_of("f3g5"), 0);
    Params.ReduceLosingCaptures = true;
    EXPECT_EQ(reduction_of("d2d5"), quiet);
    EXPECT_EQ(reduction_of("f3g5"), 0);
    EXPECT_EQ(reduction_of("e1f1"), quiet);
    Params = SearchParameters{};
    init_reductions(Params.ReductionScale);
}

// "Losing Capture Pruning Margin" skips a later capture whose exchange
// loses more than the margin per ply of depth; never the first move, a
// capture that holds its own, a promotion, an extended one, or any with
// the margin at 0.
TEST(LosingCapturePruning, SkipsOnlyLaterCapturesThatLoseEnough) {
    init_test_tables();
    // Qxd5 gives the queen for a pawn (c6xd5), Nxe5 a knight for one
    // (d6xe5), Nxg5 trades knights (h6xg5), c7xb8=Q promotes.
    Position pos = position_from("1n2k3/p1P5/2pp3p/3pp1n1/8/5N2/3Q4/4K3 w - - 0 1");
    struct Case {
        const char *move;
        int margin, plies, move_count;
        Depth extension;
        bool pruned;
    } cases[] = {
        {"d2d5", 100, 6, 2, 0, true}, {"d2d5", 100, 6, 1, 0, false},
        {"d2d5", 0, 1, 2, 0, false},  {"d2d5", 100, 1, 2, OnePly, false},
        {"f3e5", 100, 1, 2, 0, true}, {"f3e5", 100, 2, 2, 0, false},
        {"f3e5", 50, 3, 2, 0, true},  {"f3e5", 50, 4, 2, 0, false},
        {"f3g5", 1, 1, 2, 0, false},  {"c7b8q", 100, 1, 2, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.move << ", margin " << c.margin << ", " << c.plies
                                        << " plies, move " << c.move_count);
        Params.LosingCaptureMargin = c.margin;
        Move m = find_legal_move(pos, c.move);
        ASSERT_NE(m, MoveNone);
        const Depth depth = c.plies * OnePly;
        MoveFacts f{pos.board[move_from(m)], true, false, c.extension,
                    depth - OnePly + c.extension};
        EXPECT_EQ(losing_capture_prunes(pos, m, f, c.move_count, depth), c.pruned);
    }
    Params = SearchParameters{};
}

// The null move reduces four plies, a ply more for every "Null Move
// Reduction Divisor" plies of depth, and with "Null Move Score
// Reduction" a ply more for every so much the score stands above beta,
// three at most; a score at or below beta adds nothing.
TEST(NullMoveReduction, GrowsWithDepthAndWithTheScoreAboveBeta) {
    struct Case {
        int divisor;
        Value score_step, above;
        int plies, reduction_plies;
    } cases[] = {
        {0, 0, 5000, 20, 4},   {6, 0, 0, 5, 4},      {6, 0, 0, 6, 5},      {6, 0, 0, 13, 6},
        {0, 512, 511, 8, 4},   {0, 512, 512, 8, 5},  {0, 512, 1100, 8, 6}, {0, 512, 9000, 8, 7},
        {6, 512, 1024, 12, 8}, {0, 512, -300, 8, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.divisor << ", " << c.score_step << ", " << c.above
                                        << ", " << c.plies << " plies");
        Params.NullReductionDivisor = c.divisor;
        Params.NullScoreReduction = c.score_step;
        EXPECT_EQ(null_move_reduction(c.plies * OnePly, c.above), c.reduction_plies * OnePly);
    }
    Params = SearchParameters{};
}

// A stored lower bound above the static score, or an upper bound below
// it, replaces it; a bound on the near side, or a mate score, does not.
TEST(StoredBound, RefinesTheStaticScoreOnlyFromBeyondIt) {
    struct Case {
        int type;
        Value stored, expected;
    } cases[] = {
        {ValueTypeLower, 300, 300},        {ValueTypeLower, 50, 100},
        {ValueTypeUpper, -20, -20},        {ValueTypeUpper, 250, 100},
        {ValueTypeExact, 180, 180},        {ValueTypeExact, 40, 40},
        {ValueTypeLower, mate_in(9), 100}, {ValueTypeUpper, mated_in(6), 100},
    };
    for (const Case &c : cases) {
        TTEntryData tte{MoveNone, c.type, 0, c.stored, 4 * OnePly};
        EXPECT_EQ(refined_eval(100, tte), c.expected) << c.type << " " << c.stored;
    }
}

// With "Stored Capture Reduction", a stored capture (en passant too) or
// promotion adds a ply to the late quiet moves' reduction; a stored quiet
// move, no stored move, or the option off add nothing.
TEST(StoredCapture, AddsAPlyOnlyBehindAStoredCaptureOrPromotion) {
    struct Case {
        const char *fen, *stored;
        bool on;
        Depth expected;
    } cases[] = {
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", true, OnePly},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", false, 0},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4e5", true, 0},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", true, OnePly},
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q", true, OnePly},
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8n", true, OnePly},
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", nullptr, true, 0},
    };
    init_test_tables();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.fen << " " << (c.stored ? c.stored : "none"));
        Params.StoredCaptureReduction = c.on;
        Position pos = position_from(c.fen);
        Move m = c.stored ? find_legal_move(pos, c.stored) : MoveNone;
        ASSERT_TRUE(!c.stored || m != MoveNone);
        EXPECT_EQ(stored_capture_reduction(pos, m), c.expected);
    }
    Params = SearchParameters{};
}

// With "Safe Check Extension", a check that loses the queen to the king
// gets no extension, while a safe check keeps its own at PV and non-PV
// nodes; with the option off both are extended.
TEST(SafeCheckExtension, LeavesOutOnlyChecksThatLoseTheExchange) {
    struct Case {
        const char *move;
        bool on, pv;
        Depth expected;
    } cases[] = {
        {"d1d7", false, false, 1}, {"d1d7", false, true, 2}, {"d1d7", true, false, 0},
        {"d1d7", true, true, 0},   {"d1a4", true, false, 1}, {"d1a4", true, true, 2},
        {"d1d2", true, true, 0},
    };
    init_test_tables();
    Position pos = position_from("4k3/8/8/8/8/8/8/3QK3 w - - 0 1");
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.move << " on " << c.on << " pv " << c.pv);
        Params.SafeCheckExtension = c.on;
        Move m = find_legal_move(pos, c.move);
        ASSERT_NE(m, MoveNone);
        MoveFacts f = examine_move(pos, m, c.pv ? NodeKind::Pv : NodeKind::NonPv, 10 * OnePly, 0,
                                   ExtensionCues{});
        EXPECT_EQ(f.extension, c.expected);
    }
    Params = SearchParameters{};
}
