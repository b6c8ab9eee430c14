#include "eval/eval_params.h"

#include <vector>

#include "eval_test_support.h"

namespace {

// Saves every weight and restores it afterwards, so that tests that read
// the options leave the initial (pre-search) weights in place.
class EvalWeights : public ::testing::Test {
protected:
    void SetUp() override {
        init_eval_test_tables();
        saved_ = snapshot();
        for (int i = 0; i < 100; i++) saved_table_[i] = KingDangerTable[i];
    }
    void TearDown() override {
        restore(saved_);
        for (int i = 0; i < 100; i++) KingDangerTable[i] = saved_table_[i];
    }

    static std::vector<int> snapshot() {
        return {MobilityWeightMg,       MobilityWeightEg,    PawnStructureWeightMg,
                PawnStructureWeightEg,  PassedPawnWeightMg,  PassedPawnWeightEg,
                KingSafetyWeight[0],    KingSafetyWeight[1], SpaceWeight,
                QueenContactCheckBonus, QueenCheckBonus,     RookCheckBonus,
                BishopCheckBonus,       KnightCheckBonus,    DiscoveredCheckBonus,
                MateThreatBonus};
    }
    static void restore(const std::vector<int> &v) {
        int *fields[] = {&MobilityWeightMg,       &MobilityWeightEg,    &PawnStructureWeightMg,
                         &PawnStructureWeightEg,  &PassedPawnWeightMg,  &PassedPawnWeightEg,
                         &KingSafetyWeight[0],    &KingSafetyWeight[1], &SpaceWeight,
                         &QueenContactCheckBonus, &QueenCheckBonus,     &RookCheckBonus,
                         &BishopCheckBonus,       &KnightCheckBonus,    &DiscoveredCheckBonus,
                         &MateThreatBonus};
        for (size_t i = 0; i < v.size(); i++) *fields[i] = v[i];
    }

