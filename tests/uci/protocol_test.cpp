// The command loop as a GUI sees it: the built engine behind pipes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "engine_process.h"
#include "option_lines.h"
#include "support/fen.h"
#include "support/legal_moves.h"

namespace {

using Lines = std::vector<std::string>;

// Output of one run, with "quit" implied by closing the input.
Lines answers(const std::string &input) {
    EngineRun run = run_engine(input);
    // A non-fatal check, since ASSERT macros need a function returning void; the caller still gets
    // the lines to compare when the status is wrong.
    EXPECT_EQ(run.exit_status, 0) << input;
    return run.lines;
}

// The lines that start with prefix, in order.
Lines lines_starting(const Lines &lines, const std::string &prefix) {
    Lines found;
    // A line shorter than the prefix compares unequal and is passed over, so short lines need no
    // check of their own.
    for (const std::string &line : lines)
        if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
    return found;
}

const char *const StartKeyCommand = "position startpos\nkey\n";

std::string fresh_directory() {
    // mkdtemp writes the final name over the X's, so the pattern must be a writable string, and
    // that same string is the path returned. The name follows TempDir() directly, which relies on
    // TempDir() ending in a separator.
    std::string pattern = ::testing::TempDir() + "vorpelt_protocol_XXXXXX";
    EXPECT_NE(::mkdtemp(&pattern[0]), nullptr);
    return pattern;
}

// A file that cannot be opened gives an empty list, which SearchLogFollowsItsOptions uses to show
// that no log was written. A blank last line is kept: "a\n\n" gives "a" and "".
Lines file_lines(const std::string &path) {
    std::ifstream in(path);
    Lines lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

// Talks to a live process rather than through answers(), because the banner has to arrive before
// any input is sent.
TEST(Protocol, BannerThenUciBlock) {
    EngineProcess engine;
    ASSERT_TRUE(start_engine(engine));
    std::string banner;
    ASSERT_TRUE(next_line(engine, banner));
    EXPECT_EQ(banner, "Vorpelt 2.2 QX.  UCI chess engine by Zelbrand.");

    send_line(engine, "uci");
    Lines seen;
    ASSERT_TRUE(wait_for_line(engine, "uciok", &seen));
    // hardware_concurrency() may return 0 when the count is unknown; the expected option lines
    // then assume one processor.
    unsigned processors = std::thread::hardware_concurrency();
    Lines want = {"id name Vorpelt 2.2 QX", "id author Zelbrand"};
    for (const std::string &line : expected_option_lines(processors == 0 ? 1 : int(processors)))
        want.push_back(line);
    want.push_back("uciok");
    // The sizes must match before the loop, or seen[i] could run past the end. Comparing line by
    // line then names the option that differs.
    ASSERT_EQ(seen.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) EXPECT_EQ(seen[i], want[i]) << "line " << i;

    send_line(engine, "quit");
    EXPECT_EQ(wait_exit(engine), 0);
    EXPECT_TRUE(remaining_lines(engine).empty());
}

TEST(Protocol, CommandLoopEdgeCases) {
    // Fifteen input lines give fourteen output lines. "foo bar  baz" gives three: the whole line
    // with its blanks kept, then each later word handled as a command line of its own. Three
    // setoption lines are silent: the lower-case "hash", which is a known option, and the two
    // without a usable name. Commands themselves are case-sensitive, so "Isready" and "UCI" are
    // unknown, while white space around "isready" and words after it do no harm.
    const std::string input =
        "\n"
        "   \n"
        "foo bar  baz\n"
        " isready\n"
        "Isready\n"
        "isready now\n"
        "\tisready\r\n"
        "stop\n"
        "ponderhit\n"
        "UCI\n"
        "setoption name hash value 64\n"
        "setoption name Hashes value 64\n"
        "setoption name\n"
        "setoption value 5\n"
        "isready";
    // "stop" and "ponderhit" are unknown here because no search is running to take them. The last
    // "readyok" shows that nothing before it ended the loop.
    Lines want = {"Unknown command: ",
                  "Unknown command:    ",
                  "Unknown command: foo bar  baz",
                  "bar",
                  "baz",
                  "readyok",
                  "Unknown command: Isready",
                  "readyok",
                  "readyok",
                  "Unknown command: stop",
                  "Unknown command: ponderhit",
                  "Unknown command: UCI",
                  "No such option: Hashes",
                  "readyok"};
    EXPECT_EQ(answers(input), want);
}

TEST(Protocol, QuitAndEndOfInputExitWithStatusZero) {
    // The second "isready" stands behind "quit" and must get no answer, so exactly one "readyok"
    // is expected. In the next check the first word alone decides.
    EXPECT_EQ(answers("isready\nquit\nisready\n"), Lines{"readyok"});
    EXPECT_EQ(answers("quit now"), Lines{});
    EXPECT_EQ(answers(""), Lines{});
    // A last line without its line feed is still obeyed.
    EXPECT_EQ(answers("isready"), Lines{"readyok"});
}

TEST(Protocol, JunkNeverStopsTheLoop) {
    std::string binary = "\x01\x02\xff\xfe\x7f";
    // The zero byte is appended as a string of length one, because a literal would end at it. The
    // echo must carry it too: got[0] is compared over its full length.
    binary += std::string(1, '\0') + "go\x80";
    std::string huge(3 << 20, 'a');  // longer than any line kept
    std::string many_tokens;
    // 40000 characters in all, well below the length at which a line is cut, so this line is
    // echoed whole, its trailing blank included.
    for (int i = 0; i < 20000; i++) many_tokens += "x ";
    Lines got = answers(binary + "\n" + huge + "\n" + many_tokens + "\n" +
                        "position fen \xff\xfe moves \x01\n"
                        "position startpos moves \xff\xfe\xfd\xfc\xfb e2e4\n"
                        "setoption name \xff value \xfe\n"
                        "isready\n");
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got[0], "Unknown command: " + binary);
    // Of the 3145728 characters sent, 1048576 are kept, which with the 17 of the prefix makes
    // 1048593. The rest is dropped and not read as a further command, or got[2] would not be the
    // line of many tokens.
    ASSERT_EQ(got[1].size(), std::string("Unknown command: ").size() + (1 << 20));
    EXPECT_EQ(got[2], "Unknown command: " + many_tokens);
    // The first of the 20000 tokens is reported as the unknown command; each of the other 19999
    // gives a line of its own.
    EXPECT_EQ(lines_starting(got, "x").size(), 19999u);
    EXPECT_EQ(lines_starting(got, "Error in FEN at character ").size(), 1u);
    EXPECT_EQ(lines_starting(got, "No such option: ").size(), 1u);
    EXPECT_EQ(got.back(), "readyok");
}

// Each case runs two command sequences and expects the same key line. An unplayable move ends the
// list, so e7e5 after zz99 is not played. e1h1, the king taking its own rook, castles. "flip"
// mirrors the board and exchanges the colours, so White's pawn on e4 becomes Black's on e5 with
// White to move. A rejected FEN leaves the old position, while "position foo moves" plays on from
// it.
TEST(Protocol, PositionsCheckedThroughTheirKeys) {
    struct Case {
        const char *commands;
        const char *same_as;
    } cases[] = {
        {"position startpos moves e2e4 e7e5",
         "position fen rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2"},
        {"position startpos moves e2e4 zz99 e7e5", "position startpos moves e2e4"},
        {"position startpos moves e2e4 e7e5 e1g1", "position startpos moves e2e4 e7e5"},
        {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1h1",
         "position fen r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4"},
        {"position startpos moves e2e4\nflip",
         "position fen rnbqkbnr/pppp1ppp/8/4p3/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        {"position startpos moves e2e4\nucinewgame", "position startpos"},
        {"position startpos moves e2e4\nposition", "position startpos moves e2e4"},
        {"position startpos moves e2e4\nposition fen 8/8/8/8/8/8/8/8 w - - moves d2d4",
         "position startpos moves e2e4"},
        {"position startpos moves e2e4\nposition fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x",
         "position startpos moves e2e4"},
        {"position startpos moves e2e4\nposition foo moves e7e5",
         "position startpos moves e2e4 e7e5"},
        {"position startpos e2e4", "position startpos"},
    };
    for (const Case &c : cases) {
        // Keeping only the key lines drops the error and illegal-move reports that some of these
        // commands also print.
        Lines got = lines_starting(answers(std::string(c.commands) + "\nkey\n"), "key: ");
        // The reference runs in a process of its own, so nothing from the first run can leak into
        // it.
        Lines want = lines_starting(answers(std::string(c.same_as) + "\nkey\n"), "key: ");
        // Needed besides the comparison below: two runs without a key line would give two empty
        // lists, which are equal.
        ASSERT_EQ(got.size(), 1u) << c.commands;
        EXPECT_EQ(got, want) << c.commands;
    }
}

TEST(Protocol, UnplayableMoveTokensAreReported) {
    // The token and all after it are left unplayed, and the GUI is told.
    const std::string junk(40, 'x');
    // Two things are checked per case: the report, and through the key that play stopped before
    // the bad token. In the first row g1f3 would be legal after e7e5, yet it is not played. In the
    // Chess960 row the castling rights are dropped, and f1g1 then runs into White's own rook.
    struct Case {
        const char *commands;
        const char *same_as;
        std::string report;  // empty: no report
    } cases[] = {
        {"position startpos moves e2e4 e7e5 e1e3 g1f3", "position startpos moves e2e4 e7e5",
         "info string illegal move e1e3: it and the moves after it are not played"},
        {"position startpos moves e2e4 zz99", "position startpos moves e2e4",
         "info string illegal move zz99: it and the moves after it are not played"},
        {"position startpos moves e2e4 e2e4", "position startpos moves e2e4",
         "info string illegal move e2e4: it and the moves after it are not played"},
        // Without UCI_Chess960 a king off e has no castling rights.
        {"position fen bqnbrkrn/pppppppp/8/8/8/8/PPPPPPPP/BQNBRKRN w KQkq - 0 1 moves f1g1",
         "position fen bqnbrkrn/pppppppp/8/8/8/8/PPPPPPPP/BQNBRKRN w - - 0 1",
         "info string illegal move f1g1: it and the moves after it are not played"},
        // A long junk token is echoed only in part.
        {nullptr, "position startpos",
         "info string illegal move " + junk.substr(0, 16) +
             ": it and the moves after it are not played"},
        {"position startpos moves e2e4 e7e5", "position startpos moves e2e4 e7e5", ""},
        {"position startpos moves", "position startpos", ""},
    };
    const std::string junk_command = "position startpos moves " + junk;
    for (const Case &c : cases) {
        // The row with a null command takes the junk one, which is built at run time and could not
        // be a literal. Its report shows 16 of the 40 characters.
        const std::string commands = c.commands ? c.commands : junk_command;
        Lines got = answers(commands + "\nkey\n");
        Lines want = lines_starting(answers(std::string(c.same_as) + "\nkey\n"), "key: ");
        Lines reports = lines_starting(got, "info string");
        if (c.report.empty()) {
            EXPECT_TRUE(reports.empty()) << commands;
        } else {
            // One report covers the whole rest of the list, not one for each token left unplayed.
            ASSERT_EQ(reports.size(), 1u) << commands;
            EXPECT_EQ(reports[0], c.report);
        }
        EXPECT_EQ(lines_starting(got, "key: "), want) << commands;
    }
}

// The numbers are fixed here, whereas the other key tests compare two runs of the same engine and
// would not notice a change in how the keys are made.
TEST(Protocol, KeyLineFormat) {
    Lines got = answers(StartKeyCommand);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0],
              "key: 11118386876534324246 material key: 5307933936963684642 pawn key: "
              "5634936780059185620");
}

