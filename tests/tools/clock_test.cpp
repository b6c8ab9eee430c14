// Time-control text and the runner's own clocks.
#include "tools/match/clock.h"

#include <gtest/gtest.h>

namespace {

TEST(MatchClock, TimeControlText) {
    // Seconds in the text become milliseconds, so 2.5+0.05 gives 2500 and 50. The tag drops a zero
    // increment, which turns 0.2+0 into 0.2.
    const struct {
        const char *text;
        bool ok;
        long long base_ms, increment_ms;
        const char *tag;
    } cases[] = {
        {"10+0.1", true, 10000, 100, "10+0.1"},
        {"60", true, 60000, 0, "60"},
        {"2.5+0.05", true, 2500, 50, "2.5+0.05"},
        {"0.2+0", true, 200, 0, "0.2"},
        {"", false, 0, 0, ""},
        {"+1", false, 0, 0, ""},
        {"10+", false, 0, 0, ""},
        {"0+1", false, 0, 0, ""},  // no time for the first move
        {"-1+0", false, 0, 0, ""},
        {"40/60", false, 0, 0, ""},
        {"10+0.1+2", false, 0, 0, ""},
        {"1e3", false, 0, 0, ""},
        {"1.2.3", false, 0, 0, ""},
        {"ten", false, 0, 0, ""},
    };
    for (const auto &c : cases) {
        TimeControl tc;
        // A marker value: rejected text must leave the caller's base time as it was.
        tc.base_ms = 7;
        ASSERT_EQ(parse_time_control(c.text, tc), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(tc.base_ms, 7) << c.text;
            continue;
        }
        EXPECT_EQ(tc.base_ms, c.base_ms) << c.text;
        EXPECT_EQ(tc.increment_ms, c.increment_ms) << c.text;
        EXPECT_EQ(time_control_tag(tc), c.tag) << c.text;
    }
    // With a node limit the go command carries only the nodes, and the tag is a dash because there
    // is no clock to describe.
    TimeControl nodes;
    nodes.nodes = 5000;
    EXPECT_EQ(time_control_tag(nodes), "-");
    EXPECT_EQ(go_command(start_clock(nodes), nodes), "go nodes 5000");
}

TEST(MatchClock, MovesAreChargedToTheMover) {
    TimeControl tc;
    ASSERT_TRUE(parse_time_control("1+0.1", tc));
    GameClock clock = start_clock(tc);
    EXPECT_EQ(go_command(clock, tc), "go wtime 1000 btime 1000 winc 100 binc 100");

    // The time used is taken off and then the increment added: 1000 - 300 + 100 = 800. Black's
    // clock stays as it was.
    EXPECT_TRUE(charge_move(clock, White, 300, 0));
    EXPECT_EQ(clock.remaining_ms[White], 800);
    EXPECT_EQ(clock.remaining_ms[Black], 1000);
    EXPECT_TRUE(charge_move(clock, Black, 1000, 0));  // all of it, but not more
    EXPECT_EQ(clock.remaining_ms[Black], 100);
    EXPECT_TRUE(charge_move(clock, White, 50, 0));
    EXPECT_EQ(clock.remaining_ms[White], 850);
    EXPECT_EQ(go_command(clock, tc), "go wtime 850 btime 100 winc 100 binc 100");

    // Black has 100 ms left, so 101 is one too many with a margin of 0.
    EXPECT_FALSE(charge_move(clock, Black, 101, 0));  // the flag falls
}

TEST(MatchClock, MarginForgivesASmallOverstep) {
    TimeControl tc;
    ASSERT_TRUE(parse_time_control("1+0.01", tc));
    GameClock clock = start_clock(tc);
    // The overstep of 20 ms just equals the margin. The balance may go negative: 1000 - 1020 + 10
    // = -10.
    EXPECT_TRUE(charge_move(clock, White, 1020, 20));
    EXPECT_EQ(clock.remaining_ms[White], -10);
    // A clock below zero is sent as 1 ms: UCI engines expect positive times.
    EXPECT_EQ(go_command(clock, tc), "go wtime 1 btime 1000 winc 10 binc 10");
    // The debt carries over: -10 - 11 = -21 is beyond the margin of 20.
    EXPECT_FALSE(charge_move(clock, White, 11, 20));
}

}  // namespace