    std::vector<int> saved_;
    int saved_table_[100];
};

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

TEST_F(EvalWeights, InitialValuesApplyBeforeAnySearch) {
    EXPECT_EQ(MobilityWeightMg, 256);
    EXPECT_EQ(PassedPawnWeightEg, 256);
    EXPECT_EQ(KingSafetyWeight[White], 256);
    EXPECT_EQ(KingSafetyWeight[Black], 256);
    EXPECT_EQ(SpaceWeight, 0);
    EXPECT_EQ(QueenContactCheckBonus, 3);
    EXPECT_EQ(QueenCheckBonus, 2);
    EXPECT_EQ(RookCheckBonus, 1);
    EXPECT_EQ(BishopCheckBonus, 1);
    EXPECT_EQ(KnightCheckBonus, 1);
    EXPECT_EQ(DiscoveredCheckBonus, 3);
    EXPECT_EQ(MateThreatBonus, 3);
    for (int i = 0; i < 100; i++) EXPECT_EQ(KingDangerTable[i], 0) << i;
}

TEST_F(EvalWeights, DefaultsGiveTheInternalScalesAndZeroCheckBonuses) {
    read_eval_weights(White);
    EXPECT_EQ(MobilityWeightMg, 256);
    EXPECT_EQ(MobilityWeightEg, 256);
    EXPECT_EQ(PawnStructureWeightMg, 256);
    EXPECT_EQ(PawnStructureWeightEg, 256);
    EXPECT_EQ(PassedPawnWeightMg, 256);
    EXPECT_EQ(PassedPawnWeightEg, 256);
    EXPECT_EQ(KingSafetyWeight[White], 272);
    EXPECT_EQ(KingSafetyWeight[Black], 272);
    EXPECT_EQ(SpaceWeight, 48);
    // No option carries the check-bonus names.
    EXPECT_EQ(QueenContactCheckBonus, 0);
    EXPECT_EQ(QueenCheckBonus, 0);
    EXPECT_EQ(RookCheckBonus, 0);
    EXPECT_EQ(BishopCheckBonus, 0);
    EXPECT_EQ(KnightCheckBonus, 0);
    EXPECT_EQ(DiscoveredCheckBonus, 0);
    EXPECT_EQ(MateThreatBonus, 0);
}

TEST_F(EvalWeights, CowardiceWeighsTheRootSideAndAggressivenessTheOther) {
    ScopedOption cowardice("Cowardice", "50");
    ScopedOption aggressiveness("Aggressiveness", "200");
    read_eval_weights(Black);
    EXPECT_EQ(KingSafetyWeight[Black], 136);
    EXPECT_EQ(KingSafetyWeight[White], 544);
    read_eval_weights(White);
    EXPECT_EQ(KingSafetyWeight[White], 136);
    EXPECT_EQ(KingSafetyWeight[Black], 544);
}

TEST_F(EvalWeights, OutOfRangeOptionValuesAreClamped) {
    ScopedOption mobility("Mobility (Middle Game)", "5000");
    ScopedOption space("Space", "-20");
    ScopedOption passed("Passed Pawns (Endgame)", "junk");
    read_eval_weights(White);
    EXPECT_EQ(MobilityWeightMg, 512);
    EXPECT_EQ(SpaceWeight, 0);
    EXPECT_EQ(PassedPawnWeightEg, 0);
}

TEST_F(EvalWeights, DefaultKingDangerTable) {
    read_eval_weights(White);
    const int start[] = {0, 0, 1, 3, 6, 10, 14, 19, 25, 32, 40};
    for (int i = 0; i <= 10; i++) EXPECT_EQ(KingDangerTable[i], start[i]) << i;
    for (int i = 0; i <= 38; i++) EXPECT_EQ(KingDangerTable[i], int(0.4 * i * i)) << i;
    EXPECT_EQ(KingDangerTable[38], 577);
    for (int i = 39; i <= 61; i++) EXPECT_EQ(KingDangerTable[i], 577 + 30 * (i - 38)) << i;
    EXPECT_EQ(KingDangerTable[39], 607);
    EXPECT_EQ(KingDangerTable[61], 1267);
    for (int i = 62; i < 100; i++) EXPECT_EQ(KingDangerTable[i], 1280) << i;
}

TEST_F(EvalWeights, XInterceptLeavesTheFirstEntriesZero) {
    ScopedOption intercept("King Safety X Intercept", "20");
    read_eval_weights(White);
    for (int i = 0; i < 20; i++) EXPECT_EQ(KingDangerTable[i], 0) << i;
    EXPECT_EQ(KingDangerTable[21], 0);  // 0.4 * 1 truncates
    EXPECT_EQ(KingDangerTable[22], 1);
    EXPECT_EQ(KingDangerTable[30], 40);
}

TEST_F(EvalWeights, LinearCurveIsLimitedToTheMaximumSlopeFromTheStart) {
    ScopedOption curve("King Safety Curve", "Linear");
    read_eval_weights(White);
    for (int i = 0; i < 100; i++) EXPECT_EQ(KingDangerTable[i], std::min(30 * i, 1280)) << i;
}

TEST_F(EvalWeights, LinearCurveBelowTheSlopeLimit) {
    ScopedOption curve("King Safety Curve", "Linear");
    ScopedOption coefficient("King Safety Coefficient", "20");
    read_eval_weights(White);
    EXPECT_EQ(KingDangerTable[1], 20);
    EXPECT_EQ(KingDangerTable[10], 200);
    EXPECT_EQ(KingDangerTable[64], 1280);
    EXPECT_EQ(KingDangerTable[63], 1260);
}

TEST_F(EvalWeights, MaxValueCapsTheTable) {
    ScopedOption peak("King Safety Max Value", "100");
    read_eval_weights(White);
    EXPECT_EQ(KingDangerTable[20], 160);
    EXPECT_EQ(KingDangerTable[26], 256);  // 270 capped
    EXPECT_EQ(KingDangerTable[99], 256);
}

TEST_F(EvalWeights, UnknownCurveKeepsThePreviousEntries) {
    read_eval_weights(White);
    ScopedOption curve("King Safety Curve", "Cubic");
    ScopedOption slope("King Safety Max Slope", "10");
    read_eval_weights(White);
    // The old quadratic entries stay and are then limited to slope 10
    // from the first step above it (25 -> 32 at index 9 is 7, 32 -> 40
    // at 10 is 8, 40 -> 48 at 11 is 8 ... 0.4 * 13^2 = 67 - 57 = 10,
    // 14: 78 - 67 = 11 is the first steep step).
    EXPECT_EQ(KingDangerTable[13], 67);
    EXPECT_EQ(KingDangerTable[14], 77);
    EXPECT_EQ(KingDangerTable[20], 137);
}

TEST_F(EvalWeights, OutOfRangeKingSafetyOptionsAreClamped) {
    ScopedOption coefficient("King Safety Coefficient", "0");  // -> 1
    ScopedOption slope("King Safety Max Slope", "1000");       // -> 100
    ScopedOption peak("King Safety Max Value", "999999");      // -> 1000 (2560)
    ScopedOption intercept("King Safety X Intercept", "-5");   // -> 0
    read_eval_weights(White);
    EXPECT_EQ(KingDangerTable[10], 1);   // 100 * 0.01
    EXPECT_EQ(KingDangerTable[99], 98);  // 9801 * 0.01 = 98.01
}

}  // namespace
