// vorpelt-soak: many fast games of the engine against itself through
// its UCI binary, counting every fault (see soak_usage_text in soak.cpp).
#include <signal.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/match/openings.h"
#include "tools/match/pgn.h"
#include "tools/match/startup.h"
#include "tools/soak/soak.h"

#ifndef VORPELT_SOAK_OPENINGS
#error "VORPELT_SOAK_OPENINGS must name the default opening file"
#endif

namespace {

// Set by the signal handler and read by the workers; each engine also gets its address as its
// cancel flag.
std::atomic<bool> stop_requested{false};

void on_signal(int) { stop_requested.store(true); }

// State shared by the workers. The members above the lock are filled in by main before the threads
// start and stay unchanged while they run, so they are read without it.
struct Soak {
    const SoakOptions *options = nullptr;
    const std::vector<Opening> *openings = nullptr;
    std::string program;
    std::vector<std::string> args;
    std::string scratch_dir;
    // Half open: "--game 7" gives first 6 and end 7.
    long long first = 0, end = 0;  // game indices to play

    std::mutex lock;  // guards everything below and the output
    std::condition_variable cores_freed;
    // The next index to hand out. It can run ahead of next_start, since a worker takes its game
    // first and then waits for cores.
    long long next_game = 0;
    long long next_start = 0;  // games start in order, so a big one is not passed by for ever
    int free_cores = 0;
    long long played = 0, by_threads[2] = {0, 0}, large = 0, fresh = 0;
    bool large_running = false;  // a game with a large table is on
    SoakCounts counts;
    int faults[SoakFaultKinds] = {};
    // LLONG_MIN means that no clocked answer has been recorded, which overrun_text prints as
    // "none". An index of -1 likewise stands for no game.
    long long worst_overrun_ms = LLONG_MIN, worst_overrun_game = -1;
    FILE *pgn = nullptr;
};

// Openings are shown counted from 1. A hash of 0 means the engine's default table and is left out.
std::string plan_text(const GamePlan &plan) {
    return "threads " + std::to_string(plan.threads) + ", clock " + soak_clock_text(plan.clock) +
           ", opening " + std::to_string(plan.opening + 1) +
           (plan.hash_mb ? ", hash " + std::to_string(plan.hash_mb) : std::string()) +
           (plan.fresh ? ", fresh processes" : "");
}

// Zero or less means that even the slowest answer kept to its clock: -120 says the closest one
// still had 120 ms in hand.
std::string overrun_text(long long ms) {
    if (ms == LLONG_MIN) return "none (no clocked answer)";
    return std::to_string(ms) + " ms" + (ms <= 0 ? " (every answer inside its clock)" : "");
}

int total_faults(const int (&faults)[SoakFaultKinds]) {
    int n = 0;
    for (int f : faults) n += f;
    return n;
}

// The progress line in record cuts the first eight characters, "Faults: ", off this text, so the
// two have to change together.
std::string fault_line(const int (&faults)[SoakFaultKinds]) {
    std::string line = "Faults:";
    for (int f = 0; f < SoakFaultKinds; f++)
        line += std::string(f ? "," : "") + " " + soak_fault_name(SoakFault(f)) + " " +
                std::to_string(faults[f]);
    return line;
}

// Adds a finished game to the totals and prints it if it had faults or was asked for by number.
// The lock is held to the end, so the output of two workers does not mix and the totals printed
// belong together.
void record(Soak &s, long long index, const GamePlan &plan, const GameRecord &game,
            const SoakCounts &counts) {
    std::lock_guard<std::mutex> hold(s.lock);
    // An abandoned game leaves no trace in the counts, the PGN file or the output.
    if (game.abandoned) return;
    s.played++;
    // The comparison serves as the index: 0 for one thread, 1 for more.
    s.by_threads[plan.threads > 1]++;
    s.large += plan.large;
    s.fresh += plan.fresh;
    add_counts(s.counts, counts);
    // This game's faults are counted apart from the totals, because they also decide whether the
    // game is printed.
    int faults[SoakFaultKinds] = {};
    count_faults(game, counts, faults);
    for (int f = 0; f < SoakFaultKinds; f++) s.faults[f] += faults[f];
    // Only a larger overrun replaces the record, so on a tie the game recorded first keeps its
    // place.
    if (game.worst_overrun_ms > s.worst_overrun_ms) {
        s.worst_overrun_ms = game.worst_overrun_ms;
        s.worst_overrun_game = index;
    }

    const Opening &opening = (*s.openings)[size_t(plan.opening)];
    PgnGame pgn{"Vorpelt soak",
                "?",
                "????.??.??",
                std::to_string(index + 1),
                "white",
                "black",
                result_text(game.outcome),
                soak_clock_text(plan.clock),
                game.termination,
                game.reason + "; " + plan_text(plan),
                opening.board,
                game.moves};
    const std::string text = pgn_text(pgn);
    if (s.pgn) {
        std::fputs(text.c_str(), s.pgn);
        // Flushed after each game, so finished games are in the file even if the run is cut short.
        std::fflush(s.pgn);
    }
    if (total_faults(faults) || s.options->only_game) {
        print("Game " + std::to_string(index + 1) + " (" + plan_text(plan) +
              "): " + result_text(game.outcome) + " {" + game.reason + "}");
        if (total_faults(faults)) {
            print("  " + fault_line(faults) + "; worst clock overrun " +
                  overrun_text(game.worst_overrun_ms));
            if (game.worst_overrun_ms > 0) print("  at " + counts.worst_overrun_query);
            print("  again: " + reproduce_command(s.program, s.args, index));
        }
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
    }
    // No progress line after the last game, as the summary follows at once.
    if (s.played % s.options->report_every == 0 && s.played < s.end - s.first)
        print("Played " + std::to_string(s.played) + ": " + fault_line(s.faults).substr(8) +
              "; worst clock overrun " + overrun_text(s.worst_overrun_ms));
}

// Plays games until none are left or a stop is asked for. The two engines live as long as the
// worker and pass from game to game, so their thread count and table size have to be brought in
// line with each new plan.
void run_worker(Soak &s, int worker) {
    const SoakOptions &o = *s.options;
    Engine engines[2];
    EngineConfig configs[2];
    Player players[2];
    for (int c = 0; c < 2; c++) {
        engines[c].cancel = &stop_requested;
        configs[c].name = c == 0 ? "white" : "black";
        configs[c].command = o.engine;
        configs[c].argv = split_command(o.engine);
        players[c] = {
            &engines[c], &configs[c],
            s.scratch_dir + "/worker-" + std::to_string(worker + 1) + "/" + configs[c].name};
    }
    // 0 matches no plan. Engines that are not yet running take their thread count from configs
    // instead.
    int last_threads = 0;
    int engine_hash[2] = {0, 0};  // "Hash" of each running engine; 0: its default
    for (;;) {
        long long index;
        GamePlan plan;
        int weight;
        {
            // Taking an index, planning it and reserving its cores happen under one lock, which
            // wait gives up while it sleeps.
            std::unique_lock<std::mutex> hold(s.lock);
            if (stop_requested.load() || s.next_game >= s.end) break;
            index = s.next_game++;
            plan = plan_game(o, index, int(s.openings->size()));
            weight = game_weight(plan, o.concurrency, o.ponder_percent > 0);
            // A game starts when it is its turn, enough cores are free and no second large table
            // would result. With 4 cores and a one-thread game running, a game of weight 4 waits,
            // and those behind it wait too. game_weight never exceeds the concurrency, so the wait
            // can be met. The signal handler does not notify, so sleeping workers see a stop when
            // another worker next wakes them.
            s.cores_freed.wait(hold, [&] {
                return stop_requested.load() || (s.next_start == index && s.free_cores >= weight &&
                                                 !(plan.large && s.large_running));
            });
            // Passes the turn on. All sleepers have to be woken, because just the one holding the
            // next index can go ahead.
            s.next_start++;
            s.free_cores -= weight;
            if (plan.large) s.large_running = true;
            s.cores_freed.notify_all();
            // Woken by a stop, not by its turn: what was reserved a moment ago is given back
            // before leaving.
            if (stop_requested.load()) {
                s.free_cores += weight;
                if (plan.large) s.large_running = false;
                break;
            }
        }
        for (int c = 0; c < 2; c++) {
            // New processes for a fresh game, started by the game itself.
            if (plan.fresh && engine_running(engines[c])) stop_engine(engines[c]);
            // These options are for processes started for this game. An engine already running
            // gets changes through the "setoption" commands below.
            configs[c].options = {{"Threads", std::to_string(plan.threads)}, {"Ponder", "true"}};
            if (plan.hash_mb)
                configs[c].options.insert(configs[c].options.begin(),
                                          {"Hash", std::to_string(plan.hash_mb)});
            // A running engine changes its thread count and table between
            // games, as under a GUI.
            if (engine_running(engines[c]) && plan.threads != last_threads)
                send_command(engines[c],
                             "setoption name Threads value " + std::to_string(plan.threads));
            // After a fresh game engine_hash is 0, so the next plan with a 16 MB table sends
            // "Hash" even if the default happens to be the same size.
            if (engine_running(engines[c]) && plan.hash_mb && plan.hash_mb != engine_hash[c])
                send_command(engines[c],
                             "setoption name Hash value " + std::to_string(plan.hash_mb));
        }
        last_threads = plan.threads;

        // Made anew for each game, so its counts belong to that game and its random choices start
        // from the plan's seed. The ask callback holds a reference to it, so it must outlive
        // play_game.
        SoakDriver driver(o, plan);
        GameSettings settings;
        settings.time_margin_ms = o.margin_ms;
        settings.timeout_ms = o.timeout_ms;
        // Making a large table may take a while here and there: say 10 ms
        // a MB on a machine short of free memory.
        if (plan.large) settings.ready_timeout_ms = o.timeout_ms + 10 * plan.hash_mb;
        // Processes started for a single game get no new-game command.
        settings.new_game_to_started_engine = !plan.fresh;
        settings.max_moves = o.max_moves;
        // Long won or dead level endings teach little about the protocol.
        settings.adjudication = {40, 8, 10, 4, 1000};
        // A random game needs some valid control to begin with. The driver then writes new clocks
        // for its moves, apart from a fresh process's first search.
        settings.tc = plan.clock.random ? TimeControl{1000, 0, 0} : plan.clock.tc;
        settings.ask = [&driver](Engine &e, MoveQuery &q) { return driver.ask(e, q); };
        const Opening &opening = (*s.openings)[size_t(plan.opening)];
        GameRecord game = play_game(players[0], players[1], opening.board, opening.fen, settings);
        record(s, index, plan, game, driver.counts());
        for (int c = 0; c < 2; c++) {
            // What a running engine now has. 0 after a fresh game with the default table stands
            // for a size not known here.
            engine_hash[c] = plan.hash_mb;
            // Back to the usual table before the next large game may start
            // elsewhere: a waiting worker holds no large one.
            if (plan.large && engine_running(engines[c])) {
                send_command(engines[c], "setoption name Hash value " + std::to_string(o.hash_mb));
                // An engine that does not get through the change in time is killed, so it cannot
                // go on holding the large table. The next game then starts a new process from
                // configs.
                if (!start_new_game(engines[c], settings.ready_timeout_ms)) kill_engine(engines[c]);
                engine_hash[c] = o.hash_mb;
            }
        }
        {
            // The cores and the claim to the large table are released only after the tables were
            // set back above; releasing them earlier could let two large tables exist at once.
            std::lock_guard<std::mutex> hold(s.lock);
            s.free_cores += weight;
            if (plan.large) s.large_running = false;
        }
        s.cores_freed.notify_all();
    }
    for (Engine &e : engines) stop_engine(e);
}

}  // namespace

