// The "position" and "go" commands and UCI move tokens.
#pragma once

#include <string>

#include "core/position.h"
#include "search/search.h"
#include "uci/tokenizer.h"

// The limits "go" collects.
using GoParameters = SearchLimits;

// Reads the arguments of "go" (tokens stand after the word "go");
// search moves are checked against the legal moves of pos.
void parse_go(const Position &pos, LineTokenizer &tokens, GoParameters &go);
// Parses "go" and searches with host; false when "quit" came meanwhile.
bool handle_go(LineTokenizer &tokens, SearchHost &host);
// A rejected FEN leaves the old position in place but marks it: until a
// valid "position" or "ucinewgame", "go" answers "bestmove 0000" (after
// the wait of "go ponder" or "go infinite") with an "info string" saying
// why. An illegal move token is not a rejection: the moves before it
// stand and are searched.
void handle_position(LineTokenizer &tokens);
// The start position, no longer marked rejected.
void reset_root_position();
bool root_position_rejected();

// Coordinate notation (e2e4, e7e8q, e1g1 or e1h1 for castling) read
// against pos without consulting the legal moves; MoveNone when the token
// does not start with two squares.
Move move_from_uci(const Position &pos, const std::string &token);
// move_from_uci, then MoveNone unless the result is a legal move of pos.
Move legal_move_from_uci(const Position &pos, const std::string &token);
