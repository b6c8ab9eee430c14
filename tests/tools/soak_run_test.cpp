// vorpelt-soak as a whole, against the fake engine: every fault kind is
// found and counted, and a clean run passes. Each run is bounded by
// timeout(1), so no fault can hang the suite.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"

namespace {

const std::string Engine = VORPELT_BINARY;
const std::string Soak = Engine.substr(0, Engine.rfind('/') + 1) + "vorpelt-soak";
const std::string FakeEngine = VORPELT_SOURCE_DIR "/tests/tools/fake_engine.sh";

struct SoakOutput {
    int status = -1;
    std::string text;  // standard output and error
};

class SoakRun : public testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/vorpelt-soak-test-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        // The fake engine's moves are legal from the start position.
        std::ofstream(dir + "/start.epd")
            << "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n";
    }
    void TearDown() override { std::system(("rm -rf " + shell_word(dir)).c_str()); }

    SoakOutput run(const std::string &mode, const std::vector<std::string> &args) {
        std::string command = "timeout 120 " + shell_word(Soak) + " --engine " +
                              shell_word("sh " + FakeEngine + " " + mode) + " --openings " +
                              shell_word(dir + "/start.epd") + " --dir " +
                              shell_word(dir + "/scratch");
        for (const std::string &a : args) command += " " + shell_word(a);
        command += " 2>&1";
        SoakOutput result;
        FILE *out = popen(command.c_str(), "r");
        if (!out) return result;
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, out)) > 0;)
            result.text.append(buffer, n);
        int status = pclose(out);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

    std::string dir;
};

std::string last_line(const std::string &text) {
    std::istringstream lines(text);
    std::string line, last;
    while (std::getline(lines, line))
        if (!line.empty()) last = line;
    return last;
}

std::string faults(int illegal, int hang, int time, int crash, int overrun, int early) {
    return "Faults: illegal move " + std::to_string(illegal) + ", hang " + std::to_string(hang) +
           ", lost on time " + std::to_string(time) + ", crash " + std::to_string(crash) +
           ", clock overrun " + std::to_string(overrun) + ", early bestmove " +
           std::to_string(early);
}

// The plain GUI: no pondering, no stops, no infinite searches.
const std::vector<std::string> Plain = {"--ponder", "0", "--infinite", "0", "--stops", "0"};

TEST_F(SoakRun, EachFaultIsFoundAndCounted) {
    const struct {
        const char *mode;
        std::vector<std::string> args;
        std::string fault_line;
    } cases[] = {
        {"illegal", {"--tc", "1"}, faults(1, 0, 0, 0, 0, 0)},
        {"garbage", {"--tc", "1"}, faults(1, 0, 0, 0, 0, 0)},
        {"hang", {"--tc", "0.2", "--timeout", "1500"}, faults(0, 1, 0, 0, 0, 0)},
        // No answer to "uci" counts as a hang, for each side.
        {"mute", {"--tc", "0.2", "--timeout", "1500"}, faults(0, 2, 0, 0, 0, 0)},
        {"slow", {"--tc", "0.5", "--margin", "50"}, faults(0, 0, 1, 0, 0, 0)},
        {"crash", {"--tc", "1"}, faults(0, 0, 0, 1, 0, 0)},
        // 0.3 s on a 0.2 s clock, within the margin, for each side's first
        // move; the increment covers every later one.
        {"late", {"--tc", "0.2+3", "--margin", "2000"}, faults(0, 0, 0, 0, 2, 0)},
        // Eight plies to a threefold repetition, each answered at once
        // to "go infinite".
        {"early",
         {"--tc", "1", "--ponder", "0", "--infinite", "100", "--stops", "0"},
         faults(0, 0, 0, 0, 0, 8)},
        // Pondering from each side's second move on: six plies.
        {"early",
         {"--tc", "1", "--ponder", "100", "--infinite", "0", "--stops", "0"},
         faults(0, 0, 0, 0, 0, 6)},
        // A first search that is slow (a table made while the clock runs)
        // loses on the tiny clock a fresh process's first "go" has...
        {"firstslow",
         {"--tc", "1", "--fresh-games", "100", "--fresh-clock", "20-30"},
         faults(0, 0, 1, 0, 0, 0)},
        // ... and one after a change to a large table on a short clock.
        {"hashslow",
         {"--tc", "0.3", "--large-hash-games", "100", "--large-hash", "512"},
         faults(0, 0, 1, 0, 0, 0)},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = Plain;
        args.insert(args.end(), {"--games", "1"});
        args.insert(args.end(), c.args.begin(), c.args.end());
        SoakOutput r = run(c.mode, args);
        EXPECT_EQ(r.status, 1) << c.mode << "\n" << r.text;
        EXPECT_EQ(last_line(r.text), c.fault_line) << c.mode << "\n" << r.text;
        // The faulty game comes with the command that plays it again.
        EXPECT_NE(r.text.find("again: "), std::string::npos) << c.mode << "\n" << r.text;
        EXPECT_NE(r.text.find(" --game 1"), std::string::npos) << c.mode << "\n" << r.text;
        EXPECT_NE(r.text.find("[PlyCount "), std::string::npos) << c.mode << "\n" << r.text;
    }
}

