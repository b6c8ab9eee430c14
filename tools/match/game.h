// One game between two engine processes: the runner keeps the board and
// the clocks, checks every move against the legal moves and ends the game
// by the rules, by adjudication or by an engine's fault.
#pragma once

#include <atomic>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "tools/match/adjudication.h"
#include "tools/match/clock.h"
#include "tools/match/engine.h"
#include "tools/match/rules.h"

// What an engine did wrong; each loses the game.
enum class Fault { None, Startup, Illegal, Hang, TimeLoss, Crash };
constexpr int FaultKinds = 6;
const char *fault_name(Fault fault);

struct MoveQuery;

struct GameSettings {
    TimeControl tc;
    long long time_margin_ms = 0;
    // How long an engine may stay silent: for "uciok" and "readyok",
    // per move under a node limit, past its clock otherwise.
    int timeout_ms = 10000;
    // The wait for "readyok" when it is longer: an engine may have a large
    // table to make first.
    int ready_timeout_ms = 0;
    // False: an engine started for this game gets no "ucinewgame" before
    // it (one already running still does), as from a GUI that sends none.
    bool new_game_to_started_engine = true;
    AdjudicationRules adjudication;
    int max_moves = 400;  // from the opening; then an adjudicated draw
    // Plays the GUI's part for one move; empty: "position", then the
    // clock's "go", then the wait for "bestmove".
    std::function<SearchReply(Engine &, MoveQuery &)> ask;
};

struct MoveQuery {
    const std::string &position;  // "position fen ..." with the moves so far
    const GameBoard &board;
    // The answer is charged to this clock, which the asker may set first.
    GameClock &clock;
    const GameSettings &settings;
};

// How long to wait for the mover's "bestmove" at this clock.
long long reply_wait_ms(const GameSettings &settings, const GameClock &clock, Color side);

enum class Outcome { WhiteWins, BlackWins, Draw, None };

struct GameRecord {
    Outcome outcome = Outcome::None;
    std::string reason;                           // how it ended, for people
    std::string termination;                      // the PGN Termination tag
    Fault fault[2] = {Fault::None, Fault::None};  // by colour
    std::vector<Move> moves;
    bool abandoned = false;  // cancelled part-way: it does not count
    // Clocked answers that came after the mover's clock ran out but within
    // the margin (the game goes on), and the latest of all answers
    // against the clock (negative: that much was left).
    int overruns = 0;
    long long worst_overrun_ms = LLONG_MIN;
};

// An engine seat: the process (started here when it is not running, and
// killed after a fault so that the next game starts it afresh), how to
// start it and where it runs.
struct Player {
    Engine *engine;
    const EngineConfig *config;
    std::string dir;
};

GameRecord play_game(const Player &white, const Player &black, const GameBoard &start,
                     const std::string &start_fen, const GameSettings &settings);

// "1-0", "0-1", "1/2-1/2" or "*".
const char *result_text(Outcome outcome);
