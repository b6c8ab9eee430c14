// The runner's command line.
#pragma once

#include <string>
#include <vector>

#include "tools/match/engine.h"
#include "tools/match/game.h"
#include "tools/match/stats.h"

struct MatchOptions {
    std::vector<EngineConfig> engines;  // exactly two
    std::string openings_path;          // empty: the repository's set
    int games = 0;                      // 0: one pass through the openings, or no limit with SPRT
    int concurrency = 1;
    GameSettings game;
    SprtSettings sprt;
    std::string pgn_path;
    long long seed = 0;       // 0: openings in file order
    std::string scratch_dir;  // empty: a new directory under /tmp
    int report_every = 10;    // games between score lines
    std::string event = "Vorpelt match";
    bool help = false;
};

// False, with the reason in error, for a command line that cannot run.
bool parse_match_options(const std::vector<std::string> &args, MatchOptions &options,
                         std::string &error);
std::string usage_text();

// A decimal integer in [low, high], nothing else on the text.
bool parse_int_in(const std::string &text, long long low, long long high, long long &value);