TEST_F(SoakRun, ACleanRunPasses) {
    // Two games at once, one with 1 thread and one with more.
    std::vector<std::string> args = Plain;
    args.insert(args.end(), {"--games", "2", "--concurrency", "2", "--tc", "1+0.1"});
    SoakOutput r = run("early", args);
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(last_line(r.text), faults(0, 0, 0, 0, 0, 0)) << r.text;
    EXPECT_NE(r.text.find("Games: 2 (1 with 1 thread, 1 with more)"), std::string::npos) << r.text;
    EXPECT_EQ(r.text.find("again: "), std::string::npos) << r.text;
}

// Large tables and fresh processes, every game: the engines are set to
// the large table and back, or started anew without "ucinewgame", and a
// quick first answer is no fault.
TEST_F(SoakRun, LargeTablesAndFreshProcessesPassWhenAnsweredInTime) {
    std::vector<std::string> args = Plain;
    args.insert(args.end(), {"--games", "3", "--tc", "1", "--large-hash", "256",
                             "--large-hash-games", "100", "--fresh-games", "100"});
    SoakOutput r = run("early", args);
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(last_line(r.text), faults(0, 0, 0, 0, 0, 0)) << r.text;
    EXPECT_NE(r.text.find("Games with a large table: 3; with fresh processes: 3 (first "
                          "searches on a tiny clock 6)"),
              std::string::npos)
        << r.text;
}

TEST_F(SoakRun, BadInvocationsEndWithAReason) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char *says;
    } cases[] = {
        {{"--tc", "fast"}, 2, "--tc"},
        {{"--ponder", "60", "--stops", "50"}, 2, "more than 100"},
        {{"--games"}, 2, "--games takes a value"},
        {{"--bogus", "1"}, 2, "unknown argument"},
        {{"--fresh-clock", "30-5"}, 2, "--fresh-clock"},
        {{"--fresh-clock", "30"}, 2, "--fresh-clock"},
        {{"--large-hash-games", "101"}, 2, "--large-hash-games"},
        {{"--help"}, 0, "Usage: vorpelt-soak"},
    };
    for (const auto &c : cases) {
        SoakOutput r = run("early", c.args);
        EXPECT_EQ(r.status, c.status) << r.text;
        EXPECT_NE(r.text.find(c.says), std::string::npos) << r.text;
    }
    SoakOutput r = run("early", {"--engine", dir + "/missing"});
    EXPECT_EQ(r.status, 2) << r.text;
    EXPECT_NE(r.text.find("cannot start"), std::string::npos) << r.text;
}

}  // namespace
