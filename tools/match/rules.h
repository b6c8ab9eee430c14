// The board of a game in progress, checked with the engine's own move
// generator: which words name legal moves, and when the rules end it.
#pragma once

#include <string>
#include <vector>

#include "core/position.h"

struct GameBoard {
    Position pos;
    int fullmove_number = 1;
    // Keys since the last capture or pawn move, the current one last:
    // nothing older can repeat.
    std::vector<Key> keys;
};

enum class RulesEnd { None, Checkmate, Stalemate, Repetition, FiftyMoves, DeadPosition };

// The core's tables (bitboards, keys) must be set up first.
void init_rules_tables();

// A FEN of four to six fields (missing counters read as 0 and 1).
// False, leaving board as it was, when the text is no legal position.
bool board_from_fen(GameBoard &board, const std::string &fen);
// Six fields, counters included.
std::string board_fen(const GameBoard &board);

// The legal move a UCI word names, or MoveNone. Castling may be written
// as the king's two-square step or as the king taking its own rook.
Move find_legal_move(const Position &pos, const std::string &word);
// Plays a legal move.
void play_move(GameBoard &board, Move m);

// Neither side can ever mate: no pawns, rooks or queens, and at most one
// minor piece or only bishops all on squares of one colour.
bool insufficient_material(const Position &pos);
RulesEnd rules_end(const GameBoard &board);
