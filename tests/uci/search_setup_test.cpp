// The option table as the search and the evaluation receive it.
#include "uci/search_setup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/saved_eval_weights.h"
#include "support/test_init.h"
#include "uci/options.h"

namespace {

// Restores an option's text when the test ends.
class ScopedOption {
public:
    ScopedOption(const std::string &name, const std::string &value) : name_(name) {
        const UciOption *o = find_option(name);
        saved_ = o ? o->current_value : "";
        set_option_value(name, value);
    }
    ~ScopedOption() { set_option_value(name_, saved_); }
    ScopedOption(const ScopedOption &) = delete;
    ScopedOption &operator=(const ScopedOption &) = delete;

private:
    std::string name_, saved_;
};

class SearchSetup : public ::testing::Test {
protected:
    void SetUp() override {
        init_test_tables();
        saved_.save();
    }
    void TearDown() override { saved_.restore(); }

    SavedEvalWeights saved_;
};

// The records' initial values stand for the default options: a search
// run without the front end (the search tests, the tools) sees what the
// engine sees.
// The extension and margin options reach the search by node kind, the
// margins converted from centipawns and every value kept in its range.
TEST_F(SearchSetup, ExtensionAndMarginOptions) {
    ScopedOption check_pv("Check Extension (PV nodes)", "2");
    ScopedOption check_non_pv("Check Extension (non-PV nodes)", "1");
    ScopedOption mate_non_pv("Mate Threat Extension (non-PV nodes)", "7");
    ScopedOption reply_pv("Single Reply Extension (PV nodes)", "-3");
    ScopedOption margin0("Futility Margin 0", "50");
    ScopedOption margin2("Futility Margin 2", "300");
    const SearchParameters p = search_parameters_from_options();
    EXPECT_EQ(p.CheckExtension[1], 2);
    EXPECT_EQ(p.CheckExtension[0], 1);
    EXPECT_EQ(p.MateThreatExtension[0], 2);
    EXPECT_EQ(p.SingleReplyExtension[1], 0);
    EXPECT_EQ(p.FutilityMargin0, 128);
    EXPECT_EQ(p.FutilityMargin2, 768);
}

TEST_F(SearchSetup, DefaultOptionsGiveTheInitialSearchParameters) {
    ScopedOption split_depth("Minimum Split Depth", "4");  // the default on up to four cores
    const SearchParameters got = search_parameters_from_options(), want;
    for (int k = 0; k < 2; k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(got.CheckExtension[k], want.CheckExtension[k]);
        EXPECT_EQ(got.SingleReplyExtension[k], want.SingleReplyExtension[k]);
        EXPECT_EQ(got.PawnPushTo7thExtension[k], want.PawnPushTo7thExtension[k]);
        EXPECT_EQ(got.PassedPawnExtension[k], want.PassedPawnExtension[k]);
        EXPECT_EQ(got.PawnEndgameExtension[k], want.PawnEndgameExtension[k]);
        EXPECT_EQ(got.MateThreatExtension[k], want.MateThreatExtension[k]);
        EXPECT_EQ(got.FullDepthMoves[k], want.FullDepthMoves[k]);
    }
    EXPECT_EQ(got.ThreatDepth, want.ThreatDepth);
    EXPECT_EQ(got.SelectiveDepth, want.SelectiveDepth);
    EXPECT_EQ(got.UseQSearchFutility, want.UseQSearchFutility);
    EXPECT_EQ(got.UseMainFutility, want.UseMainFutility);
    EXPECT_EQ(got.SplitPointFutility, want.SplitPointFutility);
    EXPECT_EQ(got.ShareRootMoves, want.ShareRootMoves);
    EXPECT_EQ(got.FutilityMargin0, want.FutilityMargin0);
    EXPECT_EQ(got.FutilityMargin1, want.FutilityMargin1);
    EXPECT_EQ(got.FutilityMargin2, want.FutilityMargin2);
    EXPECT_EQ(got.RazorDepth, want.RazorDepth);
    EXPECT_EQ(got.RazorMargin, want.RazorMargin);
    EXPECT_EQ(got.RazorMarginShallow, want.RazorMarginShallow);
    EXPECT_EQ(got.MinimumSplitDepth, want.MinimumSplitDepth);
    EXPECT_EQ(got.MaxThreadsPerSplitPoint, want.MaxThreadsPerSplitPoint);
    EXPECT_EQ(got.MultiPV, want.MultiPV);
    EXPECT_EQ(got.ShowCurrentLine, want.ShowCurrentLine);
    EXPECT_EQ(got.PonderingEnabled, want.PonderingEnabled);
    EXPECT_EQ(got.ReductionScale, want.ReductionScale);
    EXPECT_EQ(got.StaticNullMargin, want.StaticNullMargin);
    EXPECT_EQ(got.QuietExchangePruneDepth, want.QuietExchangePruneDepth);
    EXPECT_EQ(got.NullReductionDivisor, want.NullReductionDivisor);
    EXPECT_EQ(got.IncrementTimeMoves, want.IncrementTimeMoves);
}

TEST_F(SearchSetup, DefaultOptionsGiveTheInitialEvalWeights) {
    const EvalWeights got = eval_weights_from_options(), want;
    const int EvalWeights::*fields[] = {
        &EvalWeights::mobility_mg,
        &EvalWeights::mobility_eg,
        &EvalWeights::pawn_structure_mg,
        &EvalWeights::pawn_structure_eg,
        &EvalWeights::passed_pawns_mg,
        &EvalWeights::passed_pawns_eg,
        &EvalWeights::space,
        &EvalWeights::aggressiveness,
        &EvalWeights::cowardice,
        &EvalWeights::king_safety_coefficient,
        &EvalWeights::king_safety_x_intercept,
        &EvalWeights::king_safety_max_slope,
        &EvalWeights::king_safety_max_value,
        &EvalWeights::queen_contact_check_bonus,
        &EvalWeights::queen_check_bonus,
        &EvalWeights::rook_check_bonus,
        &EvalWeights::bishop_check_bonus,
        &EvalWeights::knight_check_bonus,
        &EvalWeights::discovered_check_bonus,
        &EvalWeights::mate_threat_bonus,
    };
    for (size_t i = 0; i < std::size(fields); i++)
        EXPECT_EQ(got.*fields[i], want.*fields[i]) << "field " << i;
    EXPECT_EQ(got.king_safety_curve, want.king_safety_curve);
}

TEST_F(SearchSetup, OptionValuesReachTheParameters) {
    ScopedOption full_depth("Full Depth Moves (PV nodes)", "20");
    ScopedOption razor("Maximum Razoring Depth", "1");
    ScopedOption margin("Razoring Margin", "400");
    ScopedOption multipv("MultiPV", "0");  // below the range: clamped to 1
    ScopedOption futility("Futility Pruning (Main Search)", "false");
    ScopedOption split_futility("Futility Pruning (Split Points)", "true");
    ScopedOption share_root("Share Root Moves", "false");
    ScopedOption reductions("Late Move Reduction Scale", "150");
    ScopedOption static_null("Static Null Move Margin", "100");
    ScopedOption losing_quiets("Losing Quiet Pruning Plies", "2");
    ScopedOption null_divisor("Null Move Reduction Divisor", "5");
    ScopedOption time_moves("Increment Time Plan Moves", "500");  // above the range: 100
    const SearchParameters p = search_parameters_from_options();
    EXPECT_EQ(p.FullDepthMoves[1], 21);
    EXPECT_EQ(p.RazorDepth, 2 * OnePly);
    EXPECT_EQ(p.RazorMargin, 1024);
    EXPECT_EQ(p.RazorMarginShallow, 256);
    EXPECT_EQ(p.MultiPV, 1);
    EXPECT_FALSE(p.UseMainFutility);
    EXPECT_TRUE(p.SplitPointFutility);
    EXPECT_FALSE(p.ShareRootMoves);
    EXPECT_EQ(p.ReductionScale, 150);
    EXPECT_EQ(p.StaticNullMargin, 256);
    EXPECT_EQ(p.QuietExchangePruneDepth, 2 * OnePly);
    EXPECT_EQ(p.NullReductionDivisor, 5);
    EXPECT_EQ(p.IncrementTimeMoves, 100);
}

// The classic settings: no extension but the PV captures', no margin, and
// split points that prune quiet moves by their count only, and a root
// that searches its moves one after another.
TEST_F(SearchSetup, ClassicSettings) {
    std::vector<std::unique_ptr<ScopedOption>> saved;
    for (const char *name :
         {"Check Extension", "Single Reply Extension", "Pawn Push to 7th Extension",
          "Passed Pawn Extension", "Pawn Endgame Extension", "Mate Threat Extension"})
        for (const char *kind : {" (PV nodes)", " (non-PV nodes)"}) {
            std::string option = std::string(name) + kind;
            saved.push_back(
                std::make_unique<ScopedOption>(option, find_option(option)->current_value));
        }
    for (const char *option :
         {"Futility Margin 0", "Futility Margin 1", "Futility Margin 2",
          "Futility Pruning (Split Points)", "Share Root Moves", "Late Move Reduction Scale",
          "Static Null Move Margin", "Losing Quiet Pruning Plies"})
        saved.push_back(std::make_unique<ScopedOption>(option, find_option(option)->current_value));
    // What the classic settings undo, where the defaults do not show it.
    for (const char *margin : {"Futility Margin 0", "Futility Margin 1", "Futility Margin 2"})
        set_option_value(margin, "40");
    set_option_value("Futility Pruning (Split Points)", "true");
    set_option_value("Static Null Move Margin", "80");
    set_option_value("Losing Quiet Pruning Plies", "3");
    set_option_value("Null Move Reduction Divisor", "6");
    set_option_value("Increment Time Plan Moves", "40");
    set_classic_search_options();
    const SearchParameters p = search_parameters_from_options();
    for (int k = 0; k < 2; k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(p.CheckExtension[k], 0);
        EXPECT_EQ(p.SingleReplyExtension[k], 0);
        EXPECT_EQ(p.PawnPushTo7thExtension[k], 0);
        EXPECT_EQ(p.PassedPawnExtension[k], 0);
        EXPECT_EQ(p.PawnEndgameExtension[k], 0);
        EXPECT_EQ(p.MateThreatExtension[k], 0);
    }
    EXPECT_EQ(p.FutilityMargin0, 0);
    EXPECT_EQ(p.FutilityMargin1, 0);
    EXPECT_EQ(p.FutilityMargin2, 0);
    EXPECT_TRUE(p.UseMainFutility);
    EXPECT_FALSE(p.SplitPointFutility);
    EXPECT_FALSE(p.ShareRootMoves);
    EXPECT_EQ(p.ReductionScale, 0);
    EXPECT_EQ(p.StaticNullMargin, 0);
    EXPECT_EQ(p.QuietExchangePruneDepth, 0);
    EXPECT_EQ(p.NullReductionDivisor, 0);
    EXPECT_EQ(p.IncrementTimeMoves, 30);
}

TEST_F(SearchSetup, KingSafetyCurveByName) {
    struct Case {
        const char *text;
        KingSafetyCurve curve;
    } cases[] = {
        {"Quadratic", QuadraticCurve},     {"Linear", LinearCurve},
        {" Linear\r", LinearCurve},         // white space around a value does not count
        {"Linear and more", UnknownCurve},  // but the words after it do
        {"Cubic", UnknownCurve},           {"linear", UnknownCurve},
    };
    for (const Case &c : cases) {
        ScopedOption curve("King Safety Curve", c.text);
        EXPECT_EQ(eval_weights_from_options().king_safety_curve, c.curve) << c.text;
    }
}

TEST_F(SearchSetup, OutOfRangeWeightOptionsAreClamped) {
    ScopedOption mobility("Mobility (Middle Game)", "5000");
    ScopedOption space("Space", "-20");
    ScopedOption passed("Passed Pawns (Endgame)", "junk");
    set_eval_weights(eval_weights_from_options(), White);
    EXPECT_EQ(MobilityWeightMg, 512);
    EXPECT_EQ(SpaceWeight, 0);
    EXPECT_EQ(PassedPawnWeightEg, 0);
}

TEST_F(SearchSetup, OutOfRangeKingSafetyOptionsAreClamped) {
    ScopedOption coefficient("King Safety Coefficient", "0");  // -> 1
    ScopedOption slope("King Safety Max Slope", "1000");       // -> 100
    ScopedOption peak("King Safety Max Value", "999999");      // -> 1000 (2560)
    ScopedOption intercept("King Safety X Intercept", "-5");   // -> 0
    set_eval_weights(eval_weights_from_options(), White);
    EXPECT_EQ(KingDangerTable[10], 1);   // 100 * 0.01
    EXPECT_EQ(KingDangerTable[99], 98);  // 9801 * 0.01 = 98.01
}

}  // namespace
