// Legal moves named in coordinate notation.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/notation.h"
#include "movegen/movegen.h"
#include "support/test_init.h"

// legal_move_named, failing the test when there is no such move.
inline Move find_legal_move(const Position &pos, const std::string &text) {
    Move m = legal_move_named(pos, text);
    if (m == MoveNone) ADD_FAILURE() << text << " is not legal in " << to_fen(pos);
    return m;
}

// Whether text names a legal move of the position of fen (for checking
// an engine's answers); false when the FEN does not read.
inline bool legal_in(const std::string &fen, const std::string &text, bool chess960 = false) {
    init_test_tables();
    Position pos;
    if (!set_from_fen(pos, fen, chess960)) return false;
    return legal_move_named(pos, text) != MoveNone;
}
