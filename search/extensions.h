// Move classification shared by the root, the main search and the split
// points: extensions, move-count pruning, threat tests and the cheap
// incremental score that gates null move, razoring and futility.
#pragma once

#include "core/position.h"

// Extra depth for a move (0..2 half-plies), asked before it is made.
Depth extension(const Position &pos, Move m, bool pv_node, bool gives_check, bool single_reply,
                bool mate_threat);
bool capture_or_en_passant(const Position &pos, Move m);
// A pawn move to a square with no enemy pawn ahead of it on its own or
// the neighbouring files.
bool passed_pawn_move(const Position &pos, Move m);
// May the quiet move m be skipped at a non-PV node?
bool ok_to_prune(const Position &pos, Move m, Move threat, Depth d);
// Is the opponent's threat m2 tied to its previous move m1?
bool connected_moves(const Position &pos, Move m1, Move m2);
// Could side them mate in one if it were its turn?
bool has_mate_threat(Position &pos, Color them);
Value approximate_eval(const Position &pos);
