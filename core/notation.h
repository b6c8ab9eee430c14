// Move text: UCI coordinates for the protocol, SAN for the search log.
#pragma once

#include <string>

#include "core/position.h"

std::string square_name(Square s);
Square parse_square(const std::string &text);  // first two characters, unchecked
std::string move_to_uci(Move m);
// m must be legal in pos (or MoveNone / MoveNull); pos is restored.
std::string move_to_san(Position &pos, Move m);
