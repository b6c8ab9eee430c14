/*
 * Checks how search options in EvalWeights turn into the integers the evaluation reads from
 * EvalParams. A test fills an EvalWeights, passes it with a root colour to set_eval_weights, then
 * reads the scaled weights, the check bonuses and the king danger table back from EvalParams. That
 * record is shared by the whole program, so the fixture takes a snapshot before each such test and
 * puts it back afterwards. Expected numbers are written out by hand, with the truncation of
 * integer arithmetic included.
 */
#include "eval/eval_params.h"

#include "eval_test_support.h"

namespace {

// Saves every weight and restores it afterwards, so that tests that set
// them leave the initial (pre-search) weights in place.
class EvalWeightTables : public ::testing::Test {
protected:
    // The tables are initialised before the snapshot, so anything that call sets is part of what
    // TearDown puts back.
    void SetUp() override {
        init_test_tables();
        saved_.save();
    }
    // Runs even when an assertion in the test body has failed, so a failing test doesn't pass its
    // weights on to the next one.
    void TearDown() override { saved_.restore(); }

    SavedEvalWeights saved_;
};

// The option is a percentage that is first turned into 256ths and truncated, then multiplied by
// the scale and truncated again. Option 1 on 272 gives floor(2.56) = 2, then 2 * 272 / 256 = 2. No
// fixture is needed because no weights are set.
TEST(WeightConversion, Examples) {
    struct Case {
        int option, scale, weight;
    } cases[] = {
        {100, 256, 256}, {100, 272, 272}, {100, 48, 48}, {0, 256, 0},
        {200, 256, 512}, {200, 272, 544}, {200, 48, 96}, {1, 256, 2},
        {1, 272, 2},     {50, 272, 136},  {33, 48, 15},  // floor(33 * 256 / 100) = 84, 48 * 84 /
                                                         // 256 = 15.75
    };
    for (const Case &c : cases)
        EXPECT_EQ(convert_weight(c.option, c.scale), c.weight) << c.option << " on " << c.scale;
}

// Depends on the other tests restoring what they set. These values differ from the option defaults
// tested next: king safety is 256 instead of 272, space is 0 instead of 48, and the danger table
// is all zero.
TEST_F(EvalWeightTables, InitialValuesApplyBeforeAnySearch) {
    EXPECT_EQ(EvalParams.MobilityWeightMg, 256);
    EXPECT_EQ(EvalParams.PassedPawnWeightEg, 256);
    EXPECT_EQ(EvalParams.KingSafetyWeight[White], 256);
    EXPECT_EQ(EvalParams.KingSafetyWeight[Black], 256);
    EXPECT_EQ(EvalParams.SpaceWeight, 0);
    EXPECT_EQ(EvalParams.QueenContactCheckBonus, 3);
    EXPECT_EQ(EvalParams.QueenCheckBonus, 2);
    EXPECT_EQ(EvalParams.RookCheckBonus, 1);
    EXPECT_EQ(EvalParams.BishopCheckBonus, 1);
    EXPECT_EQ(EvalParams.KnightCheckBonus, 1);
    EXPECT_EQ(EvalParams.DiscoveredCheckBonus, 3);
    EXPECT_EQ(EvalParams.MateThreatBonus, 3);
    for (int i = 0; i < 100; i++) EXPECT_EQ(EvalParams.KingDangerTable[i], 0) << i;
}

TEST_F(EvalWeightTables, DefaultsGiveTheInternalScalesAndTheCheckBonuses) {
    set_eval_weights(EvalWeights{}, White);
    EXPECT_EQ(EvalParams.MobilityWeightMg, 256);
    EXPECT_EQ(EvalParams.MobilityWeightEg, 256);
    EXPECT_EQ(EvalParams.PawnStructureWeightMg, 256);
    EXPECT_EQ(EvalParams.PawnStructureWeightEg, 256);
    EXPECT_EQ(EvalParams.PassedPawnWeightMg, 256);
    EXPECT_EQ(EvalParams.PassedPawnWeightEg, 256);
    EXPECT_EQ(EvalParams.KingSafetyWeight[White], 272);
    EXPECT_EQ(EvalParams.KingSafetyWeight[Black], 272);
    EXPECT_EQ(EvalParams.SpaceWeight, 48);
    // The check bonuses as they are: the initial values.
    EXPECT_EQ(EvalParams.QueenContactCheckBonus, 3);
    EXPECT_EQ(EvalParams.QueenCheckBonus, 2);
    EXPECT_EQ(EvalParams.RookCheckBonus, 1);
    EXPECT_EQ(EvalParams.BishopCheckBonus, 1);
    EXPECT_EQ(EvalParams.KnightCheckBonus, 1);
    EXPECT_EQ(EvalParams.DiscoveredCheckBonus, 3);
    EXPECT_EQ(EvalParams.MateThreatBonus, 3);
    // Zero must be stored as zero and not be taken for an unset option, and 7 must arrive
    // unscaled.
    EvalWeights none;
    none.queen_contact_check_bonus = 0, none.queen_check_bonus = 0, none.rook_check_bonus = 0;
    none.bishop_check_bonus = 0, none.knight_check_bonus = 0, none.discovered_check_bonus = 0;
    none.mate_threat_bonus = 7;
    set_eval_weights(none, White);
    EXPECT_EQ(EvalParams.QueenContactCheckBonus, 0);
    EXPECT_EQ(EvalParams.DiscoveredCheckBonus, 0);
    EXPECT_EQ(EvalParams.MateThreatBonus, 7);
}

TEST_F(EvalWeightTables, CowardiceWeighsTheRootSideAndAggressivenessTheOther) {
    EvalWeights w;
    w.cowardice = 50;
    w.aggressiveness = 200;
    // For the root side 50% gives 128, then 128 * 272 / 256 = 136; for the opponent 200% gives
    // 512, then 544. The second call swaps the root colour, and both entries must change places.
    set_eval_weights(w, Black);
    EXPECT_EQ(EvalParams.KingSafetyWeight[Black], 136);
    EXPECT_EQ(EvalParams.KingSafetyWeight[White], 544);
    set_eval_weights(w, White);
    EXPECT_EQ(EvalParams.KingSafetyWeight[White], 136);
    EXPECT_EQ(EvalParams.KingSafetyWeight[Black], 544);
}

TEST_F(EvalWeightTables, DefaultKingDangerTable) {
    set_eval_weights(EvalWeights{}, White);
    const int start[] = {0, 0, 1, 3, 6, 10, 14, 19, 25, 32, 40};
    for (int i = 0; i <= 10; i++) EXPECT_EQ(EvalParams.KingDangerTable[i], start[i]) << i;
    for (int i = 0; i <= 38; i++) EXPECT_EQ(EvalParams.KingDangerTable[i], int(0.4 * i * i)) << i;
    EXPECT_EQ(EvalParams.KingDangerTable[38], 577);
    // From 38 to 39 the curve would rise from 577 to 608, a step of 31, so the slope limit of 30
    // takes over and the table goes on in a straight line. Index 62 would be 1297 and is cut to
    // 1280.
    for (int i = 39; i <= 61; i++)
        EXPECT_EQ(EvalParams.KingDangerTable[i], 577 + 30 * (i - 38)) << i;
    EXPECT_EQ(EvalParams.KingDangerTable[39], 607);
    EXPECT_EQ(EvalParams.KingDangerTable[61], 1267);
    for (int i = 62; i < 100; i++) EXPECT_EQ(EvalParams.KingDangerTable[i], 1280) << i;
}

TEST_F(EvalWeightTables, XInterceptLeavesTheFirstEntriesZero) {
    EvalWeights w;
    w.king_safety_x_intercept = 20;
    set_eval_weights(w, White);
    for (int i = 0; i < 20; i++) EXPECT_EQ(EvalParams.KingDangerTable[i], 0) << i;
    EXPECT_EQ(EvalParams.KingDangerTable[21], 0);  // 0.4 * 1 truncates
    EXPECT_EQ(EvalParams.KingDangerTable[22], 1);
    // The curve is shifted, not just blanked: 0.4 * (30 - 20)^2 = 40.
    EXPECT_EQ(EvalParams.KingDangerTable[30], 40);
}

TEST_F(EvalWeightTables, LinearCurveIsLimitedToTheMaximumSlopeFromTheStart) {
    EvalWeights w;
    w.king_safety_curve = LinearCurve;
    set_eval_weights(w, White);
    for (int i = 0; i < 100; i++)
        EXPECT_EQ(EvalParams.KingDangerTable[i], std::min(30 * i, 1280)) << i;
}

TEST_F(EvalWeightTables, LinearCurveBelowTheSlopeLimit) {
    EvalWeights w;
    w.king_safety_curve = LinearCurve;
    w.king_safety_coefficient = 20;
    set_eval_weights(w, White);
    EXPECT_EQ(EvalParams.KingDangerTable[1], 20);
    EXPECT_EQ(EvalParams.KingDangerTable[10], 200);
    // 64 * 20 meets the cap exactly, so index 63 is the last entry below it.
    EXPECT_EQ(EvalParams.KingDangerTable[64], 1280);
    EXPECT_EQ(EvalParams.KingDangerTable[63], 1260);
}

TEST_F(EvalWeightTables, MaxValueCapsTheTable) {
    EvalWeights w;
    // The maximum is a percentage too: 100 becomes 256 in table units.
    w.king_safety_max_value = 100;
    set_eval_weights(w, White);
    EXPECT_EQ(EvalParams.KingDangerTable[20], 160);
    EXPECT_EQ(EvalParams.KingDangerTable[26], 256);  // 270 capped
    EXPECT_EQ(EvalParams.KingDangerTable[99], 256);
}

TEST_F(EvalWeightTables, UnknownCurveKeepsThePreviousEntries) {
    // Fills the table with the quadratic curve first; from the initial all-zero table there would
    // be no old entries to recognise.
    set_eval_weights(EvalWeights{}, White);
    EvalWeights w;
    w.king_safety_curve = UnknownCurve;
    w.king_safety_max_slope = 10;
    set_eval_weights(w, White);
    // The old quadratic entries stay and are then limited to slope 10
    // from the first step above it (25 -> 32 at index 9 is 7, 32 -> 40
    // at 10 is 8, 40 -> 48 at 11 is 8 ... 0.4 * 13^2 = 67 - 57 = 10,
    // 14: 78 - 67 = 11 is the first steep step).
    EXPECT_EQ(EvalParams.KingDangerTable[13], 67);
    EXPECT_EQ(EvalParams.KingDangerTable[14], 77);
    // Seven steps of 10 after index 13: 67 + 70 = 137, where the unlimited curve has 160.
    EXPECT_EQ(EvalParams.KingDangerTable[20], 137);
}

}  // namespace
