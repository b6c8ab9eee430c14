// Terms of the evaluation that live in their own files, called by
// evaluate() once the attack sets are complete. Internal to the
// evaluation (and its tests).
#pragma once

#include "eval/evaluate.h"

// Pawn shelter and king danger for the king of colour us on king_square.
void evaluate_king_safety(const Position &pos, Square king_square, Color us, EvalState &state);
// Weak squares around that king and the safe checks against it.
void evaluate_king_pressure(const Position &pos, Square king_square, Color us, EvalState &state);
// Passed pawns of the pawn entry, both colours, and the runaway race.
void evaluate_passers(const Position &pos, EvalState &state);

// Knights, bishops, rooks and queens of one side: outposts, open files,
// seventh rank, trapped pieces, mobility and king attacks. evaluate()
// runs the same terms; this entry point lets them be looked at alone.
void evaluate_piece_terms(const Position &pos, EvalState &state, Color us);

// evaluate() without the final clearing of the two low bits of the
// blended score, so that a position and its colour mirror compare
// exactly.
Value evaluate_unrounded(const Position &pos, EvalState &state, int thread_slot);

// Rebuilds PstMg/PstEg from the current tables and the noise the last
// init_piece_square_tables drew (set_eval_tables).
void rebuild_piece_square_tables();
