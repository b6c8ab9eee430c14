// One UCI engine run as a child process behind two pipes. Every wait has
// a deadline and can be cancelled, so an engine that hangs, floods its
// output with junk or dies costs at most a timeout, never the runner.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

// How the runner talks to an engine: UCI, or the xboard/CECP protocol
// (tools/match/xboard.h) behind the same calls.
enum class Protocol { Uci, Xboard };

struct EngineConfig {
    std::string name;
    Protocol protocol = Protocol::Uci;
    std::string command;            // as typed; split into words by split_command
    std::vector<std::string> argv;  // the command's words
    std::vector<std::pair<std::string, std::string>> options;  // setoption name/value
};

// What an xboard engine told us and what it has been sent this game.
struct XboardState {
    bool setboard = false, usermove = false, ping = false, san = false;
    int ping_count = 0;
    bool in_game = false;            // set up with level and position
    std::string fen;                 // the position the game was set up from
    std::vector<std::string> moves;  // moves on the engine's board since then
};

struct Engine {
    Protocol protocol = Protocol::Uci;
    XboardState xboard;
    pid_t pid = -1;
    int input_fd = -1;                          // the engine's standard input
    int output_fd = -1;                         // its standard output
    std::string pending;                        // output read but not yet handed out as lines
    const std::atomic<bool> *cancel = nullptr;  // set: waits give up early
};

// Scores far beyond any material count stand for mates, so that a mate
// passes every centipawn threshold.
constexpr int MateScoreCp = 100000;

// An engine's own view of the position, from the side to move.
struct EngineScore {
    bool known = false;
    int cp = 0;
};

enum class ReplyStatus { Ok, Timeout, Closed, Cancelled };

struct SearchReply {
    ReplyStatus status = ReplyStatus::Closed;
    std::string move;        // the word after "bestmove"
    std::string ponder;      // the word after "ponder" on that line, if any
    EngineScore score;       // from the last "info ... score" line of this search
    long long spent_ms = 0;  // from sending "go" to reading "bestmove"
    // False for an answer to a search without a clock (infinite, nodes):
    // nothing is charged for it.
    bool clocked = true;
};

using EngineClock = std::chrono::steady_clock;

// Words of a command line: blanks separate them, single or double quotes
// group them. Empty when the text holds no word or an unclosed quote.
std::vector<std::string> split_command(const std::string &text);

// "score cp N" or "score mate N" of an info line; unknown otherwise.
EngineScore parse_info_score(const std::string &line);

// Starts argv in working_dir (created if missing) with standard error
// appended to working_dir/stderr.txt. False, with a reason in error, only
// when the program could not be run at all (not found, not executable).
bool start_engine(Engine &engine, const std::vector<std::string> &argv,
                  const std::string &working_dir, std::string &error);
bool engine_running(const Engine &engine);

// "uci" .. "uciok", the options, "isready" .. "readyok" (xboard: the
// handshake of tools/match/xboard.h).
bool initialise_engine(Engine &engine, const EngineConfig &config, int timeout_ms);
// "ucinewgame" .. "readyok".
bool start_new_game(Engine &engine, int timeout_ms);
// Sends position and go, then waits up to timeout_ms for "bestmove".
SearchReply run_search(Engine &engine, const std::string &position, const std::string &go,
                       int timeout_ms);
// The game is over: an xboard engine hears the result; a UCI one nothing.
void end_game(Engine &engine, const std::string &result, const std::string &reason);

// One line of the engine's output (without its line end) by the deadline.
ReplyStatus read_engine_line(Engine &engine, std::string &line, EngineClock::time_point deadline);

// One line to the engine; false once it no longer reads.
bool send_command(Engine &engine, const std::string &line);
// Reads until "bestmove" or the deadline (status Timeout, the search may
// still run); spent_ms counts from since.
SearchReply await_bestmove(Engine &engine, EngineClock::time_point since,
                           EngineClock::time_point deadline);

// "quit", a short wait, then SIGKILL if needed; the engine is reaped.
void stop_engine(Engine &engine);
// SIGKILL at once, for an engine that no longer answers.
void kill_engine(Engine &engine);
