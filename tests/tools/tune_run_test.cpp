// vorpelt-tune as a whole: a short run through the engine binary at a
// node count, a resumed run, faults of a misbehaving engine, and command
// lines and files it refuses. Each run is bounded by timeout(1).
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
#include "tools/tune/params.h"
#include "tools/tune/spsa.h"

namespace {

const std::string Engine = VORPELT_BINARY;
const std::string Tuner = Engine.substr(0, Engine.rfind('/') + 1) + "vorpelt-tune";
const std::string FakeEngine = VORPELT_SOURCE_DIR "/tests/tools/fake_engine.sh";

const char *const TwoParams =
    "# two of the search's margins\n"
    "Razoring Margin, int, 300, 150, 600, 20, 0.002\n"
    "\n"
    "Futility Margin (Quiescence Search), int, 50, 0, 200, 10, 0.002\n";

struct TunerOutput {
    int status = -1;
    std::string out, errors;
};

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

size_t count_of(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

class TuneRun : public testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/vorpelt-tune-test-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        params = dir + "/params.txt";
        state = dir + "/state.txt";
        output = dir + "/final.txt";
        std::ofstream(params) << TwoParams;
    }
    void TearDown() override { std::system(("rm -rf " + shell_word(dir)).c_str()); }

    TunerOutput run(const std::vector<std::string> &args) {
        std::string command = "timeout 120 " + shell_word(Tuner);
        for (const std::string &a : args) command += " " + shell_word(a);
        command += " 2>" + shell_word(dir + "/stderr.txt");
        TunerOutput result;
        FILE *out = popen(command.c_str(), "r");
        if (!out) return result;
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, out)) > 0;)
            result.out.append(buffer, n);
        const int status = pclose(out);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.errors = read_file(dir + "/stderr.txt");
        return result;
    }

    // The engine at 500 nodes a move, two games at once, in the test's
    // own directory.
    std::vector<std::string> engine_args(const std::string &command) {
        return {"--engine",
                "cmd=" + command,
                "option.Threads=1",
                "option.Hash=16",
                "--nodes",
                "500",
                "--concurrency",
                "2",
                "--maxmoves",
                "150",
                "--state",
                state,
                "--output",
                output,
                "--dir",
                dir + "/scratch"};
    }

    std::string dir, params, state, output;
};

// The final values: every parameter of the file in its order, in the
// file's format, the bounds and constants unchanged, the value within them.
void expect_final_values(const std::string &text) {
    std::vector<TuneParam> original, final;
    std::string error;
    std::istringstream in(TwoParams), out(text);
    ASSERT_TRUE(read_params(in, original, error)) << error;
    ASSERT_TRUE(read_params(out, final, error)) << error << "\n" << text;
    ASSERT_EQ(final.size(), original.size()) << text;
    ASSERT_EQ(lines_of(text).size(), original.size()) << text;  // no comment, no blank line
    for (size_t i = 0; i < final.size(); i++) {
        EXPECT_EQ(final[i].name, original[i].name);
        EXPECT_EQ(final[i].min, original[i].min);
        EXPECT_EQ(final[i].max, original[i].max);
        EXPECT_EQ(final[i].c_end, original[i].c_end);
        EXPECT_EQ(final[i].r_end, original[i].r_end);
        EXPECT_GE(final[i].value, final[i].min);
        EXPECT_LE(final[i].value, final[i].max);
    }
}

