// The option table as the search and the evaluation receive it.
#include "uci/search_setup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "eval/eval_tables.h"
#include "eval/evaluate.h"
#include "search/host.h"
#include "support/fen.h"
#include "support/saved_eval_weights.h"
#include "support/test_init.h"
#include "uci/option_rows.h"
#include "uci/options.h"

namespace {

// Restores an option's text when the test ends.
class ScopedOption {
public:
    // Keeps the option's present text before writing the new one, so the two steps must stay in
    // this order. For a name that is not in the table the saved text is empty.
    ScopedOption(const std::string &name, const std::string &value) : name_(name) {
        const UciOption *o = find_option(name);
        saved_ = o ? o->current_value : "";
        set_option_value(name, value);
    }
    // Writes the old text back through set_option_value. Locals are destroyed in reverse order, so
    // if one test scopes the same option twice, the oldest text is the one that remains.
    ~ScopedOption() { set_option_value(name_, saved_); }
    // A copy would restore the option a second time, possibly over a later setting, so each saved
    // text has one owner.
    ScopedOption(const ScopedOption &) = delete;
    ScopedOption &operator=(const ScopedOption &) = delete;

private:
    std::string name_, saved_;
};

// Fixture for tests that read options and may install evaluation weights. set_eval_weights changes
// globals such as MobilityWeightMg, which would otherwise carry over into the next test. The
// options themselves are not saved here; each test does that with ScopedOption.
class SearchSetup : public ::testing::Test {
protected:
    // The tables are set up first, so the weights saved are the ones in force after that step.
    void SetUp() override {
        init_test_tables();
        saved_.save();
    }
    // Runs after the test body has returned, when its ScopedOption locals have already put their
    // texts back, and also when an assertion failed.
    void TearDown() override { saved_.restore(); }

    SavedEvalWeights saved_;
};

// The records' initial values stand for the default options: a search
// run without the front end (the search tests, the tools) sees what the
// engine sees.
// The extension and margin options reach the search by node kind, the
// margins converted from centipawns and every value kept in its range.
TEST_F(SearchSetup, ExtensionAndMarginOptions) {
    // In the two-element arrays index 1 is for PV nodes and index 0 for the others. The two check
    // options get different values so that swapped indices would show.
    ScopedOption check_pv("Check Extension (PV nodes)", "2");
    ScopedOption check_non_pv("Check Extension (non-PV nodes)", "1");
    // 7 is above the range and comes out as 2; the -3 below is under it and comes out as 0.
    ScopedOption mate_non_pv("Mate Threat Extension (non-PV nodes)", "7");
    ScopedOption reply_pv("Single Reply Extension (PV nodes)", "-3");
    // Margins are scaled by 256/100: 50 centipawns become 128, and 300 become 768.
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
    for (int k = 0; k < 2; k++) EXPECT_EQ(got.FullDepthMoves[k], want.FullDepthMoves[k]) << k;
    EXPECT_EQ(got.ThreatDepth, want.ThreatDepth);
    EXPECT_EQ(got.SelectiveDepth, want.SelectiveDepth);
    EXPECT_EQ(got.UseQSearchFutility, want.UseQSearchFutility);
    EXPECT_EQ(got.UseMainFutility, want.UseMainFutility);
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
    EXPECT_EQ(got.QuietExchangePrunePlies, want.QuietExchangePrunePlies);
    EXPECT_EQ(got.NullReductionDivisor, want.NullReductionDivisor);
    EXPECT_EQ(got.IncrementTimeMoves, want.IncrementTimeMoves);
}

// Each added option's default gives its field's initial value, and a
// value set on the option reaches the field, converted.
TEST_F(SearchSetup, AddedOptionsFillTheirFields) {
    const SearchParameters initial_params;
    const EvalWeights initial_weights;
    for (const OptionRow &row : added_option_rows()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(
            stored_option_row(row, search_parameters_from_options(), eval_weights_from_options()),
            stored_option_row(row, initial_params, initial_weights));
        for (int value : {row.min, row.max}) {
            ScopedOption set(row.name, option_row_text(row, value));
            const int want = row.unit == OptionUnit::Centipawns ? value * 256 / 100 : value;
            EXPECT_EQ(stored_option_row(row, search_parameters_from_options(),
                                        eval_weights_from_options()),
                      want)
                << value;
        }
    }
}

TEST_F(SearchSetup, DefaultOptionsGiveTheInitialEvalWeights) {
    const EvalWeights got = eval_weights_from_options(), want;
    // Pointers to members let one loop compare all the int weights. The curve has a type of its
    // own and is compared separately after the loop. A new int weight needs an entry here to be
    // checked.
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
    // The failure message gives the position in fields, counted from 0, as a member pointer has no
    // printable name.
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
    EXPECT_EQ(p.QuietExchangePrunePlies, 2);
    EXPECT_EQ(p.NullReductionDivisor, 5);
    EXPECT_EQ(p.IncrementTimeMoves, 100);
}

// The rating reaches the search only with the limit on, clamped to the
// option's range.
TEST_F(SearchSetup, StrengthLimitReachesTheParameters) {
    struct Case {
        const char *limit, *elo;
        int want;
    } cases[] = {{"false", "1500", 0}, {"true", "1500", 1500}, {"true", "99999", 2600},
                 {"true", "-5", 1200}, {"true", "junk", 1200}, {"true ", "2000", 2000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.limit) + " " + c.elo);
        ScopedOption limit("UCI_LimitStrength", c.limit);
        ScopedOption elo("UCI_Elo", c.elo);
        EXPECT_EQ(search_parameters_from_options().LimitElo, c.want);
    }
}

