// The tuner's parameter files, its command line and its check of the
// engine's options: what is read, what is refused and why.
#include <gtest/gtest.h>

#include <sstream>

#include "support/command_words.h"
#include "tools/tune/params.h"
#include "tools/tune/tune.h"

namespace {

TEST(TuneParams, GoodLines) {
    const struct {
        const char *line;
        const char *name;
        int value, min, max;
        double c_end, r_end;
    } cases[] = {
        {"Razoring Margin, int, 300, 150, 600, 20, 0.002", "Razoring Margin", 300, 150, 600, 20,
         0.002},
        // Blanks and parentheses in the name; no blanks around the commas.
        {"Futility Margin (Quiescence Search),int,50,0,1000,2.5,0.0020",
         "Futility Margin (Quiescence Search)", 50, 0, 1000, 2.5, 0.002},
        {"  Tempo ,\tint , -5 , -20 , 20 , 1e0 , 2e-3  \r", "Tempo", -5, -20, 20, 1, 0.002},
        // The value may sit on a bound.
        {"Space, int, 0, 0, 200, 10, 0.002", "Space", 0, 0, 200, 10, 0.002},
        {"Space, int, 200, 0, 200, 10, 0.002", "Space", 200, 0, 200, 10, 0.002},
    };
    for (const auto &c : cases) {
        TuneParam p;
        std::string error;
        ASSERT_TRUE(parse_param_line(c.line, p, error)) << c.line << ": " << error;
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(p.value, c.value) << c.line;
        EXPECT_EQ(p.min, c.min) << c.line;
        EXPECT_EQ(p.max, c.max) << c.line;
        EXPECT_DOUBLE_EQ(p.c_end, c.c_end) << c.line;
        EXPECT_DOUBLE_EQ(p.r_end, c.r_end) << c.line;
    }
}

TEST(TuneParams, BadLinesSayWhy) {
    const struct {
        const char *line;
        const char *says;
    } cases[] = {
        {"", "expected 7 comma-separated fields"},
        {"Razoring Margin, int, 300, 150, 600, 20", "got 6"},
        {"Razoring Margin, 300, 150, 600, 20, 0.002", "got 6"},  // no type
        {"Razoring Margin, int, 300, 150, 600, 20, 0.002, 1", "got 8"},
        {", int, 300, 150, 600, 20, 0.002", "the name is empty"},
        {"Razoring Margin, float, 300, 150, 600, 20, 0.002", "only int parameters"},
        {"Razoring Margin, int, 300.5, 150, 600, 20, 0.002", "no whole number"},
        {"Razoring Margin, int, , 150, 600, 20, 0.002", "no whole number"},
        {"Razoring Margin, int, 3OO, 150, 600, 20, 0.002", "no whole number"},
        {"Razoring Margin, int, 300, 150.0, 600, 20, 0.002", "min and max must be whole"},
        {"Razoring Margin, int, 300, 150, 9999999999, 20, 0.002", "min and max must be whole"},
        {"Razoring Margin, int, 300, 600, 150, 20, 0.002", "is not below max"},
        {"Razoring Margin, int, 300, 300, 300, 20, 0.002", "is not below max"},
        {"Razoring Margin, int, 700, 150, 600, 20, 0.002", "outside [150, 600]"},
        {"Razoring Margin, int, 100, 150, 600, 20, 0.002", "outside [150, 600]"},
        {"Razoring Margin, int, 300, 150, 600, 0, 0.002", "c_end '0' must be a number above 0"},
        {"Razoring Margin, int, 300, 150, 600, -2, 0.002", "c_end"},
        {"Razoring Margin, int, 300, 150, 600, twenty, 0.002", "c_end"},
        {"Razoring Margin, int, 300, 150, 600, 20, 0", "r_end"},
        {"Razoring Margin, int, 300, 150, 600, 20, nan", "r_end"},
        {"Razoring Margin, int, 300, 150, 600, 20, inf", "r_end"},
    };
    for (const auto &c : cases) {
        TuneParam p;
        p.name = "untouched";
        std::string error;
        EXPECT_FALSE(parse_param_line(c.line, p, error)) << c.line;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.line << ": " << error;
        EXPECT_EQ(p.name, "untouched") << c.line;
    }
}

TEST(TuneParams, FileSkipsCommentsAndNamesTheBadLine) {
    std::istringstream good(
        "# SPSA\n\nRazoring Margin, int, 300, 150, 600, 20, 0.002\n"
        "   # indented comment\n"
        "Space, int, 100, 0, 200, 10, 0.002\n");
    std::vector<TuneParam> params;
    std::string error;
    ASSERT_TRUE(read_params(good, params, error)) << error;
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[1].name, "Space");

