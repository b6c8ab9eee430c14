/*
 * Turns the user's settings into the numbers the evaluation reads. Percentages and centipawns
 * become 1/256 units, the king-danger curve becomes a 100-entry lookup table, and the chosen
 * scoring tables are put in force. The results go into one plain global shared by all threads, so
 * no evaluation may run while it is being filled.
 */
#include "eval/eval_params.h"

#include "eval/eval_tables.h"
#include "eval/evaluate.h"

EvalParameters EvalParams;

namespace {

// Attack units -> penalty: a quadratic or linear curve from the x
// intercept on, its slope limited from the first steep step and the
// whole table capped.
void build_king_danger_table(const EvalWeights &w, int (&table)[100]) {
    double c = w.king_safety_coefficient * 0.01;
    int peak = w.king_safety_max_value * 256 / 100;
    int max_slope = w.king_safety_max_slope;
    double b = w.king_safety_x_intercept;
    for (int i = 0; i < 100; i++) {
        double x = i;
        if (x < b)
            table[i] = 0;
        else if (w.king_safety_curve == QuadraticCurve)
            table[i] = int((x - b) * (x - b) * c);
        else if (w.king_safety_curve == LinearCurve)
            table[i] = int((x - b) * c * 100);
    }
    // From the first steep step on, the rest becomes a straight line, so the refill happens at
    // most once. With the default settings table[38] is 577 and table[39] would be 608; it becomes
    // 607, and each later entry adds 30.
    for (int j = 1; j < 100; j++) {
        if (table[j] - table[j - 1] > max_slope) {
            for (int k = j; k < 100; k++) table[k] = table[k - 1] + max_slope;
        }
    }
    // Has to follow the slope limit, which refills up to the last entry: by default that line
    // would reach 2407, and the cap of 500 centipawns (1280) takes hold from entry 62.
    for (int &entry : table) {
        if (entry > peak) entry = peak;
    }
}

}  // namespace

int convert_weight(int option_value, int internal_scale) {
    // Both divisions truncate, so a small option can vanish: 2 percent on scale 48 gives 5, then
    // 240 / 256 = 0.
    return internal_scale * (option_value * 256 / 100) / 256;
}

void set_eval_weights(const EvalWeights &w, Color root_side_to_move) {
    Color us = root_side_to_move & 1;
    EvalParameters &e = EvalParams;
    e.MobilityWeightMg = convert_weight(w.mobility_mg, 256);
    e.MobilityWeightEg = convert_weight(w.mobility_eg, 256);
    e.PawnStructureWeightMg = convert_weight(w.pawn_structure_mg, 256);
    e.PawnStructureWeightEg = convert_weight(w.pawn_structure_eg, 256);
    e.PassedPawnWeightMg = convert_weight(w.passed_pawns_mg, 256);
    e.PassedPawnWeightEg = convert_weight(w.passed_pawns_eg, 256);
    e.KingSafetyWeight[us] = convert_weight(w.cowardice, 272);
    e.KingSafetyWeight[opposite(us)] = convert_weight(w.aggressiveness, 272);
    e.SpaceWeight = convert_weight(w.space, 48);

    e.QueenContactCheckBonus = w.queen_contact_check_bonus;
    e.QueenCheckBonus = w.queen_check_bonus;
    e.RookCheckBonus = w.rook_check_bonus;
    e.BishopCheckBonus = w.bishop_check_bonus;
    e.KnightCheckBonus = w.knight_check_bonus;
    e.DiscoveredCheckBonus = w.discovered_check_bonus;
    e.MateThreatBonus = w.mate_threat_bonus;
    e.ThreatWeight = convert_weight(w.threats, 256);
    e.PawnThreatWeight = convert_weight(w.pawn_threats, 256);
    e.SafeMobility = w.safe_mobility != 0;
    e.Tempo = w.tempo * 256 / 100;
    e.KingPressureWeight = convert_weight(w.king_pressure, 256);
    e.BishopPawnsWeight = convert_weight(w.bishop_pawns, 256);
    e.KingPawnDistanceWeight = convert_weight(w.king_pawn_distance, 256);
    e.InitiativeWeight = convert_weight(w.initiative, 256);
    e.KingDangerAttackers = w.king_danger_attackers;

    build_king_danger_table(w, e.KingDangerTable);
    // Computed once; selecting the tables in force already costs a compare.
    static const EvalTables Tuned = tuned_eval_tables();
    set_eval_tables(w.tuned_evaluation ? Tuned : ClassicEvalTables);
    // Needed although set_eval_tables can do the same: that call returns early when the tables are
    // unchanged, while the weights above may still differ.
    forget_cached_evaluations();
}
