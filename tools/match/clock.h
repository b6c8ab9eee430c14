// Time controls and the two clocks the runner keeps itself: an engine's
// own account of its time is never trusted.
#pragma once

#include <string>

#include "core/types.h"

struct TimeControl {
    long long base_ms = 0;  // with increment_ms: "go wtime .. winc .."
    long long increment_ms = 0;
    long long nodes = 0;  // when positive: "go nodes N" and no clocks
};

// "BASE" or "BASE+INC" in seconds, fractions allowed ("10+0.1").
bool parse_time_control(const std::string &text, TimeControl &tc);
// The PGN TimeControl tag: "10+0.1", or "-" for a node limit.
std::string time_control_tag(const TimeControl &tc);

struct GameClock {
    long long remaining_ms[2] = {0, 0};
    long long increment_ms = 0;
};

GameClock start_clock(const TimeControl &tc);
// The "go" command for side to move; a clock within the margin below
// zero is sent as 1 ms.
std::string go_command(const GameClock &clock, const TimeControl &tc);
// Takes spent_ms off side's clock. False when it fell more than
// margin_ms below zero: the move came too late and the game is lost.
// Otherwise the increment is added.
bool charge_move(GameClock &clock, Color side, long long spent_ms, long long margin_ms);
