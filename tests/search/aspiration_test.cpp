// The aspiration loop against a fake fail-soft search whose true value is
// known: whatever the last score and the window, it ends with the true
// value, opening the window on the side that failed, in a few searches.
#include "search/aspiration.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct FakeSearch {
    Value truth;
    // Fail-soft bounds somewhere between the window and the truth.
    std::vector<std::pair<Value, Value>> windows;
    Value operator()(Value alpha, Value beta) {
        windows.push_back({alpha, beta});
        if (truth <= alpha) return std::max<Value>(truth, alpha - 3);
        if (truth >= beta) return std::min<Value>(truth, beta + 3);
        return truth;
    }
};

TEST(Aspiration, EndsWithTheTrueValue) {
    struct Case {
        const char *what;
        Value last, delta, truth;
    } cases[] = {
        {"inside the window", 100, 50, 120},
        {"just above it", 100, 50, 150},
        {"just below it", 100, 50, 50},
        {"far above: a mate", 100, 50, ValueInfinite - 9},
        {"far below: mated", 100, 50, -ValueInfinite + 8},
        {"a narrow window, far below", -20, 1, -3000},
        {"the widest window", 0, AspirationGiveUp, 5000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeSearch fake{c.truth, {}};
        Value v = aspiration_search(
            c.last, c.delta, [&](Value a, Value b) { return fake(a, b); }, [] { return false; });
        EXPECT_EQ(v, c.truth);
        ASSERT_FALSE(fake.windows.empty());
        EXPECT_LE(fake.windows.size(), 20u);
        EXPECT_EQ(fake.windows[0], std::make_pair(c.last - c.delta, c.last + c.delta));
        // Every window holds the one before on the side that did not fail.
        for (size_t k = 1; k < fake.windows.size(); k++) {
            auto [a0, b0] = fake.windows[k - 1];
            auto [a1, b1] = fake.windows[k];
            EXPECT_TRUE((a1 < a0 && b1 == b0) || (b1 > b0 && a1 == a0)) << k;
        }
    }
}

TEST(Aspiration, AStoppedSearchEndsTheLoopAtOnce) {
    FakeSearch fake{5000, {}};
    Value v = aspiration_search(
        0, 10, [&](Value a, Value b) { return fake(a, b); }, [] { return true; });
    EXPECT_EQ(fake.windows.size(), 1u);
    EXPECT_EQ(v, 13);
}

}  // namespace
