// Evaluation weights, set from the front end's settings at each search
// start.
#pragma once

#include "core/types.h"

// The weights in the evaluation's own units, converted from EvalWeights
// at each search start and read by every evaluation of every thread.
// The initial values apply before the first search (the "eval" command
// relies on it): no king-danger penalty, no space term.
struct EvalParameters {
    int MobilityWeightMg = 256, MobilityWeightEg = 256;
    int PawnStructureWeightMg = 256, PawnStructureWeightEg = 256;
    int PassedPawnWeightMg = 256, PassedPawnWeightEg = 256;
    int KingSafetyWeight[2] = {256, 256};
    int SpaceWeight = 0;
    // Attack units, taken as they are.
    int QueenContactCheckBonus = 3, QueenCheckBonus = 2, RookCheckBonus = 1, BishopCheckBonus = 1,
        KnightCheckBonus = 1, DiscoveredCheckBonus = 3, MateThreatBonus = 3;
    // Pieces attacked by cheaper ones or left hanging, /256 (0: no term).
    int ThreatWeight = 0;
    // Safe pawn pushes that attack a piece, and loose pawns under attack.
    int PawnThreatWeight = 0;
    // Mobility counts only squares no enemy pawn attacks.
    bool SafeMobility = false;
    // Bonus of the side to move, in Value.
    int Tempo = 0;
    // Weak squares by the king and safe checks, /256 (0: no term).
    int KingPressureWeight = 0;
    // Own pawns on a bishop's colour, the king's distance to its pawns in
    // the endgame, and the endgame's initiative, /256 (0: no term).
    int BishopPawnsWeight = 0, KingPawnDistanceWeight = 0, InitiativeWeight = 0;
    // Pieces that must attack the king's zone before its danger counts.
    int KingDangerAttackers = 2;
    // Attack units -> penalty, before the king-safety weight.
    int KingDangerTable[100] = {};
};

// The weights of the current (or last) search.
extern EvalParameters EvalParams;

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
    // Attack units, taken as they are.
    int queen_contact_check_bonus = 3, queen_check_bonus = 2, rook_check_bonus = 1,
        bishop_check_bonus = 1, knight_check_bonus = 1, discovered_check_bonus = 3,
        mate_threat_bonus = 3;
    // Percent of the normal weight of the two threat terms.
    int threats = 100;
    int pawn_threats = 100;
    // 1: mobility leaves out the squares enemy pawns attack.
    int safe_mobility = 1;
    // Centipawns for the side to move.
    int tempo = 0;
    // Percent of the normal weight of weak king squares and safe checks.
    int king_pressure = 100;
    // Percent of the normal weight of three more terms.
    int bishop_pawns = 100, king_pawn_distance = 100, initiative = 100;
    int king_danger_attackers = 2;
    // 1: the tuned scoring tables (tuned_eval_tables), 0: the classic ones.
    int tuned_evaluation = 1;
};

// Option value v on internal scale w: w * floor(v * 256 / 100) / 256.
int convert_weight(int option_value, int internal_scale);
// Converts w into EvalParams (king-danger table included) and selects
// the scoring tables (set_eval_tables); us is the root side to move.
// Positions set up before keep the square sums of the tables they had.
void set_eval_weights(const EvalWeights &w, Color root_side_to_move);