    const struct {
        const char *text;
        const char *error;
    } bad[] = {
        {"Space, int, 100, 0, 200, 10, 0.002\n\nSpace 100\n",
         "line 3: expected 7 comma-separated fields"},
        {"Space, int, 100, 0, 200, 10, 0.002\nspace, int, 1, 0, 2, 1, 0.002\n"
         "Space, int, 100, 0, 200, 10, 0.002\n",
         "line 2: 'space' appears twice"},
        {"# nothing here\n\n", "no parameter"},
    };
    for (const auto &c : bad) {
        std::istringstream in(c.text);
        params.clear();
        EXPECT_FALSE(read_params(in, params, error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_TRUE(params.empty());
    }
}

TEST(TuneParams, WrittenValuesAreRoundedAndReadBack) {
    std::vector<TuneParam> params(2);
    params[0] = {"Razoring Margin", 312.5, 150, 600, 20, 0.002};
    params[1] = {"Futility Margin (Quiescence Search)", 47.49, 0, 1000, 2.5, 0.0015};
    std::ostringstream out;
    write_params(out, params);
    EXPECT_EQ(out.str(),
              "Razoring Margin, int, 313, 150, 600, 20, 0.002\n"
              "Futility Margin (Quiescence Search), int, 47, 0, 1000, 2.5, 0.0015\n");
    std::istringstream in(out.str());
    std::vector<TuneParam> back;
    std::string error;
    ASSERT_TRUE(read_params(in, back, error)) << error;
    EXPECT_EQ(back[0].value, 313);
    EXPECT_EQ(back[1].c_end, 2.5);
    EXPECT_EQ(back[1].r_end, 0.0015);

    // The state's unrounded form reads back bit for bit.
    params[0].value = 1001.0 / 3;
    TuneParam exact;
    ASSERT_TRUE(parse_param_line(param_line(params[0], true), exact, error, true)) << error;
    EXPECT_EQ(exact.value, params[0].value);
}

TEST(TuneParams, SentValuesAreWholeAndWithinBounds) {
    const TuneParam p{"Space", 100, 0, 200, 10, 0.002};
    const struct {
        double value;
        int sent;
    } cases[] = {{99.5, 100},  {99.49, 99},  {-0.4, 0},   {-30, 0},
                 {200.4, 200}, {1e300, 200}, {-1e300, 0}, {150, 150}};
    for (const auto &c : cases) EXPECT_EQ(param_int_value(p, c.value), c.sent) << c.value;
}

TEST(TuneOptions, TheEnginePlaysBothSidesWithItsFixedOptions) {
    TuneOptions o;
    std::string error;
    ASSERT_TRUE(parse_tune_options(
        words("--params p.txt --engine cmd=build/vorpelt option.Hash=16 option.Threads=1 "
              "--nodes 500 --concurrency 5 --iterations 7 --state s.txt --output o.txt "
              "--adjudicate draw=movenumber:40,moves:8,score:10 --seed 3"),
        o, error))
        << error;
    ASSERT_EQ(o.match.engines.size(), 2u);
    EXPECT_EQ(o.match.engines[0].name, "vorpelt+");
    EXPECT_EQ(o.match.engines[1].name, "vorpelt-");
    using Options = std::vector<std::pair<std::string, std::string>>;
    for (const EngineConfig &e : o.match.engines) {
        EXPECT_EQ(e.argv, std::vector<std::string>{"build/vorpelt"});
        EXPECT_EQ(e.options, (Options{{"Hash", "16"}, {"Threads", "1"}}));
    }
    EXPECT_EQ(o.match.game.tc.nodes, 500);
    EXPECT_EQ(o.match.concurrency, 5);
    EXPECT_EQ(o.match.game.adjudication.draw_moves, 8);
    EXPECT_EQ(o.match.seed, 3);
    EXPECT_EQ(o.params_path, "p.txt");
    EXPECT_EQ(o.state_path, "s.txt");
    EXPECT_EQ(o.output_path, "o.txt");
    EXPECT_EQ(o.iterations, 7);
    EXPECT_EQ(o.pairs, 3);  // the five games at once, rounded up to pairs
    EXPECT_FALSE(o.resume);

    TuneOptions r;
    ASSERT_TRUE(parse_tune_options(words("--engine cmd=e --tc 1+0.01 --resume"), r, error))
        << error;
    EXPECT_TRUE(r.resume);
    EXPECT_EQ(r.state_path, "tune-state.txt");
    EXPECT_EQ(r.pairs, 1);
}

TEST(TuneOptions, RefusedCommandLines) {
    const struct {
        const char *line;
        const char *says;
    } cases[] = {
        {"--params p --nodes 10", "one --engine argument"},
        {"--params p --engine cmd=a --engine cmd=b --nodes 10", "one --engine argument"},
        {"--engine cmd=e --nodes 10", "--params FILE is needed"},
        {"--engine cmd=e --params p", "either --tc"},
        {"--engine cmd=e --params p --nodes 10 --games 4", "--games is the match runner's"},
        {"--engine cmd=e --params p --nodes 10 --sprt", "--sprt is the match runner's"},
        {"--engine cmd=e --resume --params p --nodes 10", "leave out --params"},
        {"--engine cmd=e --resume --iterations 5 --nodes 10", "leave out"},
        {"--engine cmd=e --resume yes --nodes 10", "--resume takes no value"},
        {"--engine cmd=e --params p --nodes 10 --iterations 0", "--iterations: expected"},
        {"--engine cmd=e --params p --nodes 10 --pairs many", "--pairs: expected"},
        {"--engine cmd=e --params --nodes 10", "--params takes one value"},
        {"--engine cmd=e --params p --nodes 10 --bogus", "unknown argument '--bogus'"},
    };
    for (const auto &c : cases) {
        TuneOptions o;
        std::string error;
        EXPECT_FALSE(parse_tune_options(words(c.line), o, error)) << c.line;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.line << ": " << error;
    }
}

TEST(TuneOptions, AnnouncedOptionLines) {
    const struct {
        const char *line;
        bool option;
        const char *name, *type;
        long long min, max;
    } cases[] = {
        {"option name Razoring Margin type spin default 300 min 150 max 600", true,
         "Razoring Margin", "spin", 150, 600},
        {"option name Futility Margin (Quiescence Search) type spin default 50 min 0 max 1000",
         true, "Futility Margin (Quiescence Search)", "spin", 0, 1000},
        {"option  name Tempo type spin max 40 min -20 default 0", true, "Tempo", "spin", -20, 40},
        {"option name Clear Hash type button", true, "Clear Hash", "button", 0, 0},
        {"option name OwnBook type check default true", true, "OwnBook", "check", 0, 0},
        {"id name Vorpelt", false, "", "", 0, 0},
        {"option name type spin", false, "", "", 0, 0},
        {"option name Hash", false, "", "", 0, 0},
        {"info string option name X type spin", false, "", "", 0, 0},
    };
    for (const auto &c : cases) {
        EngineOption o;
        EXPECT_EQ(parse_option_line(c.line, o), c.option) << c.line;
        if (!c.option) continue;
        EXPECT_EQ(o.name, c.name);
        EXPECT_EQ(o.type, c.type);
        EXPECT_EQ(o.min, c.min) << c.line;
        EXPECT_EQ(o.max, c.max) << c.line;
    }
}

TEST(TuneOptions, ParametersMustBeSpinOptionsWithinTheEnginesRanges) {
    const std::vector<EngineOption> announced = {{"Razoring Margin", "spin", 150, 600},
                                                 {"Hash", "spin", 4, 4096},
                                                 {"OwnBook", "check", 0, 0}};
    const struct {
        TuneParam param;
        std::vector<std::pair<std::string, std::string>> fixed;
        const char *problem;  // empty: none
    } cases[] = {
        {{"Razoring Margin", 300, 150, 600, 20, 0.002}, {{"Hash", "16"}}, ""},
        {{"razoring margin", 300, 200, 400, 20, 0.002}, {}, ""},
        {{"Razoring Margins", 300, 150, 600, 20, 0.002}, {}, "the engine has no option"},
        {{"OwnBook", 0, 0, 1, 1, 0.002}, {}, "'OwnBook' is a check option, not a spin"},
        {{"Razoring Margin", 300, 100, 600, 20, 0.002},
         {},
         "reaches outside the engine's [150, 600]"},
        {{"Razoring Margin", 300, 150, 601, 20, 0.002}, {}, "reaches outside"},
        {{"Hash", 16, 4, 64, 4, 0.002}, {{"hash", "16"}}, "'Hash' is tuned and also fixed"},
    };
    for (const auto &c : cases) {
        const std::vector<std::string> problems = tuning_problems({c.param}, announced, c.fixed);
        if (!*c.problem) {
            EXPECT_TRUE(problems.empty()) << c.param.name << ": " << problems[0];
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << c.param.name;
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
}

}  // namespace
