// The runner's command line: what it understands and what it refuses.
#include "tools/match/options.h"

#include <gtest/gtest.h>

#include "support/command_words.h"

namespace {

// Parses whole command lines with parse_match_options and reads the result back from MatchOptions.
// One test fills nearly every setting, one leaves settings out to see the defaults, and one runs a
// table of lines that must fail with a message. In these strings a space separates arguments,
// while a bar ends up as a space inside one argument.
TEST(MatchOptions, AFullCommandLine) {
    MatchOptions o;
    std::string error;
    ASSERT_TRUE(parse_match_options(
        words("--engine cmd=build/vorpelt name=new option.Hash=16 option.Threads=1 "
              "option.Move|Overhead=30 --engine cmd=gnuchess|--uci name=gnu "
              "--openings book.epd --games 100 --concurrency 8 --tc 10+0.1 --timemargin 50 "
              "--timeout 3000 --maxmoves 250 --sprt elo0=-1.5 elo1=4 alpha=0.05 beta=0.1 "
              "--pgn out.pgn --adjudicate draw=movenumber:40,moves:8,score:10 "
              "win=moves:4,score:1000 --seed 7 --dir /tmp/x --report 20 --event Test"),
        o, error))
        << error;
    // Must hold before engines[0] and engines[1] are read, so it stops the test instead of letting
    // it index past the end.
    ASSERT_EQ(o.engines.size(), 2u);
    EXPECT_EQ(o.engines[0].name, "new");
    EXPECT_EQ(o.engines[0].argv, std::vector<std::string>{"build/vorpelt"});
    using Options = std::vector<std::pair<std::string, std::string>>;
    // The "option." prefix is dropped, values stay text, and the order of the command line is
    // kept.
    EXPECT_EQ(o.engines[0].options,
              (Options{{"Hash", "16"}, {"Threads", "1"}, {"Move Overhead", "30"}}));
    // The command is split at its space into the program and its arguments.
    EXPECT_EQ(o.engines[1].argv, (std::vector<std::string>{"gnuchess", "--uci"}));
    EXPECT_EQ(o.engines[1].name, "gnu");
    EXPECT_EQ(o.openings_path, "book.epd");
    EXPECT_EQ(o.games, 100);
    EXPECT_EQ(o.concurrency, 8);
    // --tc is in seconds and is stored in milliseconds: 10+0.1 becomes 10000 and 100. --timemargin
    // and --timeout are already in milliseconds and are kept as given.
    EXPECT_EQ(o.game.tc.base_ms, 10000);
    EXPECT_EQ(o.game.tc.increment_ms, 100);
    EXPECT_EQ(o.game.tc.nodes, 0);
    EXPECT_EQ(o.game.time_margin_ms, 50);
    EXPECT_EQ(o.game.timeout_ms, 3000);
    EXPECT_EQ(o.game.max_moves, 250);
    EXPECT_TRUE(o.sprt.enabled);
    EXPECT_DOUBLE_EQ(o.sprt.elo0, -1.5);
    EXPECT_DOUBLE_EQ(o.sprt.elo1, 4);
    EXPECT_DOUBLE_EQ(o.sprt.beta, 0.1);
    EXPECT_EQ(o.pgn_path, "out.pgn");
    // A draw rule takes movenumber, moves and score. A win rule takes only the last two, and
    // movenumber under win is among the refused lines below.
    EXPECT_EQ(o.game.adjudication.draw_move_number, 40);
    EXPECT_EQ(o.game.adjudication.draw_moves, 8);
    EXPECT_EQ(o.game.adjudication.draw_score, 10);
    EXPECT_EQ(o.game.adjudication.win_moves, 4);
    EXPECT_EQ(o.game.adjudication.win_score, 1000);
    EXPECT_EQ(o.seed, 7);
    EXPECT_EQ(o.scratch_dir, "/tmp/x");
    EXPECT_EQ(o.report_every, 20);
    EXPECT_EQ(o.event, "Test");
}

TEST(MatchOptions, DefaultsAndNames) {
    MatchOptions o;
    std::string error;
    ASSERT_TRUE(parse_match_options(
        words("--engine cmd=/usr/games/toga2 --engine cmd=/usr/games/toga2 --nodes 5000"), o,
        error))
        << error;
    // Without name=, an engine is called after the last part of its command's path. A second
    // engine with the same name gets "-2" added.
    EXPECT_EQ(o.engines[0].name, "toga2");
    EXPECT_EQ(o.engines[1].name, "toga2-2");  // told apart in reports and PGN
    EXPECT_EQ(o.game.tc.nodes, 5000);
    // Zero means that --games was not given. It cannot be confused with a request, because an
    // explicit "--games 0" is refused.
    EXPECT_EQ(o.games, 0);
    EXPECT_FALSE(o.sprt.enabled);
    EXPECT_EQ(o.game.adjudication.draw_moves, 0);
    EXPECT_EQ(o.game.adjudication.win_moves, 0);

    MatchOptions help;
    // --help is accepted without engines or a time control, although an empty command line is
    // refused.
    EXPECT_TRUE(parse_match_options(words("--help"), help, error));
    EXPECT_TRUE(help.help);
    EXPECT_NE(usage_text().find("--sprt"), std::string::npos);
}

TEST(MatchOptions, BadCommandLinesAreRefused) {
    // The trailing space lets each case append its own arguments. On its own this line is refused
    // too, since it has neither --tc nor --nodes.
    const std::string two = "--engine cmd=a --engine cmd=b ";
    // Where a case is about one bad argument, the rest of the line is valid, so the refusal can
    // only come from that argument. One engine and four engines both fail. The twenty-digit
    // --games value is too large for a 64-bit integer and has to be refused, not wrapped or cut
    // short.
    const std::string cases[] = {
        "",
        "--nodes 100",
        "--engine cmd=a --nodes 100",
        two + two + "--nodes 100",
        "--engine name=x --engine cmd=b --nodes 100",
        "--engine cmd= --engine cmd=b --nodes 100",
        "--engine cmd='unclosed --engine cmd=b --nodes 100",
        "--engine cmd=a bogus --engine cmd=b --nodes 100",
        "--engine cmd=a colour=red --engine cmd=b --nodes 100",
        two,
        two + "--nodes 100 --tc 10+0.1",
        two + "--tc 10-0.1",
        two + "--tc",
        two + "--nodes 0",
        two + "--nodes many",
        two + "--nodes 100 --games 0",
        two + "--nodes 100 --games 1 2",
        two + "--nodes 100 --games 99999999999999999999",
        two + "--nodes 100 --concurrency 0",
        two + "--nodes 100 --timeout -5",
        two + "--nodes 100 --sprt elo0=5 elo1=0",
        two + "--nodes 100 --sprt alpha=0.7",
        two + "--nodes 100 --sprt alpha=0",
        two + "--nodes 100 --sprt elo0=x",
        two + "--nodes 100 --sprt gamma=1",
        two + "--nodes 100 --adjudicate draw=moves:0,score:10",
        two + "--nodes 100 --adjudicate draw=moves:8",
        two + "--nodes 100 --adjudicate win=movenumber:3,moves:4,score:900",
        two + "--nodes 100 --adjudicate lose=moves:4,score:900",
        two + "--nodes 100 --adjudicate draw=moves:x,score:1",
        two + "--nodes 100 --pgn",
        two + "--nodes 100 --colour white",
        two + "--nodes 100 stray",
    };
    for (const std::string &line : cases) {
        // Fresh for each line, so a message left by one case cannot satisfy the check on the next.
        MatchOptions o;
        std::string error;
        EXPECT_FALSE(parse_match_options(words(line), o, error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

}  // namespace