// The classic settings: every added option at its classic value (no
// extension but the PV captures', no margin, split points that prune
// quiet moves by their count only, a root that searches its moves one
// after another), the others untouched.
TEST_F(SearchSetup, ClassicSettings) {
    std::vector<std::unique_ptr<ScopedOption>> saved;
    // What the classic settings undo, where the defaults do not show it.
    for (const OptionRow &row : added_option_rows()) {
        const int other = row.classic_value == row.max ? row.min : row.max;
        saved.push_back(std::make_unique<ScopedOption>(row.name, option_row_text(row, other)));
    }
    set_classic_search_options();
    const SearchParameters p = search_parameters_from_options();
    const EvalWeights w = eval_weights_from_options();
    for (const OptionRow &row : added_option_rows()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(get_option_string(row.name), option_row_text(row, row.classic_value));
        const int want =
            row.unit == OptionUnit::Centipawns ? row.classic_value * 256 / 100 : row.classic_value;
        EXPECT_EQ(stored_option_row(row, p, w), want);
    }
    EXPECT_TRUE(p.UseMainFutility);
    EXPECT_EQ(p.FullDepthMoves[1], 15);
}

// The classic values in the search's terms, written out.
TEST_F(SearchSetup, ClassicSearchExtendsNothingAndHasNoMargins) {
    std::vector<std::unique_ptr<ScopedOption>> saved;
    for (const OptionRow &row : added_option_rows())
        saved.push_back(
            std::make_unique<ScopedOption>(row.name, find_option(row.name)->current_value));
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
    EXPECT_FALSE(p.SplitPointFutility);
    EXPECT_FALSE(p.ShareRootMoves);
    EXPECT_EQ(p.ReductionScale, 0);
    EXPECT_EQ(p.StaticNullMargin, 0);
    EXPECT_EQ(p.QuietExchangePrunePlies, 0);
    EXPECT_EQ(p.NullReductionDivisor, 0);
    EXPECT_EQ(p.IncrementTimeMoves, 30);
}

// Each check bonus option reaches the evaluation's weight of that name,
// as it is.
TEST_F(SearchSetup, CheckBonusOptionsReachTheEvaluation) {
    const struct {
        const char *option;
        int EvalParameters::*weight;
        int default_value;
    } cases[] = {
        {"Queen Contact Check Bonus", &EvalParameters::QueenContactCheckBonus, 3},
        {"Queen Check Bonus", &EvalParameters::QueenCheckBonus, 2},
        {"Rook Check Bonus", &EvalParameters::RookCheckBonus, 1},
        {"Bishop Check Bonus", &EvalParameters::BishopCheckBonus, 1},
        {"Knight Check Bonus", &EvalParameters::KnightCheckBonus, 1},
        {"Discovered Check Bonus", &EvalParameters::DiscoveredCheckBonus, 3},
        {"Mate Threat Bonus", &EvalParameters::MateThreatBonus, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option);
        set_eval_weights(eval_weights_from_options(), White);
        EXPECT_EQ(EvalParams.*c.weight, c.default_value);
        for (const char *value : {"7", "0", "11"}) {
            ScopedOption set(c.option, value);
            set_eval_weights(eval_weights_from_options(), White);
            EXPECT_EQ(EvalParams.*c.weight, std::min(parse_int(value), 10)) << value;
        }
    }
}

