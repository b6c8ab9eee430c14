// Legal moves named in coordinate notation.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/notation.h"
#include "movegen/movegen.h"

// The legal move of pos written as text, or MoveNone.
inline Move legal_move_named(const Position &pos, const std::string &text) {
    MoveListEntry list[MaxMoves];
    int n = collect_legal_moves(pos, list);
    for (int i = 0; i < n; i++)
        if (move_to_uci(list[i].move) == text) return list[i].move;
    return MoveNone;
}

// The same, failing the test when there is no such move.
inline Move find_legal_move(const Position &pos, const std::string &text) {
    Move m = legal_move_named(pos, text);
    if (m == MoveNone) ADD_FAILURE() << text << " is not legal in " << to_fen(pos);
    return m;
}
