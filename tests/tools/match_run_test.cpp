// vorpelt-match as a whole: the engine against itself, against a fake
// engine that misbehaves in each way the runner must survive, and bad
// command lines. Each run is bounded by timeout(1), so no fault can hang
// the suite.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"

namespace {

const std::string Engine = VORPELT_BINARY;
// The runner is expected in the engine's own folder: build/vorpelt gives build/vorpelt-match. The
// + 1 keeps the slash.
const std::string Runner = Engine.substr(0, Engine.rfind('/') + 1) + "vorpelt-match";
const std::string FakeEngine = VORPELT_SOURCE_DIR "/tests/tools/fake_engine.sh";
const std::string FakeXboard = VORPELT_SOURCE_DIR "/tests/tools/fake_xboard.sh";
// The part of the fault line that follows an engine's name when nothing went wrong. The tests
// compare it whole, so a change to the runner's wording or order must be made here too.
const std::string CleanFaults =
    "no uci/isready answer 0, illegal move 0, hang 0, time loss 0, crash 0";

// What one run of the runner left behind. The status stays -1 when the command could not be
// started or its shell was ended by a signal; timeout(1) itself exits with 124 when the time is
// up.
struct RunnerOutput {
    int status = -1;
    std::vector<std::string> lines;  // standard output
    std::string errors;
};

// Gives each test its own temporary folder, which takes the runner's standard error and whatever
// openings, PGN and scratch files the test names there.
class MatchRun : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/vorpelt-match-test-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    // The folder goes even after a failed test, so the assertions print whatever output is needed
    // to understand the failure.
    void TearDown() override { std::system(("rm -rf " + shell_word(dir)).c_str()); }

    // Runs the runner through the shell and waits for it to end. Standard output comes through the
    // pipe while standard error goes to a file, so the tests can check them apart and there is no
    // second pipe that could fill up unread.
    RunnerOutput run(const std::vector<std::string> &args) {
        std::string command = "timeout 120 " + shell_word(Runner);
        // Each argument is quoted on its own, so one with blanks, such as cmd=sh followed by a
        // script and its mode, reaches the runner as a single argument.
        for (const std::string &a : args) command += " " + shell_word(a);
        command += " 2>" + shell_word(dir + "/stderr.txt");
        RunnerOutput result;
        FILE *out = popen(command.c_str(), "r");
        if (!out) return result;
        std::string text;
        char buffer[4096];
        // Read to the end before pclose: the runner could otherwise block on a full pipe or lose
        // its output.
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
        int status = pclose(out);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) result.lines.push_back(line);
        result.errors = read_file(dir + "/stderr.txt");
        return result;
    }

    std::string dir;
};

// Both streams in one text, for failure messages and for checks that do not care which stream a
// message went to.
std::string output_of(const RunnerOutput &r) {
    std::string text;
    for (const std::string &line : r.lines) text += line + "\n";
    return text + r.errors;
}