// Everything that can make the run impossible is checked before the first worker starts, and those
// checks return 2. Once the scratch directory exists, each way out removes it.
int main(int argc, char *argv[]) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    SoakOptions options;
    std::string error;
    if (!parse_soak_options(args, options, error)) {
        std::fprintf(stderr, "vorpelt-soak: %s\nTry 'vorpelt-soak --help'.\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(soak_usage_text().c_str(), stdout);
        return 0;
    }
    start_tool();

    const std::string openings_path =
        options.openings_path.empty() ? VORPELT_SOAK_OPENINGS : options.openings_path;
    OpeningList openings;
    if (!load_openings(openings_path, openings) || openings.openings.empty()) {
        std::fprintf(stderr, "vorpelt-soak: no usable opening in %s\n", openings_path.c_str());
        return 2;
    }

    ScratchDir scratch_dir;
    if (!scratch_dir.make(options.scratch_dir, "vorpelt-soak")) return 2;
    const std::string &scratch = scratch_dir.path;
    auto remove_scratch = [&] { scratch_dir.remove(); };
    // Starts the engine once as a trial, so a wrong command gives one message instead of failing
    // in game after game.
    if (!engine_starts(split_command(options.engine), scratch + "/probe", error)) {
        std::fprintf(stderr, "vorpelt-soak: cannot start %s: %s\n", options.engine.c_str(),
                     error.c_str());
        remove_scratch();
        return 2;
    }

    Soak s;
    s.options = &options;
    s.openings = &openings.openings;
    s.program = argv[0];
    s.args = args;
    s.scratch_dir = scratch;
    // only_game counts from 1, with 0 for the whole run; indices inside the program count from 0.
    s.first = options.only_game ? options.only_game - 1 : 0;
    s.end = options.only_game ? options.only_game : options.games;
    s.next_game = s.next_start = s.first;
    s.free_cores = options.concurrency;
    // Opened for appending, so games of earlier runs stay in the file.
    if (!options.pgn_path.empty()) {
        s.pgn = std::fopen(options.pgn_path.c_str(), "a");
        if (!s.pgn) {
            std::fprintf(stderr, "vorpelt-soak: cannot write %s\n", options.pgn_path.c_str());
            remove_scratch();
            return 2;
        }
    }

    on_interrupt(on_signal);

    print("Soak of " + options.engine + ": " + std::to_string(s.end - s.first) + " games, seed " +
          std::to_string(options.seed) + ", clocks " + options.clocks_text + ", threads 1 and " +
          std::to_string(std::min(4, options.max_threads)) + "-" +
          std::to_string(options.max_threads) + ", concurrency " +
          std::to_string(options.concurrency) + ", margin " + std::to_string(options.margin_ms) +
          " ms, hash " + std::to_string(options.hash_mb) + " MB" +
          (options.large_hash_mb > 0 && options.large_hash_percent > 0
               ? " (" + std::to_string(options.large_hash_percent) + " % of games up to " +
                     std::to_string(options.large_hash_mb) + " MB)"
               : std::string()) +
          ", fresh processes " + std::to_string(options.fresh_percent) + " %");
    const auto started = std::chrono::steady_clock::now();
    const long long games = s.end - s.first;
    // No more threads than games: a concurrency of 8 with 3 games starts 3 workers.
    const int workers = int(std::min<long long>(options.concurrency, games));
    std::vector<std::thread> threads;
    // std::ref is needed because std::thread copies its arguments, while the workers must share
    // one Soak.
    for (int w = 0; w < workers; w++) threads.emplace_back(run_worker, std::ref(s), w);
    // After the joins this thread alone uses the totals, so the summary reads them without the
    // lock.
    for (std::thread &t : threads) t.join();
    const long long seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started)
            .count();

    const SoakCounts &c = s.counts;
    if (stop_requested.load()) print("Soak interrupted");
    print("Games: " + std::to_string(s.played) + " (" + std::to_string(s.by_threads[0]) +
          " with 1 thread, " + std::to_string(s.by_threads[1]) + " with more) in " +
          std::to_string(seconds) + " s; moves " + std::to_string(c.moves) + ": ponderhits " +
          std::to_string(c.ponderhits) + ", ponder misses " + std::to_string(c.ponder_misses) +
          ", infinite " + std::to_string(c.infinite) + ", stopped " + std::to_string(c.stops) +
          ", node limits " + std::to_string(c.node_moves));
    print("Games with a large table: " + std::to_string(s.large) +
          "; with fresh processes: " + std::to_string(s.fresh) +
          " (first searches on a tiny clock " + std::to_string(c.first_searches) + ")");
    print("Slowest answer to stop: " + std::to_string(c.worst_stop_ms) + " ms");
    print("Worst clock overrun: " + overrun_text(s.worst_overrun_ms) +
          (s.worst_overrun_game >= 0 ? ", game " + std::to_string(s.worst_overrun_game + 1) : ""));
    if (!c.worst_overrun_query.empty()) print("  at " + c.worst_overrun_query);
    print(fault_line(s.faults));

    if (s.pgn) std::fclose(s.pgn);
    remove_scratch();
    // An interrupted run also returns 1, even without faults, so that it does not pass for a
    // complete one.
    return total_faults(s.faults) || stop_requested.load() ? 1 : 0;
}
