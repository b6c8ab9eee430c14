// Evaluation weights taken from the UCI options at each search start.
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

// Option value v on internal scale w: w * floor(v * 256 / 100) / 256.
int convert_weight(int option_value, int internal_scale);
// Reads every weight option and rebuilds KingDangerTable; us is the root
// side to move ("Cowardice" weighs our king, "Aggressiveness" theirs).
void read_eval_weights(Color root_side_to_move);
