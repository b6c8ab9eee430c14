// Searches with the count-based late move pruning and ProbCut on, with
// the capture history ordering the captures, with the correction
// histories moving the static score the pruning uses, and with losing
// captures skipped.
#include <gtest/gtest.h>

#include "search/search_state.h"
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
};
constexpr Setting Settings[] = {
    {"late move pruning", 7, 0},
    {"probcut", 0, 256},
    {"both, a small margin", 10, 20},
    {"both, capture history", 7, 256, true},
    {"both, correction history", 7, 256, false, true},
    {"material correction, losing captures", 7, 0, true, true, true, 50},
};

// The pruning never hides a short mate, on one thread or several, and
// the answer is legal.
TEST_F(Pruning, DeepSearchesStillFindTheMates) {
    for (const Setting &s : Settings) {
        TestSettings.params.LateMovePruningPlies = s.lmp_plies;
        TestSettings.params.ProbCutMargin = s.probcut_margin;
        TestSettings.params.CaptureHistory = s.capture_history;
        TestSettings.params.CorrectionHistory = s.correction_history;
        TestSettings.params.MaterialCorrection = s.material_correction;
        TestSettings.params.LosingCaptureMargin = s.losing_capture_margin;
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
        TestSettings.params.LateMovePruningPlies = s.lmp_plies;
        TestSettings.params.ProbCutMargin = s.probcut_margin;
        TestSettings.params.CaptureHistory = s.capture_history;
        TestSettings.params.CorrectionHistory = s.correction_history;
        TestSettings.params.MaterialCorrection = s.material_correction;
        TestSettings.params.LosingCaptureMargin = s.losing_capture_margin;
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

}  // namespace