// Black to move, White's queen h5 and bishop d3 on the castled king: a
// safe contact check on h7 that also mates. The futility margin is the
// king danger of the side to move; on the classic tables 21 attack units
// before the bonuses (table 0.4 * units^2 from 0, weight 272 / 256).
TEST_F(SearchSetup, CheckBonusesChangeTheKingDanger) {
    const Position pos = position_from("5rk1/5pp1/8/7Q/8/3B4/8/R5K1 b - -");
    // The fitted tables weigh the attackers otherwise; the counts below
    // are worked out on the classic ones.
    ScopedOption classic_tables("Tuned Evaluation", "false");
    const struct {
        const char *contact, *mate;
        int margin;
    } cases[] = {
        {"3", "3", 309},    // the default bonuses: 27 units, 291
        {"0", "0", 187},    // the classic settings: 21 units, 176
        {"3", "0", 244},    // 24 units, 230
        {"0", "10", 408},   // 31 units, 384
        {"10", "10", 708},  // 41 units: past the slope limit at 38, 577 + 3 * 30
    };
    for (const auto &c : cases) {
        ScopedOption contact("Queen Contact Check Bonus", c.contact);
        ScopedOption mate("Mate Threat Bonus", c.mate);
        set_eval_weights(eval_weights_from_options(), pos.side_to_move);
        EvalState st;
        evaluate(pos, st, 0);
        EXPECT_EQ(st.futility_margin, c.margin) << c.contact << ", " << c.mate;
    }
    std::vector<std::unique_ptr<ScopedOption>> saved;
    for (const OptionRow &row : added_option_rows())
        saved.push_back(
            std::make_unique<ScopedOption>(row.name, find_option(row.name)->current_value));
    set_classic_search_options();
    set_eval_weights(eval_weights_from_options(), pos.side_to_move);
    EvalState st;
    evaluate(pos, st, 0);
    EXPECT_EQ(st.futility_margin, 187);
}

// "Tuned Evaluation" is announced and picks the scoring tables at the
// search start, whatever tables were in force before.
TEST_F(SearchSetup, TunedEvaluationSelectsTheTables) {
    EXPECT_NE(uci_options_text().find("option name Tuned Evaluation type check default true\n"),
              std::string::npos);
    const EvalTables tuned = tuned_eval_tables();
    EvalTables other = ClassicEvalTables;
    other.RookOpenFileBonus += 10;
    const struct {
        const char *value;
        const EvalTables &tables;
    } cases[] = {{"true", tuned}, {"false", ClassicEvalTables}, {"junk", ClassicEvalTables}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        ScopedOption set("Tuned Evaluation", c.value);
        set_eval_tables(other);
        set_eval_weights(eval_weights_from_options(), White);
        EXPECT_EQ(std::memcmp(&current_eval_tables(), &c.tables, sizeof(EvalTables)), 0);
    }
    set_eval_tables(ClassicEvalTables);
}

// A root set up under other tables is scored with the square sums of the
// tables the search start selects.
TEST_F(SearchSetup, SearchStartRescoresTheRootSquares) {
    ScopedOption book("OwnBook", "false");
    ScopedOption threads("Threads", "1");
    EvalTables other = ClassicEvalTables;
    other.PawnMg[E4] += 100;
    set_eval_tables(other);
    Position pos = position_from("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    SearchLimits limits;
    limits.depth = 1;
    SilentHost host;
    run_search(pos, limits, host);
    const EvalTables selected = tuned_eval_tables();  // "Tuned Evaluation" is on by default
    EXPECT_EQ(std::memcmp(&current_eval_tables(), &selected, sizeof(EvalTables)), 0);
    EXPECT_EQ(pos.psq_mg, recompute_psq_mg(pos));
    EXPECT_EQ(pos.psq_eg, recompute_psq_eg(pos));
}

// The curve's name must match whole and in the right case once the white space around it is
// dropped. Other text gives UnknownCurve and does not fall back to one of the known curves.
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
        // Scoped to one pass of the loop, so the original text is back before the next case
        // begins.
        ScopedOption curve("King Safety Curve", c.text);
        EXPECT_EQ(eval_weights_from_options().king_safety_curve, c.curve) << c.text;
    }
}

TEST_F(SearchSetup, OutOfRangeWeightOptionsAreClamped) {
    ScopedOption mobility("Mobility (Middle Game)", "5000");
    ScopedOption space("Space", "-20");
    ScopedOption passed("Passed Pawns (Endgame)", "junk");
    set_eval_weights(eval_weights_from_options(), White);
    EXPECT_EQ(EvalParams.MobilityWeightMg, 512);
    EXPECT_EQ(EvalParams.SpaceWeight, 0);
    EXPECT_EQ(EvalParams.PassedPawnWeightEg, 0);
}

TEST_F(SearchSetup, OutOfRangeKingSafetyOptionsAreClamped) {
    ScopedOption coefficient("King Safety Coefficient", "0");  // -> 1
    ScopedOption slope("King Safety Max Slope", "1000");       // -> 100
    ScopedOption peak("King Safety Max Value", "999999");      // -> 1000 (2560)
    ScopedOption intercept("King Safety X Intercept", "-5");   // -> 0
    set_eval_weights(eval_weights_from_options(), White);
    EXPECT_EQ(EvalParams.KingDangerTable[10], 1);   // 100 * 0.01
    EXPECT_EQ(EvalParams.KingDangerTable[99], 98);  // 9801 * 0.01 = 98.01
}

}  // namespace
