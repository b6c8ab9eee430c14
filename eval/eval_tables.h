// The evaluation's scoring constants as one record, so that a tuner can
// change any of them and every evaluation reads the same set.
#pragma once

#include <string>
#include <vector>

// Plain ints only: eval_terms and the tests count on it. Values are in
// the evaluation's internal units (a pawn is 256 in the endgame).
struct EvalTables {
    // White's piece-square bases by square (a1 first), material included.
    int PawnMg[64], PawnEg[64];
    int KnightMg[64], KnightEg[64];
    int BishopMg[64], BishopEg[64];
    int RookMgByFile[8];
    int RookEg;
    int QueenMg;
    int QueenEg[64];
    int KingMg[64], KingEg[64];

    // Mobility by the number of attacked squares not held by own pieces.
    // A knight reaches at most 8 squares, a bishop 13, a rook 14 and a
    // queen 27, so these sizes bound every count.
    int KnightMobility[9], BishopMobility[16];
    int RookMobilityMg[16], RookMobilityEg[16];
    int QueenMobilityMg[32], QueenMobilityEg[32];
    // Outposts by relative square: a minor piece that no enemy pawn can
    // ever chase away, best on the fifth rank in the centre.
    int KnightOutpostBonus[64], BishopOutpostBonus[64];
    // King-attack weight by piece type.
    int KingAttackWeight[8];
    int RookOpenFileBonus, RookHalfOpenFileBonus;
    int RookOn7thBonusMg, RookOn7thBonusEg;
    int QueenOn7thBonusMg, QueenOn7thBonusEg;
    // Less per square the rook still reaches.
    int TrappedRookPenalty, TrappedRookMobilityRelief;
    int TrappedBishopA7H7Penalty;
    // Chess960 corner bishop behind its b2/g2 pawn: blocked in front,
    // pawn on c3/f3, otherwise.
    int CornerBishopPenalty[3];
    int BishopPawnPenalty[2];  // per own pawn on the bishop's colour (mg, eg)
    // Per square between the king and its nearest own pawn, endgame only.
    int KingPawnDistancePenalty;
    // Threats, [mg, eg] first: a minor, rook or queen attacked by a pawn,
    // a rook or queen by a minor, a queen by a rook, a piece left hanging;
    // a safe pawn push that attacks a piece, a loose pawn under attack.
    int PawnThreat[2][3], MinorThreat[2][2], RookThreat[2], HangingThreat[2];
    int PawnPushThreat[2], LoosePawnThreat[2];
    // complexity = Asymmetry * files + Outflanking * king files - Base
    //            + Pawns * pawns + BothWings * pawns on both wings.
    int InitiativeAsymmetry, InitiativeOutflanking, InitiativeBase, InitiativePawns,
        InitiativeBothWings;

    // Pawn structure, by file a-h.
    int DoubledPenaltyMg[8], DoubledPenaltyEg[8];
    int IsolatedPenaltyMg[8], IsolatedPenaltyEg[8];
    int BackwardPenaltyMg[8], BackwardPenaltyEg[8];
    int ChainBonusMg[8], ChainBonusEg[8];
    // By relative rank.
    int CandidateBonusMg[8], CandidateBonusEg[8];
    // Pawn storms: open files by file, pawns by relative square. The
    // sums live in 8-bit fields of the pawn entry.
    int KingsideOpenFileStorm[8], QueensideOpenFileStorm[8];
    int QueensideStormTable[64], KingsideStormTable[64];

    // Passed pawns, with q = relative rank - 1 and tr = q * (q - 1):
    // mg = PassedPawnMg * tr, eg = PassedPawnEgBase + PassedPawnEgRank * q * q
    // and the adjustments below, each times tr unless named per rank.
    int PassedPawnMg, PassedPawnEgBase, PassedPawnEgRank;
    // By the king's distance to the square in front and the one after it.
    int PassedOwnKingDistance[2];
    int PassedTheirKingDistance;
    // Free path: unattacked (all defended, not), attacked (every attacked
    // square defended, not); blocked but every square covered.
    int PassedFreePathBonus[2], PassedAttackedPathBonus[2], PassedBlockedPathBonus;
    int PassedNoOwnPieceAheadBonus;
    // Per rank (q): a neighbour beside it, or one defending it.
    int PassedConnectedBonus, PassedSupportedBonus;
    // An unstoppable pawn, less per move it needs to queen.
    int RunawayPawnBonus, RunawayPawnMovePenalty;

    // King safety: the attack units a king starts with by relative square
    // (the further from its castled corner, the more exposed), shield
    // pawns one to three ranks ahead, and the king-pressure terms.
    int KingDangerInit[64];
    int ShelterBonus[3];
    int WeakKingSquare;
    int SafeCheck[4];  // knight, bishop, rook, queen

    // Material imbalance.
    int BishopPairBonus, KnightPawnBonus, RookRedundancyPenalty;
};

extern const EvalTables ClassicEvalTables;

namespace eval_tables_detail {
// Written by set_eval_tables only; read through current_eval_tables.
extern EvalTables Current;
}  // namespace eval_tables_detail

// The tables every evaluation reads (ClassicEvalTables until
// set_eval_tables).
inline const EvalTables &current_eval_tables() { return eval_tables_detail::Current; }

// Makes t the tables of every later evaluation: rebuilds the
// piece-square tables with the noise the last init_piece_square_tables
// drew (no new draw, so the generator's sequence is untouched), empties
// the pawn and material tables of every thread slot and forgets the kept
// evaluations. Positions set up before keep their old square sums. Not
// during a search. Setting the tables already current does nothing.
void set_eval_tables(const EvalTables &t);

// Every int of a record by name, for tuners: the name is the field's C++
// expression ("KnightMobility[3]", "PawnThreat[1][2]", "RookEg"), so that
// "t.<name> = <value>;" assigns it.
struct EvalTerm {
    std::string name;
    int *value;
};
std::vector<EvalTerm> eval_terms(EvalTables &t);

// ClassicEvalTables with the tuned values (eval/tuned_tables.cpp).
EvalTables tuned_eval_tables();
