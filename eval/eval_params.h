// Evaluation weights, set from the front end's settings at each search
// start.
#pragma once

#include "core/types.h"

extern int MobilityWeightMg, MobilityWeightEg;
extern int PawnStructureWeightMg, PawnStructureWeightEg;
extern int PassedPawnWeightMg, PassedPawnWeightEg;
extern int KingSafetyWeight[2];
extern int SpaceWeight;
extern int QueenContactCheckBonus, QueenCheckBonus, RookCheckBonus, BishopCheckBonus,
    KnightCheckBonus, DiscoveredCheckBonus, MateThreatBonus;
extern int KingDangerTable[100];

// Any other curve name leaves the table's earlier entries in place.
enum KingSafetyCurve { QuadraticCurve, LinearCurve, UnknownCurve };

// The weights in the units the user sets them in: percent of the normal
// weight, and the king-danger curve in attack units and centipawns. The
// initial values are those of the default options.
struct EvalWeights {
    int mobility_mg = 100, mobility_eg = 100;
    int pawn_structure_mg = 100, pawn_structure_eg = 100;
    int passed_pawns_mg = 100, passed_pawns_eg = 100;
    int space = 100;
    int aggressiveness = 100;  // weighs the king of the side not to move at the root
    int cowardice = 100;       // weighs the root side's own king
    KingSafetyCurve king_safety_curve = QuadraticCurve;
    int king_safety_coefficient = 40;
    int king_safety_x_intercept = 0;
    int king_safety_max_slope = 30;
    int king_safety_max_value = 500;
    // Taken as they are.
    int queen_contact_check_bonus = 0, queen_check_bonus = 0, rook_check_bonus = 0,
        bishop_check_bonus = 0, knight_check_bonus = 0, discovered_check_bonus = 0,
        mate_threat_bonus = 0;
};

// Option value v on internal scale w: w * floor(v * 256 / 100) / 256.
int convert_weight(int option_value, int internal_scale);
// Sets every weight above and rebuilds KingDangerTable; us is the root
// side to move.
void set_eval_weights(const EvalWeights &w, Color root_side_to_move);
