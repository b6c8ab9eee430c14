// Standard algebraic notation, for the search log and game records.
#pragma once

#include <string>

#include "core/position.h"

// m must be legal in pos (or MoveNone / MoveNull); pos is restored.
std::string move_to_san(Position &pos, Move m);
