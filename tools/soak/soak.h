// The soak: the engine against itself through its UCI binary, many fast
// games, with the GUI habits that are easy to get wrong on the engine's
// side: pondering that is hit or stopped, infinite searches stopped
// after a while, stops in the middle of a timed search, tiny clocks.
// The games themselves are the match runner's (tools/match/game.h); what
// is here picks each game's settings and plays the GUI for each move.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "tools/match/game.h"

// A game's clock: a time control, or fresh random clocks for every move
// (from 10 ms up, with any increment, a node limit now and
// then), for which the clocks need not add up from move to move.
struct SoakClock {
    TimeControl tc;
    bool random = false;
};

// "BASE+INC" items (seconds) or "random", separated by commas.
bool parse_soak_clocks(const std::string &text, std::vector<SoakClock> &clocks);
std::string soak_clock_text(const SoakClock &clock);

struct SoakOptions {
    std::string engine;         // the UCI engine's command, split into words as by split_command
    std::string openings_path;  // empty: the repository's set
    long long games = 1000;
    long long only_game = 0;  // when positive: just this game (1-based), as in the full run
    int concurrency = 1;      // cores for the games; a many-thread game takes several
    unsigned long long seed = 1;
    std::string clocks_text = "0.2+0.005,0.1+0.01,0.03+0.02,random";
    std::vector<SoakClock> clocks;
    int max_threads = 8;  // every second game: 4 to this many threads (1 in the others)
    int hash_mb = 16;
    // Games with a large table: "Hash" set between games on the running
    // engines to a power of two from 256 MB up to large_hash_mb (0: no
    // such games), and back to hash_mb after the game; one at a time, so
    // that the memory stays bounded.
    int large_hash_mb = 1024;
    int large_hash_percent = 5;
    // Games played by engine processes started for them, with the
    // engine's default table and no "ucinewgame" before the game; each
    // side's first "go" has a clock of fresh_clock_ms[0] to [1] ms.
    int fresh_percent = 5;
    long long fresh_clock_ms[2] = {5, 30};
    // Out of 100 moves: pondering (hit when the engine foresaw the reply,
    // else stopped), "go infinite" stopped after a while, a timed search
    // stopped early.
    int ponder_percent = 30;
    int infinite_percent = 5;
    int stop_percent = 10;
    long long margin_ms = 50;  // past the clock by up to this: an overrun, the game goes on
    int timeout_ms = 10000;    // silence past the clock (or after "stop") that is a hang
    int max_moves = 80;
    std::string pgn_path;     // every game, appended
    std::string scratch_dir;  // empty: a new directory under /tmp
    int report_every = 100;
    bool help = false;
};

bool parse_soak_options(const std::vector<std::string> &args, SoakOptions &options,
                        std::string &error);
std::string soak_usage_text();

// The command line that plays game index (0-based) alone: args without
// the flags that pick games or outputs, with "--game N" added.
std::string reproduce_command(const std::string &program, const std::vector<std::string> &args,
                              long long index);

struct GamePlan {
    int threads = 1;
    SoakClock clock;
    int opening = 0;
    unsigned long long driver_seed = 0;
    int hash_mb = 16;    // 0: the engine's default (a fresh game without a large table)
    bool large = false;  // a large table
    bool fresh = false;  // new engine processes
};

// A game's settings depend on the seed and its index alone, so that one
// game can be played again by itself.
GamePlan plan_game(const SoakOptions &options, long long index, int opening_count);

// Cores a game keeps busy while it runs: one search at a time, or both
// sides' at once when the waiting side ponders. More threads than cores
// would make the clocks measure the machine, not the engine.
int game_weight(const GamePlan &plan, int concurrency, bool pondering);

struct SoakCounts {
    long long moves = 0;
    long long first_searches = 0;  // fresh processes' first "go", on a tiny clock
    long long ponderhits = 0, ponder_misses = 0, infinite = 0, stops = 0, node_moves = 0;
    int early = 0;                // "bestmove" to a ponder or infinite search before it was ended
    long long worst_stop_ms = 0;  // from "stop" to "bestmove"
    // The latest clocked answer against its clock, and how it was asked:
    // the position, the go command and the way.
    long long worst_overrun_ms = LLONG_MIN;
    std::string worst_overrun_query;
};

void add_counts(SoakCounts &total, const SoakCounts &game);

// What the soak counts, by kind.
enum class SoakFault { Illegal, Hang, TimeLoss, Crash, Overrun, Early };
constexpr int SoakFaultKinds = 6;
const char *soak_fault_name(SoakFault fault);
// Of one game: at most one of the kinds that end a game, overruns and
// early answers as often as they happened.
void count_faults(const GameRecord &game, const SoakCounts &counts, int (&faults)[SoakFaultKinds]);

// The GUI side of one game: each move is asked for in one of the ways
// above, every answer that belongs to some position checked in it.
class SoakDriver {
public:
    SoakDriver(const SoakOptions &options, const GamePlan &plan);
    SearchReply ask(Engine &engine, MoveQuery &query);
    const SoakCounts &counts() const { return counts_; }

private:
    // Where the game stood after a side's last move, and the reply it
    // expected: what it ponders on at its next turn.
    struct AfterMove {
        bool valid = false;
        std::string position;
        GameBoard board;
        std::string ponder;
    };

    SearchReply plain(Engine &e, MoveQuery &q, long long wait_ms);
    SearchReply infinite(Engine &e, MoveQuery &q, long long delay_ms);
    SearchReply stopped(Engine &e, MoveQuery &q, long long delay_ms, long long wait_ms);
    SearchReply pondered(Engine &e, MoveQuery &q, Move guess, long long delay_ms, bool hit,
                         long long wait_ms);
    SearchReply stop_and_wait(Engine &e, EngineClock::time_point since, long long wait_ms);
    void remember(const MoveQuery &q, const SearchReply &reply, const char *way);
    long long draw(long long low, long long high);  // uniform, both ends included

    const SoakOptions &options_;
    GamePlan plan_;
    std::mt19937_64 rng_;
    AfterMove after_[2];
    // A fresh game: whether the side has been asked yet, and the clock to
    // give it back after its tiny first one (the clocks need not add up).
    bool asked_[2] = {false, false};
    long long restore_ms_[2] = {0, 0};
    SoakCounts counts_;
};