// The search goes on one character after each hit, so overlapping hits count as well: aa is found
// twice in aaa.
size_t count_of(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

TEST_F(MatchRun, EngineAgainstItselfAtFixedNodes) {
    const std::string openings = dir + "/openings.epd";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // runner opens it. The first line is no position: the runner must report it with its line
    // number and go on to the second.
    std::ofstream(openings) << "not a position\n"
                            << "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3\n";
    const std::string pgn = dir + "/games.pgn";
    RunnerOutput r = run({"--engine",
                          "cmd=" + Engine,
                          "name=new",
                          "option.Threads=1",
                          "option.Hash=16",
                          "--engine",
                          "cmd=" + Engine,
                          "name=old",
                          "option.Threads=1",
                          "option.Hash=16",
                          "--nodes",
                          "1000",
                          "--games",
                          "2",
                          "--maxmoves",
                          "120",
                          "--openings",
                          openings,
                          "--pgn",
                          pgn,
                          "--dir",
                          dir + "/scratch"});
    ASSERT_EQ(r.status, 0) << output_of(r);
    ASSERT_GE(r.lines.size(), 2u);
    EXPECT_EQ(r.lines.back(), "Faults: new: " + CleanFaults + "; old: " + CleanFaults);
    const std::string &score = r.lines[r.lines.size() - 2];
    // rfind with position 0 looks only at the start of the line, so this is a prefix test. The
    // score line is the last but one, just before the faults.
    EXPECT_EQ(score.rfind("Score of new vs old: ", 0), 0u) << score;
    EXPECT_NE(score.find("]  2 games, Elo "), std::string::npos) << score;
    EXPECT_NE(r.errors.find("openings.epd:1: not a legal position"), std::string::npos) << r.errors;

    // One game each way round from the one opening, both in the PGN.
    const std::string games = read_file(pgn);
    EXPECT_EQ(count_of(games, "[Event "), 2u) << games;
    EXPECT_EQ(count_of(games, "[White \"new\"]"), 1u);
    EXPECT_EQ(count_of(games, "[White \"old\"]"), 1u);
    EXPECT_EQ(
        count_of(games,
                 "[FEN \"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3\"]"),
        2u);
    // PGN writes * for a game without a result, so this asks that both games were decided or
    // drawn.
    EXPECT_EQ(count_of(games, "[Result \"*\"]"), 0u);
}

// One way for the fake engine to misbehave, the counter it must raise, and the runner options that
// bring the fault out.
struct FaultCase {
    const char *mode;   // of fake_engine.sh
    const char *fault;  // as the fault line names it
    std::vector<std::string> limits;
};

// gtest finds this by the argument's type and prints the mode in its messages instead of the raw
// bytes of the struct.
void PrintTo(const FaultCase &c, std::ostream *out) { *out << c.mode; }

class MatchFault : public MatchRun, public testing::WithParamInterface<FaultCase> {};

// The fake engine loses both games of a pair by its fault, and the runner
// still finishes with the count. The timeouts leave room for a sanitizer
// build's slow start.
TEST_P(MatchFault, IsCountedAndTheMatchFinishes) {
    const FaultCase &c = GetParam();
    std::vector<std::string> args = {"--engine",
                                     "cmd=" + Engine,
                                     "name=vorpelt",
                                     "option.Threads=1",
                                     "--engine",
                                     "cmd=sh " + FakeEngine + " " + c.mode,
                                     "name=fake",
                                     "--games",
                                     "2",
                                     "--concurrency",
                                     "2"};
    args.insert(args.end(), c.limits.begin(), c.limits.end());
    RunnerOutput r = run(args);
    ASSERT_EQ(r.status, 0) << output_of(r);
    ASSERT_GE(r.lines.size(), 2u);
    std::string fake_faults = CleanFaults;
    // Turns the one expected counter from 0 to 2. For illegal move, the start of "illegal move 0"
    // plus 12 letters plus 1 for the blank is the place of the digit. The fault must therefore be
    // spelled exactly as in CleanFaults.
    fake_faults.replace(fake_faults.find(std::string(c.fault) + " 0") + strlen(c.fault) + 1, 1,
                        "2");
    EXPECT_EQ(r.lines.back(), "Faults: vorpelt: " + CleanFaults + "; fake: " + fake_faults);
    // The score reads wins, losses, draws from the first engine's side, so vorpelt has won both
    // games.
    EXPECT_EQ(r.lines[r.lines.size() - 2].rfind("Score of vorpelt vs fake: 2 - 0 - 0 ", 0), 0u)
        << output_of(r);
}

// An illegal move and plain garbage fall under the same counter. The slow case plays on a clock,
// since a time loss needs one; the others use a node limit. The lambda names each test after its
// mode, so modes must be unique and hold only characters gtest allows in names.
INSTANTIATE_TEST_SUITE_P(
    MatchRun, MatchFault,
    testing::Values(FaultCase{"illegal", "illegal move", {"--nodes", "1000"}},
                    FaultCase{"garbage", "illegal move", {"--nodes", "1000"}},
                    FaultCase{"crash", "crash", {"--nodes", "1000"}},
                    FaultCase{"hang", "hang", {"--nodes", "1000", "--timeout", "4000"}},
                    FaultCase{
                        "mute", "no uci/isready answer", {"--nodes", "1000", "--timeout", "4000"}},
                    FaultCase{"slow", "time loss", {"--tc", "0.5", "--timeout", "2000"}}),
    [](const testing::TestParamInfo<FaultCase> &param) { return std::string(param.param.mode); });

// Two xboard engines, one with the protocol 2 features and one without any:
// the runner plays them from the start position to the repetition, each
// hearing the moves, the clock and the result as it expects them.
TEST_F(MatchRun, XboardEnginesPlayEachOther) {
    const std::string openings = dir + "/start.epd";
    std::ofstream(openings) << "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n";
    RunnerOutput r =
        run({"--engine", "cmd=sh " + FakeXboard + " good", "proto=xboard", "name=good", "--engine",
             "cmd=sh " + FakeXboard + " plain", "proto=xboard", "name=plain", "--tc", "2+0.1",
             "--games", "2", "--openings", openings, "--dir", dir + "/scratch"});
    ASSERT_EQ(r.status, 0) << output_of(r);
    ASSERT_GE(r.lines.size(), 2u);
    EXPECT_EQ(r.lines.back(), "Faults: good: " + CleanFaults + "; plain: " + CleanFaults);
    EXPECT_EQ(r.lines[r.lines.size() - 2].rfind("Score of good vs plain: 0 - 0 - 2 ", 0), 0u)
        << output_of(r);
    // What each engine read: the scratch directory holds one folder per
    // engine process.
    std::string good, plain;
    // The runner opens an xboard engine with protover 2, so the files holding that text are the
    // records of what the engines were sent.
    FILE *list = popen(("grep -rl 'protover 2' " + shell_word(dir + "/scratch")).c_str(), "r");
    ASSERT_NE(list, nullptr);
    char path[4096];
    while (fgets(path, sizeof path, list)) {
        std::string p(path);
        // fgets keeps the newline, which would otherwise become part of the file name.
        p.erase(p.find_last_not_of("\n") + 1);
        // Only the good engine should get its moves behind the word usermove, so that word tells
        // whose record this is. Records of the same engine are joined, however many processes it
        // had.
        std::string text = read_file(p);
        (text.find("usermove ") != std::string::npos ? good : plain) += text;
    }
    pclose(list);
    for (const std::string *text : {&good, &plain}) {
        // The time control 2+0.1 in xboard form: 0 for no fixed number of moves, a base of 0:02,
        // and 0.1 seconds added per move.
        EXPECT_NE(text->find("level 0 0:02 0.1\n"), std::string::npos) << *text;
        EXPECT_NE(text->find("easy \n"), std::string::npos) << *text;
        EXPECT_NE(text->find("otim "), std::string::npos) << *text;
        EXPECT_NE(text->find("result 1/2-1/2 {Threefold repetition}"), std::string::npos) << *text;
    }
    EXPECT_NE(good.find("accepted setboard"), std::string::npos) << good;
    EXPECT_NE(good.find("setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"),
              std::string::npos)
        << good;
    EXPECT_NE(good.find("usermove g8f6"), std::string::npos) << good;
    // Without the features the engine must get no setboard and only bare moves. The newline before
    // g1f3 proves that no word precedes the move.
    EXPECT_EQ(plain.find("setboard "), std::string::npos) << plain;
    EXPECT_NE(plain.find("\ng1f3 \n"), std::string::npos) << plain;
}

// Against Vorpelt: an xboard engine's faults are counted like a UCI one's,
// a resignation is a plain loss, and one without setboard cannot play
// from another position (a crash: it gets no move to answer).
TEST_F(MatchRun, XboardFaultsAndResignation) {
    const struct {
        const char *mode;
        const char *fault;  // with 2, or none
        std::vector<std::string> limits;
    } cases[] = {
        {"illegal", "illegal move", {"--tc", "2+0.1"}},
        {"hang", "hang", {"--tc", "0.5", "--timeout", "4000"}},
        {"resign", nullptr, {"--tc", "2+0.1"}},
        {"plain", "crash", {"--tc", "2+0.1"}},
    };
    for (const auto &c : cases) {
        // Names the mode in any failure below, as all cases share the same assertions.
        SCOPED_TRACE(c.mode);
        std::vector<std::string> args = {"--engine",      "cmd=" + Engine,
                                         "name=vorpelt",  "option.Threads=1",
                                         "--engine",      "cmd=sh " + FakeXboard + " " + c.mode,
                                         "proto=xboard",  "name=fake",
                                         "--games",       "2",
                                         "--concurrency", "2"};
        args.insert(args.end(), c.limits.begin(), c.limits.end());
        RunnerOutput r = run(args);
        ASSERT_EQ(r.status, 0) << output_of(r);
        ASSERT_GE(r.lines.size(), 2u);
        std::string fake_faults = CleanFaults;
        // A resignation has no counter, so its fault line must stay all zeros although both games
        // are lost.
        if (c.fault)
            fake_faults.replace(fake_faults.find(std::string(c.fault) + " 0") + strlen(c.fault) + 1,
                                1, "2");
        EXPECT_EQ(r.lines.back(), "Faults: vorpelt: " + CleanFaults + "; fake: " + fake_faults);
        EXPECT_EQ(r.lines[r.lines.size() - 2].rfind("Score of vorpelt vs fake: 2 - 0 - 0 ", 0), 0u)
            << output_of(r);
    }
}

TEST_F(MatchRun, SprtStopsAOneSidedMatch) {
    // Every game is won, one pair adding 0.246 to the ratio: the twelfth
    // pair takes it over log(0.95 / 0.05) = 2.944.
    RunnerOutput r =
        run({"--engine", "cmd=" + Engine, "name=vorpelt", "option.Threads=1", "--engine",
             "cmd=sh " + FakeEngine + " illegal", "name=fake", "--nodes", "500", "--games", "200",
             "--sprt", "elo0=0", "elo1=100", "alpha=0.05", "beta=0.05"});
    ASSERT_EQ(r.status, 0) << output_of(r);
    ASSERT_GE(r.lines.size(), 2u);
    // Eleven pairs give about 2.71, still below the bound of 2.94; the twelfth gives 2.96, so the
    // match ends after 24 of the 200 games allowed. With no game lost the Elo estimate is
    // infinite.
    EXPECT_EQ(r.lines[r.lines.size() - 2],
              "Score of vorpelt vs fake: 24 - 0 - 0  [1.000]  24 games, Elo +inf +/- inf, "
              "LLR 2.96 (-2.94, 2.94) H1 accepted");
}

TEST_F(MatchRun, BadInvocationsEndWithAReason) {
    const std::string junk = dir + "/junk.epd";
    // A file that can be read but holds no position, to tell that error from the one for a missing
    // file.
    std::ofstream(junk) << "\x01\x02 nothing\nat all\n";
    // Status 1 stands for a command line or openings file the runner refuses, 2 for an engine that
    // cannot be started, and 0 for the help text. An engine given by path and one given by bare
    // name must both fail in the same way.
    const struct {
        std::vector<std::string> args;
        int status;
        const char *says;
    } cases[] = {
        {{}, 1, "two --engine arguments"},
        {{"--engine", "cmd=" + Engine, "--nodes", "100"}, 1, "two --engine arguments"},
        {{"--engine", "cmd=" + Engine, "--engine", "cmd=/no/such/engine", "--nodes", "100"},
         2,
         "cannot start"},
        {{"--engine", "cmd=" + Engine, "--engine", "cmd=no-such-engine-anywhere", "--nodes", "10"},
         2,
         "cannot start"},
        {{"--engine", "cmd=" + Engine, "--engine", "cmd=" + Engine, "--nodes", "10", "--openings",
          dir + "/missing.epd"},
         1,
         "cannot read"},
        {{"--engine", "cmd=" + Engine, "--engine", "cmd=" + Engine, "--nodes", "10", "--openings",
          junk},
         1,
         "no usable opening"},
        {{"--engine", "cmd=" + Engine, "--engine", "cmd=" + Engine, "--tc", "fast"}, 1, "--tc"},
        {{"--engine", "cmd=" + Engine, "--engine", "cmd=" + Engine, "proto=cecp", "--nodes", "10"},
         1,
         "proto is uci or xboard"},
        {{"--engine", "cmd=" + Engine, "--engine", "cmd=" + Engine, "proto=xboard", "--nodes",
          "10"},
         1,
         "no node limit"},
        {{"--help"}, 0, "Usage: vorpelt-match"},
    };
    for (const auto &c : cases) {
        RunnerOutput r = run(c.args);
        const std::string text = output_of(r);
        EXPECT_EQ(r.status, c.status) << text;
        // The message is sought in both streams together, so a case does not fix which one carries
        // it.
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
    }
}

}  // namespace