TEST_F(TuneRun, TwoIterationsThroughTheEngine) {
    std::vector<std::string> args = engine_args(Engine);
    args.insert(args.end(), {"--params", params, "--iterations", "2", "--pairs", "2"});
    const TunerOutput r = run(args);
    ASSERT_EQ(r.status, 0) << r.out << r.errors;
    EXPECT_EQ(count_of(r.out, "Iteration 1/2, pairs 1-2 of 4: "), 1u) << r.out;
    EXPECT_EQ(count_of(r.out, "Iteration 2/2, pairs 3-4 of 4: "), 1u) << r.out;
    EXPECT_EQ(count_of(r.out, "  theta: Razoring Margin "), 2u) << r.out;
    const std::string clean =
        "no uci/isready answer 0, illegal move 0, hang 0, time loss 0, crash 0";
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.back(), "Faults: vorpelt+: " + clean + "; vorpelt-: " + clean);
    EXPECT_EQ(lines[lines.size() - 4], "Values after 2 iterations, 8 games:");

    const std::string final = read_file(output);
    expect_final_values(final);
    // The printed values are the file's.
    EXPECT_EQ(lines[lines.size() - 3] + "\n" + lines[lines.size() - 2] + "\n", final);

    SpsaState saved;
    std::string error;
    ASSERT_TRUE(load_spsa_state(state, saved, error)) << error;
    EXPECT_EQ(saved.iteration, 2);
    EXPECT_EQ(saved.iterations, 2);
    EXPECT_EQ(saved.pairs_per_iteration, 2);
    EXPECT_EQ(games_played(saved), 8);
    for (const TuneParam &p : saved.params) {
        EXPECT_GE(p.value, p.min);
        EXPECT_LE(p.value, p.max);
    }

    // A second start would overwrite the run's state: refused.
    const TunerOutput again = run(args);
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.errors.find("exists: --resume continues that run"), std::string::npos)
        << again.errors;
}

TEST_F(TuneRun, ResumeGoesOnFromTheSavedIteration) {
    // A run of three iterations saved after its first.
    std::vector<TuneParam> start;
    std::string error;
    std::istringstream in(TwoParams);
    ASSERT_TRUE(read_params(in, start, error)) << error;
    SpsaState s = new_spsa_state(start, 3, 1, 5);
    s.iteration = 1;
    s.params[0].value = 310.25;
    s.wins = 1;
    s.draws = 1;
    ASSERT_TRUE(save_spsa_state(state, s, error)) << error;

    std::vector<std::string> args = engine_args(Engine);
    args.push_back("--resume");
    const TunerOutput r = run(args);
    ASSERT_EQ(r.status, 0) << r.out << r.errors;
    EXPECT_NE(r.out.find("Resuming " + state + " after iteration 1: Razoring Margin 310.25, "),
              std::string::npos)
        << r.out;
    EXPECT_EQ(count_of(r.out, "Iteration 1/3"), 0u) << r.out;
    EXPECT_EQ(count_of(r.out, "Iteration 2/3, pairs 2-2 of 3: "), 1u) << r.out;
    EXPECT_EQ(count_of(r.out, "Iteration 3/3, pairs 3-3 of 3: "), 1u) << r.out;
    EXPECT_NE(r.out.find("Values after 3 iterations, 6 games:"), std::string::npos) << r.out;
    expect_final_values(read_file(output));

    SpsaState after;
    ASSERT_TRUE(load_spsa_state(state, after, error)) << error;
    EXPECT_EQ(after.iteration, 3);
    EXPECT_EQ(games_played(after), 6);
    EXPECT_EQ(after.seed, 5u);
}

