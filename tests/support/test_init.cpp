/*
 * Builds the engine's global tables once per test program. A global gtest environment calls
 * init_test_tables before the first test, and startup_kpk_counts calls it too, so the counts are
 * filled before they are handed out. VORPELT_TEST_LAYER decides at compile time which steps
 * build_tables holds.
 */
#include "support/test_init.h"

#include <gtest/gtest.h>

#include "core/bitboard.h"
#include "core/position.h"
#include "core/random.h"
#if VORPELT_TEST_LAYER >= 3
#include "eval/evaluate.h"
#include "eval/material.h"
#endif
#if VORPELT_TEST_LAYER >= 4
#include "search/split_point.h"
#include "search/thread.h"
#include "search/tt.h"
#endif
#if VORPELT_TEST_LAYER >= 5
#include "uci/options.h"
#endif

namespace {

KpkBuildCounts KpkCounts;

void build_tables() {
#if VORPELT_TEST_LAYER >= 5
    init_uci_options();
#endif
#if VORPELT_TEST_LAYER >= 3
    KpkCounts = init_start_up_tables(0);
#else
    init_core_tables();
    KpkCounts = build_kpk_bitbase();
#endif
#if VORPELT_TEST_LAYER == 4
    // The front-end tests search only in a child engine process.
    init_threads();
    tt_set_size(16);
#endif
}

struct TablesEnvironment : testing::Environment {
    void SetUp() override { init_test_tables(); }
};
[[maybe_unused]] testing::Environment *const Environment =
    testing::AddGlobalTestEnvironment(new TablesEnvironment);

}  // namespace

void init_test_tables() {
    // The comma expression runs build_tables while the static is initialised, which C++ does once.
    static const bool done = (build_tables(), true);
    (void)done;
}

const KpkBuildCounts &startup_kpk_counts() {
    init_test_tables();
    return KpkCounts;
}