TEST(Protocol, FenErrorsAreReportedAndChangeNothing) {
    const char *fens[] = {
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1",
        "8/8/8/8/8/8/8/8 w - - 0 1",
        "",
    };
    for (const char *fen : fens) {
        // The moves after the rejected FEN must not even be tried. With e2e4 already played, a
        // second e2e4 would be reported as illegal and add a third line to the two expected.
        Lines got = answers(std::string("position startpos moves e2e4\nposition fen ") + fen +
                            " moves e2e4\nkey\n");
        ASSERT_EQ(got.size(), 2u) << fen;
        // rfind with start 0 can match at the beginning only, so this tests for a prefix; the
        // character number is left open.
        EXPECT_EQ(got[0].rfind("Error in FEN at character ", 0), 0u) << got[0];
        EXPECT_EQ(got[1],
                  lines_starting(answers("position startpos moves e2e4\nkey\n"), "key: ")[0]);
    }
}

// After a rejected FEN the engine holds no position the GUI meant: every
// kind of "go" answers "bestmove 0000" once, with a notice, at once or
// when "stop" or "ponderhit" ends its wait, until a valid position comes.
TEST(Protocol, NoMoveAfterARejectedPosition) {
    const std::string notice =
        "info string no position to search: the last position command's FEN was rejected";
    // The error numbers count from 0. The board part of the first FEN fills characters 0 to 27, so
    // 28 is the blank behind it; in the second, seven ranks end at 16 and the error is at 17.
    struct Case {
        const char *rejected;  // the "position" command, after "position startpos moves e2e4"
        const char *fen_error;
    } rejections[] = {
        {"position fen 4k3/8/8/8/8/8/PPPPPPPP/QQ2K3 w - - 0 1", "Error in FEN at character 28"},
        {"position fen 4k3/8/8/8/8/8/4K3 w - - moves e2e3", "Error in FEN at character 17"},
        {"position fen hello", "Error in FEN at character 0"},
        // Moves after no position are not played on the old one.
        {"position fen hello\nposition foo moves e7e5", "Error in FEN at character 0"},
    };
    // The rows that wait carry their own release, sent at once with the rest. The command loop
    // reports a "stop" that no search takes as unknown, so an answer given too early would put
    // such a line where the board is expected.
    const char *const searches[] = {
        "go depth 3",
        "go wtime 1000 btime 1000",
        "go movetime 100",
        "go nodes 5000 searchmoves e7e5",
        "go mate 2",
        "go ponder\nponderhit",
        "go ponder wtime 1000 btime 1000\nstop",
        "go infinite\nisready\nstop",
    };
    const Position AfterE4E5 =
        position_from("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2");
    for (const Case &c : rejections) {
        std::string rejected = c.rejected;
        for (size_t at; (at = rejected.find("\\n")) != std::string::npos;)
            rejected.replace(at, 2, "\n");
        for (const char *search : searches) {
            SCOPED_TRACE(rejected + " / " + search);
            // One run holds the whole story: a good position, the rejected one, the search, "d",
            // then a valid position and a real search.
            Lines got = answers("position startpos moves e2e4\n" + rejected + "\n" + search +
                                "\nd\nposition startpos moves e2e4 e7e5\ngo depth 1\n");
            ASSERT_GE(got.size(), 4u);
            EXPECT_EQ(got[0], c.fen_error);
            EXPECT_EQ(got[1], notice);
            // "readyok" between the notice and the answer proves that the notice comes at once
            // while the answer waits for "stop". It is then removed so that the indexes below suit
            // every row.
            if (std::string(search).find("isready") != std::string::npos) {
                EXPECT_EQ(got[2], "readyok");
                got.erase(got.begin() + 2);
            }
            EXPECT_EQ(got[2], "bestmove 0000");
            // "d" still shows the position held, the last one accepted.
            EXPECT_NE(got[3].find("+---+"), std::string::npos) << got[3];
            Lines best = lines_starting(got, "bestmove");
            // One is the "0000" of the refused search, the other the answer to "go depth 1" on the
            // valid position.
            ASSERT_EQ(best.size(), 2u);
            // A valid position is searched again.
            std::istringstream words(best[1]);
            std::string word, move;
            words >> word >> move;
            EXPECT_NE(legal_move_named(AfterE4E5, move), MoveNone) << best[1];
            // A second notice would mean that the valid position had not cleared the rejected
            // state.
            EXPECT_EQ(lines_starting(got, notice).size(), 1u);
        }
    }
    // "quit" in the wait of "go infinite" ends the program without an answer.
    Lines got = answers("position fen hello\ngo infinite\nquit\n");
    EXPECT_EQ(lines_starting(got, "bestmove").size(), 0u);
}

