// vorpelt-tune's command line and its checks of the engine: the tuned
// parameters must be spin options the engine offers, over ranges it
// accepts, or the whole run would tune nothing.
#pragma once

#include <string>
#include <vector>

#include "tools/match/options.h"
#include "tools/tune/params.h"

struct TuneOptions {
    // The match runner's settings: the engine twice (theta+ and theta-,
    // fixed options on both), clock or nodes, openings, concurrency, seed,
    // adjudication, scratch directory.
    MatchOptions match;
    std::string params_path;
    std::string state_path = "tune-state.txt";
    std::string output_path;  // empty: the final values are only printed
    bool resume = false;
    long long iterations = 100;
    int pairs = 0;  // per iteration; 0 until parsed: half the concurrency, rounded up
    bool help = false;
};

// False, with the reason in error, for a command line that cannot run.
bool parse_tune_options(const std::vector<std::string> &args, TuneOptions &options,
                        std::string &error);
std::string tune_usage_text();

// One "option name N type T ..." line of an engine's answer to "uci".
struct EngineOption {
    std::string name;
    std::string type;
    long long min = 0, max = 0;  // for spin options
};
bool parse_option_line(const std::string &line, EngineOption &option);

// What stands in the way of tuning these parameters with these options
// announced and these fixed options sent; empty when nothing does.
std::vector<std::string> tuning_problems(
    const std::vector<TuneParam> &params, const std::vector<EngineOption> &announced,
    const std::vector<std::pair<std::string, std::string>> &fixed);
