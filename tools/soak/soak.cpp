/*
 * Turns the command line into soak options, derives the settings of a game from the seed and its
 * index, and asks the engines for moves in the ways a chess GUI would. plan_game depends on
 * nothing but its arguments, which is what lets reproduce_command name a single game to play
 * again. A SoakDriver serves one game: ask draws its random numbers, adjusts the clock, picks a
 * way of searching and hands the answer to remember. What remember keeps for a side is the
 * starting point for that side's next pondering. Faults seen by the driver and by the game meet in
 * count_faults.
 */
#include "tools/soak/soak.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <type_traits>

#include "core/notation.h"
#include "movegen/movegen.h"
#include "tools/match/options.h"

namespace {

// Spreads a 64-bit value so that neighbouring inputs, such as the indices of successive games,
// give unrelated seeds. The sums and products are meant to wrap, which is well defined for
// unsigned numbers.
unsigned long long mix(unsigned long long x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// Words made of harmless characters stay as they are; others go in single quotes. A quote inside
// closes the quoting, adds an escaped quote and opens it again, so it's becomes 'it'\''s'. An
// empty word becomes '' and so is not lost from the command.
std::string shell_word(const std::string &word) {
    if (!word.empty() &&
        word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                               "0123456789_-+=.,/:") == std::string::npos)
        return word;
    std::string text = "'";
    for (char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

// "go wtime ..." as "go ponder wtime ...".
std::string ponder_go(const std::string &go) { return "go ponder" + go.substr(2); }

// The score seen while pondering stands until the search says more.
void keep_score(SearchReply &reply, const EngineScore &earlier) {
    if (!reply.score.known) reply.score = earlier;
}

EngineClock::time_point after_ms(EngineClock::time_point from, long long ms) {
    return from + std::chrono::milliseconds(ms);
}

}  // namespace

// "clocks" is replaced only when the whole list parses, so a bad list leaves it as it was.
bool parse_soak_clocks(const std::string &text, std::vector<SoakClock> &clocks) {
    std::vector<SoakClock> parsed;
    // std::getline yields no empty item after a final comma, so "random," would otherwise pass as
    // "random".
    if (!text.empty() && text.back() == ',') return false;
    std::istringstream items(text);
    for (std::string item; std::getline(items, item, ',');) {
        SoakClock clock;
        if (item == "random")
            clock.random = true;
        else if (!parse_time_control(item, clock.tc))
            return false;
        parsed.push_back(clock);
    }
    if (parsed.empty()) return false;
    clocks = parsed;
    return true;
}

std::string soak_clock_text(const SoakClock &clock) {
    return clock.random ? "random" : time_control_tag(clock.tc);
}

// Later flags override earlier ones. Help returns at once, before the checks at the end, so it
// works without an engine. On false, "error" holds the message to show.
bool parse_soak_options(const std::vector<std::string> &args, SoakOptions &o, std::string &error) {
    for (size_t i = 0; i < args.size(); i++) {
        const std::string &flag = args[i];
        if (flag == "--help" || flag == "-h") {
            o.help = true;
            return true;
        }
        // Apart from help every flag takes a value, so a word with nothing after it is an error
        // whichever flag it is.
        if (i + 1 >= args.size()) {
            error = flag.compare(0, 2, "--") == 0 ? flag + " takes a value"
                                                  : "unknown argument '" + flag + "'";
            return false;
        }
        const std::string &value = args[++i];
        // The range is checked on a long long before the cast to the target's own type, so a limit
        // given here must fit in the option it fills.
        auto number = [&](long long low, long long high, auto &target) {
            long long v = 0;
            if (!parse_int_in(value, low, high, v)) {
                error = flag + ": expected a whole number from " + std::to_string(low) + " to " +
                        std::to_string(high) + ", got '" + value + "'";
                return false;
            }
            target = static_cast<std::remove_reference_t<decltype(target)>>(v);
            return true;
        };
        bool ok = true;
        if (flag == "--engine")
            o.engine = value;
        else if (flag == "--openings")
            o.openings_path = value;
        else if (flag == "--games")
            ok = number(1, 100000000, o.games);
        else if (flag == "--game")
            ok = number(1, 100000000, o.only_game);
        else if (flag == "--concurrency")
            ok = number(1, 256, o.concurrency);
        else if (flag == "--seed")
            ok = number(0, 1LL << 62, o.seed);
        else if (flag == "--tc") {
            o.clocks_text = value;
            if (!parse_soak_clocks(value, o.clocks)) {
                error = "--tc: expected BASE+INC or random items, separated by commas, got '" +
                        value + "'";
                ok = false;
            }
        } else if (flag == "--threads")
            ok = number(2, 512, o.max_threads);
        else if (flag == "--hash")
            ok = number(1, 65536, o.hash_mb);
        else if (flag == "--large-hash")
            ok = number(0, 65536, o.large_hash_mb);
        else if (flag == "--large-hash-games")
            ok = number(0, 100, o.large_hash_percent);
        else if (flag == "--fresh-games")
            ok = number(0, 100, o.fresh_percent);
        else if (flag == "--fresh-clock") {
            // "5-30" splits at the first dash into 5 and 30. The second number is parsed with the
            // first as its lower limit, which refuses "30-5". Nothing is stored unless both are
            // good.
            const size_t dash = value.find('-');
            long long low = 0, high = 0;
            ok = dash != std::string::npos && parse_int_in(value.substr(0, dash), 1, 100000, low) &&
                 parse_int_in(value.substr(dash + 1), low, 100000, high);
            if (ok) {
                o.fresh_clock_ms[0] = low;
                o.fresh_clock_ms[1] = high;
            } else {
                error =
                    "--fresh-clock: expected MIN-MAX in ms, 1 <= MIN <= MAX, got '" + value + "'";
            }
        } else if (flag == "--ponder")
            ok = number(0, 100, o.ponder_percent);
        else if (flag == "--infinite")
            ok = number(0, 100, o.infinite_percent);
        else if (flag == "--stops")
            ok = number(0, 100, o.stop_percent);
        else if (flag == "--margin")
            ok = number(0, 1000000, o.margin_ms);
        else if (flag == "--timeout")
            ok = number(100, 10000000, o.timeout_ms);
        else if (flag == "--maxmoves")
            ok = number(1, 100000, o.max_moves);
        else if (flag == "--pgn")
            o.pgn_path = value;
        else if (flag == "--dir")
            o.scratch_dir = value;
        else if (flag == "--report")
            ok = number(1, 100000000, o.report_every);
        else {
            error = "unknown argument '" + flag + "'";
            return false;
        }
        // The branch that failed has already set the message.
        if (!ok) return false;
    }
    // The default list goes through the same parser, but only when no --tc filled the clocks.
    if (o.clocks.empty() && !parse_soak_clocks(o.clocks_text, o.clocks)) {
        error = "bad default clocks";
        return false;
    }
    // SoakDriver::ask cuts one draw from 0 to 99 into these three shares, with plain searches
    // taking what is left, so together they cannot exceed 100.
    if (o.infinite_percent + o.stop_percent + o.ponder_percent > 100) {
        error = "--ponder, --infinite and --stops add up to more than 100";
        return false;
    }
    if (split_command(o.engine).empty()) {
        error = "--engine COMMAND is needed";
        return false;
    }
    return true;
}

// The defaults in brackets are plain text, so a change to an option's default or range has to be
// made here as well.
std::string soak_usage_text() {
    return R"(Usage: vorpelt-soak --engine COMMAND [options]

Plays the engine against itself, one process a side, through its UCI
binary: half the games with 1 thread, half with 4 to --threads threads.
The runner keeps the clocks and checks every move with the engine's own
move generator. Moves are asked for in several ways: plain "go" on the
clock; "go ponder" on the reply the engine foresaw (or another one),
then "ponderhit" when that reply was played, "stop" and a new "go" when
not; "go infinite" and "stop" after a random delay; "stop" during a timed
search. Random clocks give every move fresh clocks of 10 to 200 ms with
any increment, and now and then "go nodes N".

Options:
  --engine COMMAND    the UCI engine, quoted as one word if it takes arguments
                      (make soak: build/vorpelt)
  --games N           games in all (1000)
  --game K            play only game K of the run, with its settings
  --concurrency C     cores to use; a game with T threads takes min(T, C) of them,
                      min(2T, C) when pondering (1)
  --seed S            fixes every game's opening, threads, clock and GUI choices (1)
  --tc LIST           clocks, one picked per game: BASE+INC in seconds or "random",
                      separated by commas (0.2+0.005,0.1+0.01,0.03+0.02,random)
  --threads T         most threads in a many-thread game (8)
  --hash MB           hash table size (16)
  --large-hash MB     the largest table of the large-table games, 0 for none (1024):
                      "Hash" set on the running engines between games to a power of
                      two from 256 MB up to MB, and back to --hash after the game;
                      one such game at a time
  --large-hash-games P  percent of games with a large table (5)
  --fresh-games P     percent of games played by engine processes started for them,
                      with the engine's default table (unless large) and no
                      "ucinewgame"; each side's first "go" has a tiny clock (5)
  --fresh-clock MIN-MAX  that first clock, in ms (5-30)
  --ponder P          percent of moves pondered first (30)
  --infinite P        percent of moves asked with "go infinite", then "stop" (5)
  --stops P           percent of timed searches stopped early (10)
  --margin MS         an answer up to this late is a clock overrun and the game goes on;
                      later, the game is lost on time (50)
  --timeout MS        silence past the clock, or after "stop", that counts as a hang (10000)
  --maxmoves N        moves from the opening before the game is drawn (80); games
                      are adjudicated too: won at 1000 cp for 4 moves, drawn from move 40
                      at +-10 cp for 8 moves
  --openings FILE     EPD or FEN lines (default: tests/data/openings.epd of the source tree)
  --pgn FILE          append every game to FILE (a faulty game's PGN is printed anyway)
  --dir DIR           scratch directory for the engines (default: a new one under /tmp)
  --report N          progress line every N games (100)
  --help              this text

Faults: illegal move, hang (no bestmove, or no answer to uci/isready),
lost on time, crash, clock overrun (an answer past its clock, by at most
the margin), early bestmove (to a ponder or infinite search before
"ponderhit" or "stop"). Each faulty game is printed with its PGN and the
command that plays it again. Exit status 0 without faults, 1 with any,
2 on a bad command line or an engine that cannot be started.
)";
}

// Repeats the user's options without those that choose how many games run or what is reported,
// then adds the one game. "--seed 7 --games 500 --pgn out.pgn" with index 41 becomes "--seed 7
// --game 42". An option that plan_game or SoakDriver reads must not be dropped here, or the replay
// would be a different game.
std::string reproduce_command(const std::string &program, const std::vector<std::string> &args,
                              long long index) {
    std::string command = shell_word(program);
    for (size_t i = 0; i < args.size(); i++) {
        const std::string &a = args[i];
        if ((a == "--games" || a == "--game" || a == "--concurrency" || a == "--pgn" ||
             a == "--report") &&
            i + 1 < args.size()) {
            // Skips the flag's value too.
            i++;
            continue;
        }
        command += " " + shell_word(a);
    }
    return command + " --game " + std::to_string(index + 1);
}

// Uses no state beyond its arguments, so a game gets the same plan whichever worker takes it and
// whether or not the others are played. The order of the draws is part of the result: a new one in
// the middle would change the games that existing seeds stand for.
GamePlan plan_game(const SoakOptions &o, long long index, int opening_count) {
    std::mt19937_64 rng(mix(o.seed * 0x100000001B3ULL + (unsigned long long)index));
    GamePlan plan;
    const int fewest = std::min(4, o.max_threads);
    // Even indices play with one thread, odd ones with fewest to max_threads. A maximum of 8 gives
    // 4 + (0 to 4), while a maximum of 2 lowers fewest to 2 and leaves just that.
    plan.threads =
        index % 2 == 0 ? 1 : fewest + int(rng() % (unsigned long long)(o.max_threads - fewest + 1));
    plan.clock = o.clocks[rng() % o.clocks.size()];
    plan.opening = opening_count > 0 ? int(rng() % (unsigned long long)opening_count) : 0;
    // The driver gets a seed of its own, so the number of moves in a game has no bearing on the
    // plan.
    plan.driver_seed = rng();
    // Drawn last, so that the choices above stay what they were.
    const unsigned long long large = rng() % 100, fresh = rng() % 100, size = rng();
    // Later rules win: the usual size, then 0 (the engine's default) for fresh processes, then a
    // large table, which a fresh game can have too.
    plan.hash_mb = o.hash_mb;
    plan.fresh = fresh < (unsigned long long)o.fresh_percent;
    if (plan.fresh) plan.hash_mb = 0;
    if (o.large_hash_mb > 0 && large < (unsigned long long)o.large_hash_percent) {
        plan.large = true;
        // Counts the powers of two from 256 up to the limit. For 1024 the loop runs twice, giving
        // 3 sizes, and the shift by 0, 1 or 2 gives 256, 512 or 1024 MB. A limit of 1500 also
        // stops at 1024, and one below 256 is itself the single size.
        int sizes = 1;
        for (int mb = 256; mb * 2 <= o.large_hash_mb; mb *= 2) sizes++;
        plan.hash_mb = std::min(256, o.large_hash_mb) << (size % (unsigned long long)sizes);
        if (o.large_hash_mb < 256) plan.hash_mb = o.large_hash_mb;
    }
    return plan;
}

// With 4 threads, pondering and a concurrency of 6 this is min(8, 6) = 6. The cap matters:
// run_worker waits for this many free cores and would never get more than the concurrency.
int game_weight(const GamePlan &plan, int concurrency, bool pondering) {
    return std::max(1, std::min(plan.threads * (pondering ? 2 : 1), concurrency));
}

// Counters are summed and the slowest answer to stop is a maximum. The worst overrun moves
// together with its query, so the text always describes the number beside it.
void add_counts(SoakCounts &t, const SoakCounts &g) {
    t.moves += g.moves;
    t.first_searches += g.first_searches;
    t.ponderhits += g.ponderhits;
    t.ponder_misses += g.ponder_misses;
    t.infinite += g.infinite;
    t.stops += g.stops;
    t.node_moves += g.node_moves;
    t.early += g.early;
    t.worst_stop_ms = std::max(t.worst_stop_ms, g.worst_stop_ms);
    if (g.worst_overrun_ms > t.worst_overrun_ms) {
        t.worst_overrun_ms = g.worst_overrun_ms;
        t.worst_overrun_query = g.worst_overrun_query;
    }
}

const char *soak_fault_name(SoakFault fault) {
    switch (fault) {
        case SoakFault::Illegal:
            return "illegal move";
        case SoakFault::Hang:
            return "hang";
        case SoakFault::TimeLoss:
            return "lost on time";
        case SoakFault::Crash:
            return "crash";
        case SoakFault::Overrun:
            return "clock overrun";
        case SoakFault::Early:
            return "early bestmove";
    }
    return "?";
}

// Adds to the array without clearing it, so the caller passes zeros for a single game. An engine
// that fails to start up counts as a hang. Overruns come from the game's own record, early answers
// from the driver.
void count_faults(const GameRecord &game, const SoakCounts &counts, int (&faults)[SoakFaultKinds]) {
    for (Fault f : game.fault) {
        switch (f) {
            case Fault::Illegal:
                faults[int(SoakFault::Illegal)]++;
                break;
            case Fault::Startup:
            case Fault::Hang:
                faults[int(SoakFault::Hang)]++;
                break;
            case Fault::TimeLoss:
                faults[int(SoakFault::TimeLoss)]++;
                break;
            case Fault::Crash:
                faults[int(SoakFault::Crash)]++;
                break;
            case Fault::None:
                break;
        }
    }
    faults[int(SoakFault::Overrun)] += game.overruns;
    faults[int(SoakFault::Early)] += counts.early;
}

SoakDriver::SoakDriver(const SoakOptions &options, const GamePlan &plan)
    : options_(options), plan_(plan), rng_(plan.driver_seed) {}

// Both ends are included: draw(0, 4) gives five values. An empty or single-value range returns low
// without using the generator, so ranges that depend on options would shift the later draws; ask
// therefore draws from fixed ranges and scales the results.
long long SoakDriver::draw(long long low, long long high) {
    if (high <= low) return low;
    return low + (long long)(rng_() % (unsigned long long)(high - low + 1));
}

// Finds the move for the side to move and may rewrite q.clock, since the answer is measured
// against the clock that was sent. The order matters: the draws come first, then a fresh process's
// tiny clock, its restoring on the side's next move, the random clocks and last the lower bound of
// 1 ms.
SearchReply SoakDriver::ask(Engine &e, MoveQuery &q) {
    const Color us = q.board.pos.side_to_move;
    counts_.moves++;
    // Every move draws the same numbers whatever is done with them, so a
    // game asks the same way each time it is played.
    const long long how = draw(0, 99), quick = draw(0, 4), delay_draw = draw(0, 1 << 20);
    const long long guess_draw = draw(0, 1 << 20), miss = draw(0, 9);
    // The elements of a braced list are evaluated from left to right, so these draws come in a
    // fixed order. As function arguments they would not.
    const long long clock_draws[3] = {draw(0, 1 << 20), draw(0, 1 << 20), draw(0, 4)};
    const long long nodes_draw = draw(0, 99);

    // A fresh process's first search: a plain "go" on a tiny clock.
    if (plan_.fresh && !asked_[us]) {
        asked_[us] = true;
        // Keeps the side's real clock while the tiny one is in use, to be put back at its next
        // move.
        restore_ms_[us] = q.clock.remaining_ms[us];
        const long long low = options_.fresh_clock_ms[0], high = options_.fresh_clock_ms[1];
        // For 5-30 this is 5 + (0 to 25). The draw is wide compared with the range, so the
        // remainder is close to even.
        q.clock.remaining_ms[us] = low + delay_draw % (high - low + 1);
        counts_.first_searches++;
        SearchReply reply = plain(e, q, reply_wait_ms(q.settings, q.clock, us));
        remember(q, reply, "fresh process, first go");
        return reply;
    }
    if (restore_ms_[us] > 0) {
        q.clock.remaining_ms[us] = restore_ms_[us];
        restore_ms_[us] = 0;
    }

    // Overrides the game's clocks for this move. The exponent runs from 0 to 1: a draw of 0 gives
    // 10 ms, the middle one 10 * sqrt(20), about 45 ms, and the top one 200 ms.
    if (plan_.clock.random) {
        // Log-uniform 10 to 200 ms on both clocks, any of a few increments.
        for (int side = 0; side < 2; side++)
            q.clock.remaining_ms[side] =
                std::llround(10 * std::pow(20.0, double(clock_draws[side]) / (1 << 20)));
        static const long long Increments[5] = {0, 10, 50, 200, 1000};
        q.clock.increment_ms = Increments[clock_draws[2]];
        // About 15 in 100 of these moves are limited by nodes instead, from 1 to 20000.
        if (nodes_draw < 15) {
            counts_.node_moves++;
            const long long nodes = 1 + delay_draw % 20000;
            SearchReply reply = run_search(e, q.position, "go nodes " + std::to_string(nodes),
                                           q.settings.timeout_ms);
            // No clock was sent, so the time taken must not be judged as an overrun.
            reply.clocked = false;
            remember(q, reply, "nodes");
            return reply;
        }
    }

    // A clock let below zero by the margin is sent as 1 ms; the answer is
    // judged against what the engine was told.
    for (long long &ms : q.clock.remaining_ms) ms = std::max(1LL, ms);
    const long long remaining = q.clock.remaining_ms[us];
    const long long wait_ms = reply_wait_ms(q.settings, q.clock, us);
    // About what the engine spends on a move: the scale of the delays.
    const long long typical =
        std::max(1LL, std::min(remaining / 30 + q.clock.increment_ms, remaining / 2));
    // One delay in five is next to nothing: commands that race the
    // search's start.
    auto delay = [&](long long longest) {
        // A quick draw of 0 gives 0 to 2 ms, the others 0 to longest. With 3000 ms left and a 20
        // ms increment, typical is min(100 + 20, 1500), so those delays run up to 120 ms.
        return quick == 0 ? delay_draw % 3 : delay_draw % (longest + 1);
    };

    SearchReply reply;
    // The limits are running sums. With shares of 5, 10 and 30, draws 0 to 4 search infinitely, 5
    // to 14 are stopped, 15 to 44 ponder and 45 to 99 use a plain "go".
    const int infinite_below = options_.infinite_percent;
    const int stop_below = infinite_below + options_.stop_percent;
    const int ponder_below = stop_below + options_.ponder_percent;
    Move guess = MoveNone;
    // The position after this side's previous move. It is not valid before the first answer or
    // after one that was no legal move, and then the move is not pondered.
    const AfterMove &before = after_[us];
    if (how >= stop_below && how < ponder_below && before.valid) {
        // The reply the engine foresaw, or now and then another one.
        MoveListEntry list[MaxMoves];
        const int n = collect_legal_moves(before.board.pos, list);
        // A draw of 0, one in ten, ignores the engine's own expectation. A reply that is missing
        // or not legal here ends the same way, with any legal move as the guess.
        guess = miss ? find_legal_move(before.board.pos, before.ponder) : MoveNone;
        if (guess == MoveNone && n > 0) guess = list[guess_draw % n].move;
        if (guess != MoveNone) {
            GameBoard board = before.board;
            play_move(board, guess);
            // Pondering on a finished game is nothing a GUI does.
            if (rules_end(board) != RulesEnd::None) guess = MoveNone;
        }
    }

    const char *way = "go";
    if (how < infinite_below) {
        reply = infinite(e, q, delay(100));
        way = "go infinite, stop";
    } else if (how < stop_below) {
        reply = stopped(e, q, delay(typical), wait_ms);
        way = "go, stop";
    } else if (guess != MoveNone) {
        // A hit is decided by comparing the command texts, so remember has to spell positions
        // exactly as the game does; a different spacing would turn every hit into a miss.
        const bool hit = before.position + " " + move_to_uci(guess) == q.position;
        reply = pondered(e, q, guess, delay(typical), hit, wait_ms);
        way = hit ? "go ponder, ponderhit" : "go ponder, stop, go";
    } else {
        // Also taken when the draw chose pondering but no usable guess was found.
        reply = plain(e, q, wait_ms);
    }
    // The ways out above do the same, because the next pondering of this side needs what is stored
    // here.
    remember(q, reply, way);
    return reply;
}

SearchReply SoakDriver::plain(Engine &e, MoveQuery &q, long long wait_ms) {
    return run_search(e, q.position, go_command(q.clock, q.settings.tc), int(wait_ms));
}

// Sends "stop" and waits until the later of two times: wait_ms after "since", or the timeout after
// the stop. With wait_ms 0 the timeout alone counts, and a stop sent early in a long clock never
// shortens what the clock allows.
SearchReply SoakDriver::stop_and_wait(Engine &e, EngineClock::time_point since, long long wait_ms) {
    if (!send_command(e, "stop")) return {};
    const EngineClock::time_point stop_sent = EngineClock::now();
    SearchReply reply = await_bestmove(
        e, since, std::max(after_ms(since, wait_ms), after_ms(stop_sent, options_.timeout_ms)));
    const long long answer_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(EngineClock::now() - stop_sent)
            .count();
    // A hang or crash is a fault of its own and does not enter the slowest answer.
    if (reply.status == ReplyStatus::Ok)
        counts_.worst_stop_ms = std::max(counts_.worst_stop_ms, answer_ms);
    return reply;
}

// Running into the timeout is the expected course here, as an infinite search may not answer
// before "stop". An answer within the delay is counted as early but still played.
SearchReply SoakDriver::infinite(Engine &e, MoveQuery &q, long long delay_ms) {
    counts_.infinite++;
    if (!send_command(e, q.position) || !send_command(e, "go infinite")) return {};
    const EngineClock::time_point sent = EngineClock::now();
    SearchReply reply = await_bestmove(e, sent, after_ms(sent, delay_ms));
    if (reply.status == ReplyStatus::Ok) {
        counts_.early++;
    } else if (reply.status == ReplyStatus::Timeout) {
        // stop_and_wait returns a new reply, so the score read before the stop is saved and filled
        // in if the last lines bring none.
        const EngineScore seen = reply.score;
        reply = stop_and_wait(e, sent, 0);
        keep_score(reply, seen);
    }
    reply.clocked = false;
    return reply;
}

// Unlike an infinite search, this one runs on the clock and may finish by itself. That is no
// fault, and the stop is then neither sent nor counted.
SearchReply SoakDriver::stopped(Engine &e, MoveQuery &q, long long delay_ms, long long wait_ms) {
    if (!send_command(e, q.position) || !send_command(e, go_command(q.clock, q.settings.tc)))
        return {};
    const EngineClock::time_point sent = EngineClock::now();
    SearchReply reply = await_bestmove(e, sent, after_ms(sent, delay_ms));
    if (reply.status != ReplyStatus::Timeout) return reply;  // answered before the stop
    counts_.stops++;
    const EngineScore seen = reply.score;
    // The start of the search is passed on, not the time of the stop, so the clock's allowance
    // still runs from the "go".
    reply = stop_and_wait(e, sent, wait_ms);
    keep_score(reply, seen);
    return reply;
}

// Lets the engine ponder on the guessed reply for a while. If the guess was played, "ponderhit"
// turns that search into the real one; if not, it is stopped, its answer checked and dropped, and
// the real position is searched.
SearchReply SoakDriver::pondered(Engine &e, MoveQuery &q, Move guess, long long delay_ms, bool hit,
                                 long long wait_ms) {
    const AfterMove &before = after_[q.board.pos.side_to_move];
    // The position being pondered, with this side to move again. On a miss the answer belongs to
    // it and not to q.board, so its legality is tested here.
    GameBoard ponder_board = before.board;
    play_move(ponder_board, guess);
    const std::string go = go_command(q.clock, q.settings.tc);
    if (!send_command(e, before.position + " " + move_to_uci(guess)) ||
        !send_command(e, ponder_go(go)))
        return {};
    const EngineClock::time_point sent = EngineClock::now();
    SearchReply reply = await_bestmove(e, sent, after_ms(sent, delay_ms));
    if (reply.status == ReplyStatus::Ok) {
        // It gave up pondering on its own: ask again as if nothing happened.
        counts_.early++;
        return plain(e, q, wait_ms);
    }
    if (reply.status != ReplyStatus::Timeout) return reply;
    const EngineScore seen = reply.score;
    // The clock starts at "ponderhit", so the time spent pondering is not charged to the engine.
    if (hit) {
        counts_.ponderhits++;
        if (!send_command(e, "ponderhit")) return {};
        const EngineClock::time_point hit_sent = EngineClock::now();
        reply = await_bestmove(e, hit_sent, after_ms(hit_sent, wait_ms));
        keep_score(reply, seen);
        return reply;
    }
    counts_.ponder_misses++;
    // The answer to this stop has to be read even though its move is not played, or it would be
    // taken for the answer to the next "go".
    reply = stop_and_wait(e, sent, 0);
    if (reply.status != ReplyStatus::Ok) return reply;
    if (find_legal_move(ponder_board.pos, reply.move) == MoveNone) {
        // Seen by the game as an illegal move, with where it was played.
        reply.move = reply.move + " (pondering on " + move_to_uci(guess) + ")";
        // The added words keep the text from matching a legal move, as in "e2e5 (pondering on
        // e7e5)".
        return reply;
    }
    return plain(e, q, wait_ms);
}

// Records the worst overrun and prepares this side's next pondering. It must run while q still
// holds the clock that was sent.
void SoakDriver::remember(const MoveQuery &q, const SearchReply &reply, const char *way) {
    const Color us = q.board.pos.side_to_move;
    if (reply.clocked && reply.status == ReplyStatus::Ok) {
        // 210 ms spent on a clock of 200 gives 10; a negative value is time left. Those are kept
        // too, so the report can show how close the engine came.
        const long long over = reply.spent_ms - q.clock.remaining_ms[us];
        if (over > counts_.worst_overrun_ms) {
            counts_.worst_overrun_ms = over;
            counts_.worst_overrun_query = q.position + "; " + go_command(q.clock, q.settings.tc) +
                                          " (" + way + "): " + std::to_string(reply.spent_ms) +
                                          " ms";
        }
    }
    AfterMove &after = after_[us];
    const Move m =
        reply.status == ReplyStatus::Ok ? find_legal_move(q.board.pos, reply.move) : MoveNone;
    // After a failed or illegal answer there is no position to ponder from, and the fields below
    // keep old values that must not be read.
    after.valid = m != MoveNone;
    if (!after.valid) return;
    // The first move of a game also brings the word "moves": "position ..." becomes "position ...
    // moves e2e4", and later moves are simply added at the end.
    after.position = q.position + (q.position.find(" moves") == std::string::npos ? " moves" : "") +
                     " " + move_to_uci(m);
    after.board = q.board;
    play_move(after.board, m);
    // Kept as the engine sent it. Its legality is checked in ask, when it is about to be used.
    after.ponder = reply.ponder;
}