// The text is looked for anywhere in a line and stops after the castling rights, so the layout of
// the display, the en passant square and the move counters may change without breaking this test.
TEST(Protocol, DisplayShowsThePositionReached) {
    Lines got = answers("position startpos moves e2e4 e7e5 g1f3\nd\n");
    bool found = false;
    for (const std::string &line : got)
        found |= line.find("rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq") !=
                 std::string::npos;
    EXPECT_TRUE(found);
}

TEST(Protocol, LongShufflesThroughThePipe) {
    std::string command = "position startpos moves";
    const char *shuffle[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    // Every four moves bring the knights home, so 1200 moves are 300 full rounds and end in the
    // start position with White to move. The command is 6023 characters long, and the key must not
    // depend on how many moves were played.
    for (int i = 0; i < 1200; i++) command += std::string(" ") + shuffle[i % 4];
    Lines got = lines_starting(answers(command + "\nkey\n"), "key: ");
    EXPECT_EQ(got, lines_starting(answers(StartKeyCommand), "key: "));
}

TEST(Protocol, EvalPrintsThreeNumbers) {
    Lines got = answers("position startpos\neval\n");
    ASSERT_EQ(got.size(), 3u);
    const char *labels[3] = {"Incremental mg: ", "Incremental eg: ", "Full eval: "};
    for (int i = 0; i < 3; i++) {
        const std::string label = labels[i];
        ASSERT_EQ(got[i].compare(0, label.size(), label), 0) << got[i];
        std::string number = got[i].substr(label.size());
        EXPECT_FALSE(number.empty());
        // Only digits and a minus sign may follow the label; a decimal point, a unit or a trailing
        // blank fails.
        EXPECT_EQ(number.find_first_not_of("-0123456789"), std::string::npos) << got[i];
    }
}

// A wrong number of arguments prints the usage on standard output and counts as success. A value
// out of range or not a number gives status 1, with the message on the error stream and nothing on
// standard output.
TEST(Protocol, BenchArguments) {
    const std::string usage = "Usage: vorpelt bench <hash> <threads>";
    const std::string hash_error = "The hash table size must be between 4 and 1024\n";
    const std::string thread_error = "The number of threads must be between 1 and 8\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        const char *output;
        std::string errors;
    } cases[] = {
        // "bench" alone runs the signature search (CTest bench_command_signature).
        {{"bench", "16"}, 0, usage.c_str(), ""},
        {{"bench", "16", "1", "extra"}, 0, usage.c_str(), ""},
        {{"bench", "2", "1"}, 1, nullptr, hash_error},
        {{"bench", "1025", "1"}, 1, nullptr, hash_error},
        {{"bench", "x", "1"}, 1, nullptr, hash_error},
        {{"bench", "32", "0"}, 1, nullptr, thread_error},
        {{"bench", "32", "9"}, 1, nullptr, thread_error},
        {{"bench", "32", "-1"}, 1, nullptr, thread_error},
        {{"bench", "1024", ""}, 1, nullptr, thread_error},
    };
    for (const Case &c : cases) {
        // The benchmark writes its bench.txt in the working directory, so a case that did start a
        // search would leave the file among the temporary ones.
        EngineRun run = run_engine("", c.args, ::testing::TempDir());
        // The message names the first value after "bench"; the remainder keeps the index valid for
        // a list with a single argument.
        EXPECT_EQ(run.exit_status, c.status) << c.args[1 % c.args.size()];
        EXPECT_EQ(run.lines, c.output ? Lines{c.output} : Lines{}) << c.args.size();
        EXPECT_EQ(run.errors, c.errors);
    }
}

