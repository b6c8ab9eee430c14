// One-time set-up of the engine's global tables for a test program, in
// the engine's start-up order (the keys depend on the random draws), as
// far up the folders as the program reaches (VORPELT_TEST_LAYER, set in
// tests/CMakeLists.txt). It runs before the first test; calling it again
// does nothing.
#pragma once

#include "core/kpk.h"

void init_test_tables();
// What the start-up build of the KPK table counted.
const KpkBuildCounts &startup_kpk_counts();
