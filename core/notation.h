// Square names and UCI coordinate move text (SAN is in movegen/san.h:
// telling rival pieces apart needs the legal moves).
#pragma once

#include <string>

#include "core/position.h"

std::string square_name(Square s);
// From the first two characters; NoSquare unless they name a square.
Square parse_square(const std::string &text);
std::string move_to_uci(Move m);
