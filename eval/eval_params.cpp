#include "eval/eval_params.h"

#include <string>

#include "uci/options.h"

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

int weight_option(const char *name, int internal_scale) {
    return convert_weight(get_option_clamped(name), internal_scale);
}

// Attack units -> penalty: a quadratic or linear curve from the x
// intercept on, its slope limited from the first steep step and the
// whole table capped.
void build_king_danger_table() {
    int coefficient = get_option_clamped("King Safety Coefficient");
    int intercept = get_option_clamped("King Safety X Intercept");
    int max_slope = get_option_clamped("King Safety Max Slope");
    int max_value = get_option_clamped("King Safety Max Value");
    std::string curve = get_option_string("King Safety Curve");

    double c = coefficient * 0.01;
    int peak = max_value * 256 / 100;
    double b = intercept;
    for (int i = 0; i < 100; i++) {
        double x = i;
        if (x < b)
            KingDangerTable[i] = 0;
        else if (curve == "Quadratic")
            KingDangerTable[i] = int((x - b) * (x - b) * c);
        else if (curve == "Linear")
            KingDangerTable[i] = int((x - b) * c * 100);
    }
    for (int j = 1; j < 100; j++) {
        if (KingDangerTable[j] - KingDangerTable[j - 1] > max_slope) {
            for (int k = j; k < 100; k++) KingDangerTable[k] = KingDangerTable[k - 1] + max_slope;
        }
    }
    for (int &entry : KingDangerTable) {
        if (entry > peak) entry = peak;
    }
}

}  // namespace

int convert_weight(int option_value, int internal_scale) {
    return internal_scale * (option_value * 256 / 100) / 256;
}

void read_eval_weights(Color root_side_to_move) {
    Color us = root_side_to_move & 1;
    MobilityWeightMg = weight_option("Mobility (Middle Game)", 256);
    MobilityWeightEg = weight_option("Mobility (Endgame)", 256);
    PawnStructureWeightMg = weight_option("Pawn Structure (Middle Game)", 256);
    PawnStructureWeightEg = weight_option("Pawn Structure (Endgame)", 256);
    PassedPawnWeightMg = weight_option("Passed Pawns (Middle Game)", 256);
    PassedPawnWeightEg = weight_option("Passed Pawns (Endgame)", 256);
    KingSafetyWeight[us] = weight_option("Cowardice", 272);
    KingSafetyWeight[opposite(us)] = weight_option("Aggressiveness", 272);
    SpaceWeight = weight_option("Space", 48);

    // No option carries these names, so from the first search on they
    // read as 0.
    QueenContactCheckBonus = get_option_int("Queen Contact Check Bonus");
    QueenCheckBonus = get_option_int("Queen Check Bonus");
    RookCheckBonus = get_option_int("Rook Check Bonus");
    BishopCheckBonus = get_option_int("Bishop Check Bonus");
    KnightCheckBonus = get_option_int("Knight Check Bonus");
    DiscoveredCheckBonus = get_option_int("Discovered Check Bonus");
    MateThreatBonus = get_option_int("Mate Threat Bonus");

    build_king_danger_table();
}
