// The quiescence search: captures (and at depth 0 quiet checks) until the
// position is quiet.
#pragma once

#include "core/position.h"
#include "search/search_state.h"

Value qsearch(Position &pos, PlyState *ss, Value alpha, Value beta, Depth depth, int ply,
              int thread);
