// The pieces of the engine link that need no process: command words and
// the scores of info lines.
#include "tools/match/engine.h"

#include <gtest/gtest.h>

#include "tools/match/xboard.h"

namespace {

TEST(MatchEngine, CommandWords) {
    using Words = std::vector<std::string>;
    // Quotes keep blanks inside a word and are dropped from it. Text touching a closing quote
    // joins the same word, so "b c"d becomes b cd. An empty pair of quotes still makes a word, but
    // an unclosed quote gives no words at all, just as blank text does.
    const struct {
        const char *text;
        Words words;
    } cases[] = {
        {"gnuchess --uci", {"gnuchess", "--uci"}},
        {"  build/vorpelt  ", {"build/vorpelt"}},
        {"'/opt/my engine/run' -x 1", {"/opt/my engine/run", "-x", "1"}},
        {"a\t\"b c\"d", {"a", "b cd"}},
        {"x ''", {"x", ""}},
        {"'unclosed", {}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto &c : cases) EXPECT_EQ(split_command(c.text), c.words) << c.text;
}

TEST(MatchEngine, InfoScores) {
    // A mate in n scores n below MateScoreCp, so nearer mates score higher; mate 0 means the side
    // to move is already mated and is negative. A number too large for an int leaves the score
    // unknown.
    const struct {
        const char *line;
        bool known;
        int cp;
    } cases[] = {
        {"info depth 5 score cp 23 nodes 100 pv e2e4", true, 23},
        {"info depth 5 seldepth 7 score cp -15 lowerbound", true, -15},
        {"info score mate 3", true, MateScoreCp - 3},
        {"info score mate -2", true, -(MateScoreCp - 2)},
        {"info score mate 0", true, -MateScoreCp},
        {"info depth 3 nodes 100", false, 0},
        {"info string score cp 5", false, 0},
        {"info score cp", false, 0},
        {"info score cp x", false, 0},
        {"info score wdl 300 400 300", false, 0},
        {"info score cp 99999999999", false, 0},
        {"bestmove e2e4 score cp 5", false, 0},
        {"", false, 0},
    };
    for (const auto &c : cases) {
        EngineScore s = parse_info_score(c.line);
        EXPECT_EQ(s.known, c.known) << c.line;
        // The cp of an unknown row is only a filler, so it is not compared.
        if (c.known) {
            EXPECT_EQ(s.cp, c.cp) << c.line;
        }
    }
}

// An xboard engine's thinking lines: "depth score time nodes pv", the
// score in centipawns from the side to move; engines' mate scores differ,
// so those stay unknown.
TEST(MatchEngine, XboardThinkingScores) {
    // A mark after the depth, as in 6. or 12&, must not spoil the line. A line with too few
    // fields, such as 3 15, gives no score.
    const struct {
        const char *line;
        bool known;
        int cp;
    } cases[] = {
        {" 6     3        6     104514 g8f6 b1c3", true, 3},
        {"8 -15 24 200631 e5 Nf3 Nf6 Bd3", true, -15},
        {"6. 357 4 112125 10. Nbd2 Nd7", true, 357},
        {"12& -40 100 5000 e2e4", true, -40},
        {"9 100003 10 5000 Qh5", false, 0},
        {"9 -99998 10 5000 Qh5", false, 0},
        {"move e2e4", false, 0},
        {"# times @ 2902340354: real=155 cpu=150", false, 0},
        {"3 15", false, 0},
        {"", false, 0},
    };
    for (const auto &c : cases) {
        EngineScore s = parse_thinking_score(c.line);
        EXPECT_EQ(s.known, c.known) << c.line;
        if (c.known) {
            EXPECT_EQ(s.cp, c.cp) << c.line;
        }
    }
}

}  // namespace
