// A position from FEN text that the test expects to be valid.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/position.h"

inline Position position_from(const std::string &fen) {
    Position pos{};
    EXPECT_TRUE(set_from_fen(pos, fen)) << fen;
    return pos;
}
