// Transposition table: one process-wide table of 64-byte clusters of four
// 16-byte entries, shared by all threads without a lock.
#pragma once

#include "core/position.h"

void tt_set_size(int mb);
void tt_clear();
