// Move text: UCI coordinates for the protocol, SAN for the search log.
#pragma once

#include <string>

#include "core/position.h"

std::string square_name(Square s);
// From the first two characters; NoSquare unless they name a square.
Square parse_square(const std::string &text);
std::string move_to_uci(Move m);
// m must be legal in pos (or MoveNone / MoveNull); pos is restored.
std::string move_to_san(Position &pos, Move m);
