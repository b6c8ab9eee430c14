/*
 * Holds the evaluation weights as plain globals and turns the user's percentages into them.
 * set_eval_weights() scales each percentage with convert_weight(), copies the check bonuses
 * unchanged and rebuilds KingDangerTable last. The globals are shared rather than kept per
 * position, so a new setting affects every later evaluation that reads them.
 */
#include "eval/eval_params.h"

// Before the first search these initial values apply (the "eval" command
// relies on it): no king-danger penalty, no space term.
int MobilityWeightMg = 256, MobilityWeightEg = 256;
int PawnStructureWeightMg = 256, PawnStructureWeightEg = 256;
int PassedPawnWeightMg = 256, PassedPawnWeightEg = 256;
int KingSafetyWeight[2] = {256, 256};
int SpaceWeight = 0;
int QueenContactCheckBonus = 3, QueenCheckBonus = 2, RookCheckBonus = 1, BishopCheckBonus = 1,
    KnightCheckBonus = 1, DiscoveredCheckBonus = 3, MateThreatBonus = 3;
int KingDangerTable[100];

namespace {

// Attack units -> penalty: a quadratic or linear curve from the x
// intercept on, its slope limited from the first steep step and the
// whole table capped.
void build_king_danger_table(const EvalWeights &w) {
    double c = w.king_safety_coefficient * 0.01;
    int peak = w.king_safety_max_value * 256 / 100;
    int max_slope = w.king_safety_max_slope;
    double b = w.king_safety_x_intercept;
    for (int i = 0; i < 100; i++) {
        double x = i;
        if (x < b)
            KingDangerTable[i] = 0;
        else if (w.king_safety_curve == QuadraticCurve)
            KingDangerTable[i] = int((x - b) * (x - b) * c);
        else if (w.king_safety_curve == LinearCurve)
            KingDangerTable[i] = int((x - b) * c * 100);
    }
    // At the first step above max_slope the whole tail becomes a straight line, so later steps no
    // longer exceed the limit. With the default settings entry 38 is 577 and entry 39 would be
    // 608, a step of 31, so 39 becomes 607 and each later entry adds 30.
    for (int j = 1; j < 100; j++) {
        if (KingDangerTable[j] - KingDangerTable[j - 1] > max_slope) {
            for (int k = j; k < 100; k++) KingDangerTable[k] = KingDangerTable[k - 1] + max_slope;
        }
    }
    // Capping comes last so that it also bounds the straightened tail: the default 500 gives 1280,
    // reached from entry 62 on.
    for (int &entry : KingDangerTable) {
        if (entry > peak) entry = peak;
    }
}

}  // namespace

// The inner division truncates first: 75 on scale 272 gives 192, then 272 * 192 / 256 = 204.
int convert_weight(int option_value, int internal_scale) {
    return internal_scale * (option_value * 256 / 100) / 256;
}

void set_eval_weights(const EvalWeights &w, Color root_side_to_move) {
    Color us = root_side_to_move & 1;
    MobilityWeightMg = convert_weight(w.mobility_mg, 256);
    MobilityWeightEg = convert_weight(w.mobility_eg, 256);
    PawnStructureWeightMg = convert_weight(w.pawn_structure_mg, 256);
    PawnStructureWeightEg = convert_weight(w.pawn_structure_eg, 256);
    PassedPawnWeightMg = convert_weight(w.passed_pawns_mg, 256);
    PassedPawnWeightEg = convert_weight(w.passed_pawns_eg, 256);
    KingSafetyWeight[us] = convert_weight(w.cowardice, 272);
    KingSafetyWeight[opposite(us)] = convert_weight(w.aggressiveness, 272);
    SpaceWeight = convert_weight(w.space, 48);

    QueenContactCheckBonus = w.queen_contact_check_bonus;
    QueenCheckBonus = w.queen_check_bonus;
    RookCheckBonus = w.rook_check_bonus;
    BishopCheckBonus = w.bishop_check_bonus;
    KnightCheckBonus = w.knight_check_bonus;
    DiscoveredCheckBonus = w.discovered_check_bonus;
    MateThreatBonus = w.mate_threat_bonus;

    build_king_danger_table(w);
}
