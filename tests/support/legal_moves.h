// Legal moves named in coordinate notation.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/notation.h"
#include "movegen/movegen.h"

// legal_move_named, failing the test when there is no such move.
inline Move find_legal_move(const Position &pos, const std::string &text) {
    Move m = legal_move_named(pos, text);
    if (m == MoveNone) ADD_FAILURE() << text << " is not legal in " << to_fen(pos);
    return m;
}
