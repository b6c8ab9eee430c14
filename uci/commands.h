// The "position" and "go" commands and UCI move tokens.
#pragma once

#include <string>

#include "core/position.h"
#include "uci/tokenizer.h"

constexpr int MaxSearchMoves = 497;

// The limits of one "go", all zero or false unless given.
struct GoParameters {
    bool infinite = false;
    bool ponder = false;
    int time[2] = {0, 0};  // milliseconds, by colour
    int inc[2] = {0, 0};
    int moves_to_go = 0;
    int depth = 0;  // whole plies
    int nodes = 0;
    int move_time = 0;
    Move search_moves[MaxSearchMoves + 1] = {MoveNone};  // ended by MoveNone
};

// Reads the arguments of "go" (tokens stand after the word "go");
// search moves are checked against the legal moves of pos.
void parse_go(const Position &pos, LineTokenizer &tokens, GoParameters &go);
void handle_go(LineTokenizer &tokens);
void handle_position(LineTokenizer &tokens);

// Coordinate notation (e2e4, e7e8q, e1g1 or e1h1 for castling) read
// against pos without consulting the legal moves; MoveNone when the token
// does not start with two squares.
Move move_from_uci(const Position &pos, const std::string &token);
// move_from_uci, then MoveNone unless the result is a legal move of pos.
Move legal_move_from_uci(const Position &pos, const std::string &token);