// An engine that loses every game by a fault: the faults are counted by
// side and the run ends normally. The fake engine announces one spin.
TEST_F(TuneRun, FaultsAreCountedAndTheRunEnds) {
    std::ofstream(params) << "Fake Knob, int, 50, 0, 100, 5, 0.002\n";
    std::vector<std::string> args = engine_args("sh " + FakeEngine + " crash");
    args.insert(args.end(), {"--params", params, "--iterations", "2", "--pairs", "1"});
    const TunerOutput r = run(args);
    ASSERT_EQ(r.status, 0) << r.out << r.errors;
    // White crashes at its first move: each pair is one win for each side.
    EXPECT_EQ(count_of(r.out, ": +1 -1 =0 for theta+, "), 2u) << r.out;
    EXPECT_EQ(count_of(r.out, ", faults sh+: crash 1; sh-: crash 1"), 2u) << r.out;
    const std::string faults =
        "no uci/isready answer 0, illegal move 0, hang 0, time loss 0, crash 2";
    EXPECT_EQ(lines_of(r.out).back(), "Faults: sh+: " + faults + "; sh-: " + faults);
    EXPECT_EQ(read_file(output), "Fake Knob, int, 50, 0, 100, 5, 0.002\n");

    // Theta stayed at 50, so each game's two sides were sent 50 +- c_k,
    // rounded: c_1 = 5 * 2^0.101 and c_2 = 5. Each worker's engines logged
    // what they were sent, one value a game (given on a restart or to
    // the running engine). A worker takes the next game when it is free,
    // so one of them may play more games than the other.
    size_t games = 0;
    for (const char *worker : {"worker-1", "worker-2"}) {
        std::vector<int> sent[2];
        for (int side = 0; side < 2; side++) {
            const std::string log =
                read_file(dir + "/scratch/" + worker + (side ? "/minus" : "/plus") + "/stderr.txt");
            for (const std::string &line : lines_of(log))
                if (line.rfind("setoption name Fake Knob value ", 0) == 0)
                    sent[side].push_back(std::stoi(line.substr(31)));
        }
        ASSERT_EQ(sent[0].size(), sent[1].size()) << worker;
        for (size_t game = 0; game < sent[0].size(); game++) {
            EXPECT_TRUE(sent[0][game] == 45 || sent[0][game] == 55)
                << worker << " " << sent[0][game];
            EXPECT_EQ(sent[0][game] + sent[1][game], 100) << worker;
        }
        games += sent[0].size();
    }
    EXPECT_EQ(games, 4u);
}

TEST_F(TuneRun, RefusedRunsSayWhy) {
    const std::string bad = dir + "/bad.txt";
    std::ofstream(bad) << "Razoring Margin, int, 300, 150, 600, 20, 0.002\n"
                          "Space, int, 100, 0, 200, 10\n";
    const std::string unknown = dir + "/unknown.txt";
    std::ofstream(unknown) << "Razoring Margin, int, 300, 100, 600, 20, 0.002\n"
                              "No Such Option, int, 1, 0, 2, 1, 0.002\n"
                              "OwnBook, int, 0, 0, 1, 1, 0.002\n";
    const struct {
        std::vector<std::string> args;
        int status;
        const char *says;
    } cases[] = {
        {{"--params", bad}, 1, "bad.txt: line 2: expected 7 comma-separated fields"},
        {{"--params", dir + "/missing.txt"}, 1, "cannot read"},
        {{"--params", unknown}, 1, "reaches outside the engine's [150, 600]"},
        {{"--params", unknown}, 1, "the engine has no option 'No Such Option'"},
        {{"--params", unknown}, 1, "'OwnBook' is a check option, not a spin"},
        {{"--resume"}, 1, "cannot read "},
        {{"--params", params, "--openings", dir + "/missing.epd"}, 1, "cannot read"},
        {{"--params", params, "--pgn", "x.pgn"}, 1, "--pgn is the match runner's"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = engine_args(Engine);
        args.insert(args.end(), c.args.begin(), c.args.end());
        const TunerOutput r = run(args);
        EXPECT_EQ(r.status, c.status) << r.out << r.errors;
        EXPECT_NE((r.out + r.errors).find(c.says), std::string::npos) << r.out << r.errors;
    }
    std::vector<std::string> args = engine_args("/no/such/engine");
    args.insert(args.end(), {"--params", params});
    const TunerOutput r = run(args);
    EXPECT_EQ(r.status, 2) << r.errors;
    EXPECT_NE(r.errors.find("cannot start /no/such/engine"), std::string::npos) << r.errors;

    const TunerOutput help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("name, int, value, min, max, c_end, r_end"), std::string::npos);
}

}  // namespace
