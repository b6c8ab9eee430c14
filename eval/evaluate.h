// Static evaluation, from the side to move's point of view.
#pragma once

#include "core/kpk.h"
#include "core/position.h"

struct MaterialEntry;
struct PawnEntry;

// Filled by one evaluate() call; callers read only futility_margin.
struct EvalState {
    Value mg_score, eg_score;
    MaterialEntry *material;
    PawnEntry *pawns;
    Bitboard attacked_by[2][8];
    Bitboard king_zone[2];
    int king_attackers_count[2];
    int king_attackers_weight[2];
    int king_near_attacks[2];
    Move mate_threat[2];
    int mg_mobility, eg_mobility;
    Value futility_margin;
};

constexpr int MidgameLimit = 13007;
constexpr int EndgameLimit = 4815;

// thread_slot selects the per-thread pawn and material tables (0..7).
Value evaluate(const Position &pos, EvalState &state, int thread_slot);

// The search's evaluation: evaluate's value and futility margin, kept by
// thread slot for the positions seen since the last change of weights or
// tables, so that a position met again is not evaluated again.
Value cached_evaluate(const Position &pos, Value &futility_margin, int thread_slot);
// Every kept evaluation is forgotten: the weights or the tables changed.
void forget_cached_evaluations();
// Starts loading the kept evaluation of the position with this key.
void prefetch_cached_evaluation(Key key, int thread_slot);

// Game phase 0 (endgame) .. 128 (middle game) from the non-pawn material.
int game_phase(const Position &pos);

// The largest noise the piece-square tables take, in internal units.
constexpr int MaxRandomness = 10;
// Rebuilds PstMg/PstEg with noise in [-randomness, randomness) drawn from
// the engine's generator (none at 0 or below, at most MaxRandomness). At
// start-up and on "ucinewgame".
void init_piece_square_tables(int randomness);
// Every table the engine builds at start-up, in the one order that fixes
// every random key: init_core_tables, the piece-square tables (with the
// given noise), the endgame keys, the eval tables of thread 0, the KPK
// bitbase. Returns what the KPK build counted.
KpkBuildCounts init_start_up_tables(int randomness);
