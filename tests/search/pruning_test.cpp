// Searches with the count-based late move pruning and ProbCut on, with
// the capture history ordering the captures, with the correction
// histories moving the static score the pruning uses, and with losing
// captures skipped, with nodes that have no stored move searched a ply
// less, and with the null move reduced by the score and stored bounds
// taken for the static score, with late quiet moves reduced more behind
// a stored capture, and with losing checks not extended.
#include <gtest/gtest.h>

#include "search/search_state.h"
#include "search/thread.h"
#include "search/tree.h"
#include "search/tt.h"
#include "search_test_support.h"

namespace {

class Pruning : public testing::Test {
protected:
    void SetUp() override {
        init_test_tables();
        reset_search_memory();
    }
    void TearDown() override { TestSettings = TestSearchSettings{}; }
};

struct Setting {
    const char *name;
    int lmp_plies;
    Value probcut_margin;
    bool capture_history = false;
    bool correction_history = false;
    bool material_correction = false;
    int losing_capture_margin = 0;
    int iterative_reduction_plies = 0;
    Value null_score_reduction = 0;
    bool bound_refines_eval = false;
    bool stored_capture_reduction = false;
    bool safe_check_extension = false;
};
constexpr Setting Settings[] = {
    {"late move pruning", 7, 0},
    {"probcut", 0, 256},
    {"both, a small margin", 10, 20},
    {"both, capture history", 7, 256, true},
    {"both, correction history", 7, 256, false, true},
    {"material correction, losing captures", 7, 0, true, true, true, 50},
    {"internal iterative reduction", 7, 0, true, true, false, 0, 4},
    {"null move by score, stored bounds as scores", 7, 0, true, true, false, 0, 0, 512, true},
    {"stored captures reduce quiet moves", 7, 0, true, true, false, 0, 0, 0, false, true},
    {"only safe checks extended", 7, 0, true, true, false, 0, 0, 0, false, false, true},
};

void use(const Setting &s) {
    SearchParameters &p = TestSettings.params;
    p.LateMovePruningPlies = s.lmp_plies;
    p.ProbCutMargin = s.probcut_margin;
    p.CaptureHistory = s.capture_history;
    p.CorrectionHistory = s.correction_history;
    p.MaterialCorrection = s.material_correction;
    p.LosingCaptureMargin = s.losing_capture_margin;
    p.IterativeReductionPlies = s.iterative_reduction_plies;
    p.NullScoreReduction = s.null_score_reduction;
    p.BoundRefinesEval = s.bound_refines_eval;
    p.StoredCaptureReduction = s.stored_capture_reduction;
    p.SafeCheckExtension = s.safe_check_extension;
}

// The pruning never hides a short mate, on one thread or several, and
// the answer is legal.
TEST_F(Pruning, DeepSearchesStillFindTheMates) {
    for (const Setting &s : Settings) {
        use(s);
        for (int threads : {1, 4}) {
            TestSettings.threads = threads;
            for (const MateCase &c : ShortMates) {
                SCOPED_TRACE(testing::Message()
                             << s.name << ", " << threads << " threads, " << c.fen);
                reset_search_memory();
                Position pos = position_from(c.fen);
                SearchLimits limits;
                limits.depth = 14;
                std::vector<std::string> lines = think_lines(pos, limits);
                EXPECT_EQ(last_score(lines), "mate " + std::to_string(c.moves));
                EXPECT_NE(find_legal_move(pos, best_move_text(lines)), MoveNone);
            }
        }
    }
}

// The winning move is still found where ProbCut cuts deep nodes on
// captures and late quiet moves are skipped.
TEST_F(Pruning, TacticsKeepTheirBestMove) {
    struct Case {
        const char *fen;
        const char *best;
    } cases[] = {
        // The knight forks king and rook.
        {"r3k3/8/8/1N6/8/8/5PPP/6K1 w - - 0 1", "b5c7"},
        // The rook is taken by the pawn, which then promotes.
        {"3r2k1/2P2ppp/8/8/8/8/5PPP/6K1 w - - 0 1", "c7d8q"},
    };
    for (const Setting &s : Settings) {
        use(s);
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << s.name << ", " << c.fen);
            reset_search_memory();
            Position pos = position_from(c.fen);
            SearchLimits limits;
            limits.depth = 12;
            EXPECT_EQ(best_move_text(think_lines(pos, limits)), c.best);
        }
    }
}

// With "Internal Iterative Reduction Plies", a node the table knows
// nothing of is searched, and stored, a ply less from that depth on; a
// node with a stored move, or a shallower one, keeps its depth.
TEST_F(Pruning, IterativeReductionTakesAPlyOffNodesWithoutAStoredMove) {
    struct Case {
        int plies, depth;
        bool stored_move;
        int stored_depth;
    } cases[] = {
        {0, 6, false, 6}, {4, 6, false, 5}, {4, 4, false, 3},
        {4, 3, false, 3}, {4, 6, true, 6},  {7, 6, false, 6},
    };
    Position pos =
        position_from("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.plies << " plies, depth " << c.depth << ", move " << c.stored_move);
        Params = SearchParameters{};
        Params.IterativeReductionPlies = c.plies;
        tt_clear();
        start_node_search();
        if (c.stored_move)
            tt_store(pos.key, find_legal_move(pos, "f1b5"), 0, OnePly, ValueTypeUpper);
        static PlyState ss[PlyStackSize];
        for (PlyState &ps : ss) clear_ply_state(ps);
        search(pos, ss, 0, c.depth * OnePly, 1, NullMove::Barred, 0);
        TTEntryData tte;
        ASSERT_TRUE(tt_retrieve(pos.key, tte));
        if (c.stored_move) {
            EXPECT_NE(tte.move, MoveNone);
        }
        EXPECT_EQ(tte.depth, c.stored_depth * OnePly);
    }
    Params = SearchParameters{};
}

}  // namespace
