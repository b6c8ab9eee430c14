// The process-wide evaluation weights, saved so that a test may change
// them and leave the next test the weights it found.
#pragma once

#include <algorithm>
#include <iterator>

#include "eval/eval_params.h"

struct SavedEvalWeights {
    static constexpr int Count = 16;
    int values[Count];
    int table[100];

    static int *const *fields() {
        static int *const all[Count] = {
            &MobilityWeightMg,       &MobilityWeightEg,    &PawnStructureWeightMg,
            &PawnStructureWeightEg,  &PassedPawnWeightMg,  &PassedPawnWeightEg,
            &KingSafetyWeight[0],    &KingSafetyWeight[1], &SpaceWeight,
            &QueenContactCheckBonus, &QueenCheckBonus,     &RookCheckBonus,
            &BishopCheckBonus,       &KnightCheckBonus,    &DiscoveredCheckBonus,
            &MateThreatBonus};
        return all;
    }
    void save() {
        for (int i = 0; i < Count; i++) values[i] = *fields()[i];
        std::copy(std::begin(KingDangerTable), std::end(KingDangerTable), table);
    }
    void restore() const {
        for (int i = 0; i < Count; i++) *fields()[i] = values[i];
        std::copy(std::begin(table), std::end(table), KingDangerTable);
    }
};
