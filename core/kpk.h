// King and pawn against king, solved at start-up by retrograde analysis:
// one bit per position, set when the side with the pawn (White) wins.
#pragma once

#include <cstdint>

#include "core/types.h"

struct KpkBuildCounts {
    int win_white_to_move, win_black_to_move, draw, invalid, undecided;
};

// Fills KpkBits; returns the final classification counts (for tests).
KpkBuildCounts build_kpk_bitbase();
// Pawn on files a-d, ranks 2-7, the pawn's side given as White; any
// other pawn square reads as no win.
bool kpk_probe(Square white_king, Square pawn, Square black_king, Color side_to_move);
