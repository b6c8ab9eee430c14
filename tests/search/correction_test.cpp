// The correction history: what a node's result teaches its entry, what
// the entry adds to the static score, and what the search learns.
#include "search/correction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "search/qsearch.h"
#include "search/thread.h"
#include "search/tree.h"
#include "search/tt.h"
#include "search_test_support.h"

namespace {

// Pawns and kings, no capture and no check: the quiescence search of it
// is its stand pat.
constexpr const char *Quiet = "4k3/pp6/8/8/8/8/PP6/4K3 w - - 0 1";

class Correction : public testing::Test {
protected:
    void SetUp() override {
        init_test_tables();
        reset_search_memory();
        set_search_threads(1);
        pos = position_from(Quiet);
    }
    void TearDown() override {
        Params = SearchParameters{};
        TestSettings = TestSearchSettings{};
        reset_search_memory();
    }
    int entry() const { return correction_entry(pos).load(); }
    // A node at depth (in plies) with the window (alpha, beta).
    void learn(Value raw, Value value, Value alpha, Value beta, int plies = 4) {
        update_correction(pos, raw, value, alpha, beta, plies * OnePly);
    }
    Position pos;
};

// An exact score teaches either way; a bound only when it lies beyond
// the raw static score on its own side. Mate scores, mate threats, known
// wins and nodes without a static score teach nothing.
TEST_F(Correction, LearnsOnlyWhatTheResultTells) {
    struct Case {
        const char *name;
        Value raw, value, alpha, beta;
        int sign;
    } cases[] = {
        {"exact above", 0, 100, -50, 200, 1},
        {"exact below", 0, -100, -200, 50, -1},
        {"fail-high above", 0, 100, 49, 50, 1},
        {"fail-high below", 100, 50, 49, 50, 0},
        {"fail-high at", 50, 50, 49, 50, 0},
        {"fail-low below", 0, -100, -50, -49, -1},
        {"fail-low above", -100, -50, -50, -49, 0},
        {"mate score", 0, mate_in(7), -50, ValueInfinite, 0},
        {"mated score", 0, mated_in(8), -ValueInfinite, 50, 0},
        {"known win", 200, ValueKnownWin + 300, -50, ValueInfinite, 0},
        {"mate threat", 20480, 20000, -ValueInfinite, ValueInfinite, 0},
        {"no static score", ValueNone, 100, -50, 200, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clear_correction_history();
        learn(c.raw, c.value, c.alpha, c.beta);
        EXPECT_EQ((entry() > 0) - (entry() < 0), c.sign);
    }
}

// Deeper results pull harder; repeated ones settle on the difference,
// or on the bound when the difference is beyond it.
TEST_F(Correction, MovesTowardTheDifferenceWithinTheBound) {
    learn(0, 100, -500, 500, 2);
    const int shallow = entry();
    clear_correction_history();
    learn(0, 100, -500, 500, 12);
    EXPECT_GT(shallow, 0);
    EXPECT_GT(entry(), shallow);
    EXPECT_LT(entry(), 100 * CorrectionGrain);

    for (Value diff : {100, -100, 3000, -3000}) {
        SCOPED_TRACE(diff);
        clear_correction_history();
        for (int i = 0; i < 300; i++) learn(0, diff, -4000, 4000, 20);
        const Value settled = std::clamp(diff, -CorrectionLimit, CorrectionLimit);
        EXPECT_NEAR(entry(), settled * CorrectionGrain, CorrectionGrain);
        EXPECT_LE(std::abs(entry()), CorrectionLimit * CorrectionGrain);
    }
}

// The entry is added only with the option on, only for the side to move
// it was learnt for, and never to a mate threat's or known win's score.
TEST_F(Correction, CorrectsOnlyPlainEstimates) {
    correction_entry(pos).store(50 * CorrectionGrain);
    Position other = position_from("4k3/pp6/8/8/8/8/PP6/4K3 b - - 0 1");
    struct Case {
        bool on;
        const Position &at;
        Value raw, expected;
    } cases[] = {
        {false, pos, 100, 100},
        {true, pos, 100, 150},
        {true, pos, -100, -50},
        {true, other, 100, 100},
        {true, pos, 20480, 20480},
        {true, pos, -20480, -20480},
        {true, pos, ValueKnownWin + 100, ValueKnownWin + 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.on << ", " << c.raw);
        Params.CorrectionHistory = c.on;
        EXPECT_EQ(corrected_eval(c.at, c.raw), c.expected);
    }
}

// With "Material Correction History" the material's entry adds to the
// pawn structure's, within the same bound, and learns what the pawn
// structure's leaves of a difference; without, it neither adds nor
// learns.
TEST_F(Correction, TheMaterialOffsetAddsOnlyWithItsOption) {
    struct Case {
        bool on;
        Value pawns, material, expected;  // corrections in Value units
    } cases[] = {
        {false, 30, 50, 130},
        {true, 30, 50, 180},
        {true, -30, 50, 120},
        {true, 300, 300, 100 + CorrectionLimit},
        {true, -300, -300, 100 - CorrectionLimit},
    };
    Params.CorrectionHistory = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.on << ", " << c.pawns << ", " << c.material);
        Params.MaterialCorrection = c.on;
        correction_entry(pos).store(int16_t(c.pawns * CorrectionGrain));
        material_correction_entry(pos).store(int16_t(c.material * CorrectionGrain));
        EXPECT_EQ(corrected_eval(pos, 100), c.expected);
    }
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        Params.MaterialCorrection = on;
        clear_correction_history();
        learn(0, 100, -500, 500);
        EXPECT_GT(entry(), 0);
        EXPECT_EQ(material_correction_entry(pos).load(), on ? entry() : 0);
    }
    // Together they settle on the difference once, not once each.
    Params.MaterialCorrection = true;
    for (Value diff : {100, -200}) {
        SCOPED_TRACE(diff);
        clear_correction_history();
        for (int i = 0; i < 300; i++) learn(0, diff, -4000, 4000, 20);
        EXPECT_NEAR(entry() + material_correction_entry(pos).load(), diff * CorrectionGrain,
                    2 * CorrectionGrain);
    }
}