// "bench" counts as the first argument only; in second place it is ignored like any other word.
TEST(Protocol, OtherArgumentsStartTheEngineNormally) {
    EngineRun run = run_engine("isready\n", {"foo", "bench"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.lines, Lines{"readyok"});
}

TEST(Protocol, SearchLogFollowsItsOptions) {
    std::string dir = fresh_directory();
    // Off by default: nothing is written anywhere.
    EngineRun off = run_engine("go depth 2\n", {}, dir);
    EXPECT_EQ(off.exit_status, 0);
    EXPECT_TRUE(file_lines(dir + "/SearchLog.txt").empty());

    // A file name may hold blanks; every search adds a block; the header
    // shows the clock of the side to move.
    EngineRun on = run_engine(
        "setoption name Use Search Log value true\n"
        "setoption name Search Log Filename value my log.txt\n"
        "go depth 2\n"
        "position startpos moves e2e4\n"
        "go depth 2 wtime 100000 btime 30000 winc 1000 binc 500 movestogo 7\n"
        "go movetime 20 depth 1\n",
        {}, dir);
    EXPECT_EQ(on.exit_status, 0);
    EXPECT_EQ(lines_starting(on.lines, "bestmove ").size(), 3u);
    Lines log = file_lines(dir + "/my log.txt");
    // The first search had no "position" command and runs on the start position. The third follows
    // no new one and so logs the position after e2e4 again.
    EXPECT_EQ(lines_starting(log, "Searching: "),
              (Lines{"Searching: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
                     "Searching: rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -",
                     "Searching: rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -"}));
    // In the second search Black is to move, so btime 30000 and binc 500 are logged, not White's
    // 100000 and 1000. A move time is not a clock: the third block shows time 0 and infinite 1.
    EXPECT_EQ(lines_starting(log, "infinite: "),
              (Lines{"infinite: 0 ponder: 0 time: 0 increment: 0 moves to go: 0",
                     "infinite: 0 ponder: 0 time: 30000 increment: 500 moves to go: 7",
                     "infinite: 1 ponder: 0 time: 0 increment: 0 moves to go: 0"}));
    EXPECT_EQ(lines_starting(log, "Best move: ").size(), 3u);
    EXPECT_EQ(lines_starting(log, "Ponder move: ").size(), 3u);
    ASSERT_FALSE(log.empty());
    // Each block closes with a blank line, which file_lines keeps as an empty string.
    EXPECT_EQ(log.back(), "");
}

TEST(Protocol, OptionsOverCrLfAndInAnyCase) {
    // The search log shows whether the check option was switched on and
    // which file name was taken.
    struct Case {
        const char *lines;
        const char *file;
    } cases[] = {
        {"setoption name Use Search Log value true\r\n", "SearchLog.txt"},
        {"setoption name Use Search Log value true \n", "SearchLog.txt"},
        {"setoption name use search log value true\n", "SearchLog.txt"},
        {"setoption name Use Search Log value true\n"
         "setoption name Search Log Filename value my log.txt\r\n",
         "my log.txt"},
        {"setoption name USE SEARCH LOG value true\r\n"
         "setoption name search log filename value  log.txt \r\n",
         "log.txt"},
    };
    for (const Case &c : cases) {
        // A new directory for each case matters because the log is appended to: on a shared
        // SearchLog.txt the later cases would count the earlier searches too.
        std::string dir = fresh_directory();
        EngineRun run = run_engine(std::string(c.lines) + "go depth 1\r\n", {}, dir);
        EXPECT_EQ(run.exit_status, 0) << c.lines;
        EXPECT_TRUE(lines_starting(run.lines, "No such option").empty()) << c.lines;
        // If the option stayed off, or a blank or carriage return stuck to the file name, the
        // expected file would be missing and the count 0.
        EXPECT_EQ(lines_starting(file_lines(dir + "/" + c.file), "Searching: ").size(), 1u)
            << c.lines;
    }
}
