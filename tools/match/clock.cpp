/*
 * Reads a time control given in seconds into whole milliseconds, writes it back as text, and keeps
 * the two clocks of a game in that unit. start_clock gives both sides the base time; go_command
 * then reports both clocks before a move, and charge_move takes off the time spent after it. A
 * node limit above zero replaces the clocks in both the tag and the go command.
 */
#include "tools/match/clock.h"

#include <cmath>
#include <cstdlib>

namespace {

bool parse_seconds(const std::string &text, long long &ms) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return false;
    char *end = nullptr;
    double seconds = std::strtod(text.c_str(), &end);
    // *end catches a second dot, as in "1.2.3", where strtod stops early.
    if (*end || !std::isfinite(seconds) || seconds > 1e7) return false;
    ms = std::llround(seconds * 1000);
    return true;
}

std::string seconds_text(long long ms) {
    std::string text = std::to_string(ms / 1000);
    if (ms % 1000) {
        // Adding 1000 keeps leading zeros: 1050 ms leaves "050", trimmed to "05", so the text is
        // "1.05".
        std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
        while (fraction.back() == '0') fraction.pop_back();
        text += "." + fraction;
    }
    return text;
}

}  // namespace

bool parse_time_control(const std::string &text, TimeControl &tc) {
    size_t plus = text.find('+');
    TimeControl parsed;
    if (!parse_seconds(text.substr(0, plus), parsed.base_ms)) return false;
    if (plus != std::string::npos && !parse_seconds(text.substr(plus + 1), parsed.increment_ms))
        return false;
    if (parsed.base_ms <= 0) return false;
    // tc is written only once both parts have parsed.
    tc = parsed;
    return true;
}

std::string time_control_tag(const TimeControl &tc) {
    if (tc.nodes > 0) return "-";
    std::string tag = seconds_text(tc.base_ms);
    if (tc.increment_ms) tag += "+" + seconds_text(tc.increment_ms);
    return tag;
}

GameClock start_clock(const TimeControl &tc) {
    GameClock clock;
    clock.remaining_ms[White] = clock.remaining_ms[Black] = tc.base_ms;
    clock.increment_ms = tc.increment_ms;
    return clock;
}

std::string go_command(const GameClock &clock, const TimeControl &tc) {
    if (tc.nodes > 0) return "go nodes " + std::to_string(tc.nodes);
    auto shown = [](long long ms) { return std::to_string(ms > 0 ? ms : 1); };
    return "go wtime " + shown(clock.remaining_ms[White]) + " btime " +
           shown(clock.remaining_ms[Black]) + " winc " + std::to_string(clock.increment_ms) +
           " binc " + std::to_string(clock.increment_ms);
}

bool charge_move(GameClock &clock, Color side, long long spent_ms, long long margin_ms) {
    clock.remaining_ms[side] -= spent_ms;
    // With 100 ms left, 120 spent and a margin of 50, the clock stands at -20 and the game goes
    // on; the increment is added to -20, so the overrun is carried along.
    if (clock.remaining_ms[side] < -margin_ms) return false;
    clock.remaining_ms[side] += clock.increment_ms;
    return true;
}