// The quiescence stand pat and the main search's futility value both
// take the correction, by exactly the entry.
TEST_F(Correction, PruningScoresTakeTheCorrection) {
    correction_entry(pos).store(-40 * CorrectionGrain);
    auto scores = [&](bool on) {
        Params.CorrectionHistory = on;
        tt_clear();
        Signals.AbortSearch = false;
        Pool.Threads[0].stop = false;
        static PlyState ss[PlyStackSize];
        for (PlyState &s : ss) clear_ply_state(s);
        Value stand_pat = qsearch(pos, ss, -ValueInfinite, ValueInfinite, 0, 1, 0);
        return std::make_pair(stand_pat, futility_value(pos, 2 * OnePly, 0));
    };
    auto off = scores(false), on = scores(true);
    EXPECT_EQ(on.first - off.first, -40);
    EXPECT_EQ(on.second - off.second, -40);
}

// A search learns with the option on, within the bound, and writes
// nothing with it off.
TEST_F(Correction, OnlyTheOptionFillsTheTable) {
    Position start =
        position_from("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        reset_search_memory();
        TestSettings.params.CorrectionHistory = on;
        SearchLimits limits;
        limits.depth = 8;
        think_lines(start, limits);
        int written = 0, beyond = 0;
        for (auto &side : CorrectionHistory)
            for (auto &e : side) {
                int v = e.load();
                written += v != 0;
                beyond += std::abs(v) > CorrectionLimit * CorrectionGrain;
            }
        EXPECT_EQ(beyond, 0);
        EXPECT_EQ(written > 0, on);
    }
}

}  // namespace
