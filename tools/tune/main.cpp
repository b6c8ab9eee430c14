// vorpelt-tune: SPSA tuning of one UCI engine's spin options on the match
// runner's games (see tune_usage_text in tune.cpp and spsa.h).

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/match/game.h"
#include "tools/match/openings.h"
#include "tools/match/startup.h"
#include "tools/tune/spsa.h"
#include "tools/tune/tune.h"

#ifndef VORPELT_TUNE_OPENINGS
#error "VORPELT_TUNE_OPENINGS must name the default opening file"
#endif

namespace {

// Set by the signal handler and read by the workers before each new game; main also gives its
// address to the engines as their cancel flag. The handler does nothing but this store, since
// little else may be done inside a signal handler.
std::atomic<bool> stop_requested{false};

void on_signal(int) { stop_requested.store(true); }

void fail(const std::string &line) { std::fprintf(stderr, "vorpelt-tune: %s\n", line.c_str()); }

// A worker's two engine processes, theta+ and theta-, kept running from
// game to game and iteration to iteration.
struct Slot {
    // Index 0 is theta+ and 1 is theta- here and wherever a side is an index.
    Engine engines[2];
    EngineConfig configs[2];
    std::string dirs[2];
};

// Points to what main owns, so main's options, openings and state have to outlive it. The slots
// are sized once, before the workers take references to them.
struct Tuner {
    const TuneOptions *options = nullptr;
    const std::vector<Opening> *openings = nullptr;
    std::vector<int> order;
    const std::vector<TuneParam> *params = nullptr;
    std::vector<Slot> slots;
};

// The batch in progress, shared by the workers.
struct Batch {
    // Borrowed from play_batch's arguments, which stay valid because the workers are joined before
    // it returns.
    const std::vector<int> *values[2];  // theta+, theta-
    long long first_pair = 0;           // 0-based, for the openings
    int games = 0;
    // Guards next_game, result and both flags while the workers run; play_batch reads them without
    // it after the join.
    std::mutex lock;
    int next_game = 0;
    PairBatch result;
    bool abandoned = false;  // interrupted: not applied
    bool unplayable = false;
};

// The tuned values, each "setoption" on a running engine; a restarted
// one gets them from its configuration.
void set_values(Slot &slot, int side, const EngineConfig &base,
                const std::vector<TuneParam> &params, const std::vector<int> &values) {
    // Rebuilt from base for each game, so the tuned options replace those of the game before
    // instead of piling up behind them.
    EngineConfig &config = slot.configs[side];
    config = base;
    for (size_t i = 0; i < params.size(); i++) {
        const std::string value = std::to_string(values[i]);
        config.options.emplace_back(params[i].name, value);
        if (engine_running(slot.engines[side]))
            send_command(slot.engines[side],
                         "setoption name " + params[i].name + " value " + value);
    }
}

// Takes games off the batch until none is left, a stop was asked for or the engine proved
// unplayable. The lock is held for taking a number and for entering a result, but not during the
// game, so that the slots can play side by side.
void run_worker(Tuner &t, Slot &slot, Batch &b) {
    for (;;) {
        int game;
        {
            std::lock_guard<std::mutex> hold(b.lock);
            if (stop_requested.load() || b.next_game >= b.games || b.unplayable) return;
            game = b.next_game++;
        }
        for (int side = 0; side < 2; side++)
            set_values(slot, side, t.options->match.engines[side], *t.params, *b.values[side]);
        // Two games in a row share an opening: with first_pair 10, games 4 and 5 both belong to
        // pair 12. The modulo starts the order again when the pairs outnumber the openings.
        const long long pair = b.first_pair + game / 2;
        const Opening &opening = (*t.openings)[size_t(t.order[size_t(pair % t.order.size())])];
        // theta+ has White in the first game of each pair.
        const int white = game % 2;
        // white is the index of the side that has White: 0, theta+, in even games and 1, theta-,
        // in odd ones.
        Player players[2];
        for (int side = 0; side < 2; side++)
            players[side] = {&slot.engines[side], &slot.configs[side], slot.dirs[side]};
        const GameRecord record = play_game(players[white], players[1 - white], opening.board,
                                            opening.fen, t.options->match.game);

        std::lock_guard<std::mutex> hold(b.lock);
        // An abandoned game is not counted, and the flag makes play_batch return false for the
        // whole batch.
        if (record.abandoned) {
            b.abandoned = true;
            continue;
        }
        // Faults are recorded by colour but counted by side. In an odd game white is 1, so a fault
        // of Black goes to 1 - 1 = 0, theta+.
        for (Color c : {White, Black})
            if (record.fault[c] != Fault::None)
                b.result.faults[c == White ? white : 1 - white][int(record.fault[c])]++;
        // A game without an outcome that was not abandoned stops the batch: the other workers
        // finish their game and then see the flag. Its faults are already counted above.
        if (record.outcome == Outcome::None) {
            b.unplayable = true;
            continue;
        }
        // Wins are theta+'s. In an odd game theta+ has Black, so a win for White compares true
        // with false and counts as a loss, and a win for Black counts as a win.
        if (record.outcome == Outcome::Draw)
            b.result.draws++;
        else if ((record.outcome == Outcome::WhiteWins) == (white == 0))
            b.result.wins++;
        else
            b.result.losses++;
    }
}

bool play_batch(Tuner &t, long long first_pair, const std::vector<int> &plus,
                const std::vector<int> &minus, int pairs, PairBatch &result) {
    Batch b;
    b.values[0] = &plus;
    b.values[1] = &minus;
    b.first_pair = first_pair;
    b.games = 2 * pairs;
    std::vector<std::thread> workers;
    // No more threads than games: one pair needs two workers, however many slots there are.
    const size_t count = std::min(t.slots.size(), size_t(b.games));
    for (size_t w = 0; w < count; w++)
        workers.emplace_back(run_worker, std::ref(t), std::ref(t.slots[w]), std::ref(b));
    for (std::thread &w : workers) w.join();
    result = b.result;
    if (b.unplayable) fail("the engine cannot be brought to play: tuning stopped");
    // A stop that came during the last games also makes this false, though each of them may have
    // ended normally.
    return !b.abandoned && !b.unplayable && !stop_requested.load();
}

// Gives " A 1.00, B 2.50": the leading space lets callers append it straight after a colon.
std::string values_text(const std::vector<TuneParam> &params) {
    std::string text;
    for (const TuneParam &p : params) {
        char value[64];
        std::snprintf(value, sizeof value, " %.2f", p.value);
        text += (text.empty() ? "" : ",") + std::string(" ") + p.name + value;
    }
    return text;
}

// "1 pair", "2 pairs".
std::string counted(long long n, const std::string &word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

std::string score_text(long long wins, long long losses, long long draws) {
    return "+" + std::to_string(wins) + " -" + std::to_string(losses) + " =" +
           std::to_string(draws);
}

// With all false, kinds that did not occur are left out, and a result without faults gives an
// empty string, which the iteration report tests for.
std::string fault_text(const long long (&faults)[2][FaultKinds], const TuneOptions &o, bool all) {
    std::string text;
    for (int side = 0; side < 2; side++) {
        std::string kinds;
        for (int f = 1; f < FaultKinds; f++)
            if (all || faults[side][f])
                kinds += std::string(kinds.empty() ? " " : ", ") + fault_name(Fault(f)) + " " +
                         std::to_string(faults[side][f]);
        if (!kinds.empty())
            text += (text.empty() ? " " : "; ") + o.match.engines[side].name + ":" + kinds;
    }
    return text;
}

// The engine's options, from its answer to "uci"; false when it cannot
// be run or does not answer.
bool announced_options(const EngineConfig &config, const std::string &dir, int timeout_ms,
                       std::vector<EngineOption> &options, std::string &error) {
    Engine engine;
    if (!start_engine(engine, config.argv, dir, error)) return false;
    // One deadline covers the whole answer; it is not renewed with each line.
    const EngineClock::time_point deadline =
        EngineClock::now() + std::chrono::milliseconds(timeout_ms);
    bool ok = send_command(engine, "uci");
    std::string line;
    while (ok) {
        if (read_engine_line(engine, line, deadline) != ReplyStatus::Ok) {
            ok = false;
            error = "no uciok within " + std::to_string(timeout_ms) + " ms";
            break;
        }
        EngineOption option;
        if (parse_option_line(line, option)) options.push_back(option);
        if (line.compare(0, 5, "uciok") == 0) break;
    }
    // Reached on success and on failure alike, so the probe's process does not outlive the call
    // once it has started.
    kill_engine(engine);
    return ok;
}

}  // namespace

int main(int argc, char *argv[]) {
    TuneOptions options;
    std::string error;
    if (!parse_tune_options(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "vorpelt-tune: %s\nTry 'vorpelt-tune --help'.\n", error.c_str());
        return 1;
    }
    if (options.help) {
        std::fputs(tune_usage_text().c_str(), stdout);
        return 0;
    }
    start_tool();

    SpsaState state;
    if (options.resume) {
        if (!load_spsa_state(options.state_path, state, error)) {
            fail(error);
            return 1;
        }
    } else {
        std::error_code ignored;
        if (std::filesystem::exists(options.state_path, ignored)) {
            fail("the state file " + options.state_path +
                 " exists: --resume continues that run; remove it to start afresh");
            return 1;
        }
        std::ifstream in(options.params_path);
        std::vector<TuneParam> params;
        if (!in) {
            fail("cannot read " + options.params_path);
            return 1;
        }
        if (!read_params(in, params, error)) {
            fail(options.params_path + ": " + error);
            return 1;
        }
        state = new_spsa_state(params, options.iterations, options.pairs,
                               (unsigned long long)options.match.seed);
    }
    const MatchOptions &match = options.match;

    const std::string openings_path =
        match.openings_path.empty() ? VORPELT_TUNE_OPENINGS : match.openings_path;
    OpeningList openings;
    if (!load_openings_shown("vorpelt-tune", openings_path, openings)) return 1;

    ScratchDir scratch_dir;
    if (!scratch_dir.make(match.scratch_dir, "vorpelt-tune")) return 1;
    const std::string &scratch = scratch_dir.path;
    auto remove_scratch = [&] { scratch_dir.remove(); };

    // Starts the engine once to compare the parameters with the options it announces, so that
    // problems show before a game is played.
    std::vector<EngineOption> announced;
    if (!announced_options(match.engines[0], scratch + "/probe", match.game.timeout_ms, announced,
                           error)) {
        fail("cannot start " + match.engines[0].command + ": " + error);
        remove_scratch();
        return 2;
    }
    const std::vector<std::string> problems =
        tuning_problems(state.params, announced, match.engines[0].options);
    if (!problems.empty()) {
        for (const std::string &p : problems) fail(p);
        remove_scratch();
        return 1;
    }

    Tuner t;
    t.options = &options;
    t.openings = &openings.openings;
    // Seeded from the state, not from the options, so that a resumed run follows the order of the
    // seed it carries.
    t.order = opening_order(int(openings.openings.size()), state.seed);
    t.params = &state.params;
    // An iteration has two games per pair, so further slots would stay idle: with concurrency 16
    // and 3 pairs, 6 are made.
    t.slots.resize(size_t(std::min(match.concurrency, 2 * state.pairs_per_iteration)));
    for (size_t w = 0; w < t.slots.size(); w++)
        for (int side = 0; side < 2; side++) {
            t.slots[w].engines[side].cancel = &stop_requested;
            t.slots[w].dirs[side] =
                scratch + "/worker-" + std::to_string(w + 1) + (side ? "/minus" : "/plus");
        }

    on_interrupt(on_signal);

    // A state file that cannot be written would only show after the first
    // iteration; a fresh run saves its start at once.
    if (!options.resume && !save_spsa_state(options.state_path, state, error)) {
        fail(error);
        remove_scratch();
        return 1;
    }

    const TimeControl &tc = match.game.tc;
    const long long total_pairs = state.iterations * state.pairs_per_iteration;
    print("Tuning " + std::to_string(state.params.size()) + " parameters of " +
          match.engines[0].command + ": " + counted(state.iterations, "iteration") + " of " +
          counted(state.pairs_per_iteration, "pair") + ", " +
          (tc.nodes > 0 ? "nodes " + std::to_string(tc.nodes) : "tc " + time_control_tag(tc)) +
          ", concurrency " + std::to_string(match.concurrency) + ", " +
          std::to_string(openings.openings.size()) + " openings from " + openings_path);
    if (options.resume)
        print("Resuming " + options.state_path + " after iteration " +
              std::to_string(state.iteration) + ":" + values_text(state.params));

    bool saved = true;
    // pairs_done(state) numbers the batch's first pair, so the openings go on from where the last
    // iteration, or the run being resumed, left them.
    auto play = [&](const std::vector<int> &plus, const std::vector<int> &minus, int pairs,
                    PairBatch &result) {
        return play_batch(t, pairs_done(state), plus, minus, pairs, result);
    };
    auto after_step = [&](const SpsaState &s, const SpsaStep &step, const PairBatch &batch) {
        // Saved after each step, before the report, so a run cut short can go on from here. A
        // failed save does not end the run; it is remembered and makes the exit status 1.
        if (!save_spsa_state(options.state_path, s, error)) {
            fail(error);
            saved = false;
        }
        print("Iteration " + std::to_string(s.iteration) + "/" + std::to_string(s.iterations) +
              ", pairs " + std::to_string(step.first_pair) + "-" +
              std::to_string(step.first_pair + step.pairs - 1) + " of " +
              std::to_string(total_pairs) + ": " +
              score_text(batch.wins, batch.losses, batch.draws) + " for theta+, " +
              std::to_string(games_played(s)) + " games " + score_text(s.wins, s.losses, s.draws) +
              (fault_text(batch.faults, options, false).empty()
                   ? ""
                   : ", faults" + fault_text(batch.faults, options, false)));
        print("  theta:" + values_text(s.params));
    };
    const bool finished = spsa_run(state, play, after_step);
    // The engines were given directories under the scratch directory, so they are stopped before
    // it is removed.
    for (Slot &slot : t.slots)
        for (Engine &e : slot.engines) stop_engine(e);
    remove_scratch();

    if (!finished)
        print(stop_requested.load()
                  ? "Tuning interrupted after iteration " + std::to_string(state.iteration) +
                        ": --resume continues"
                  : "Tuning stopped after iteration " + std::to_string(state.iteration));
    print("Values after " + counted(state.iteration, "iteration") + ", " +
          counted(games_played(state), "game") + ":");
    for (const TuneParam &p : state.params) print(param_line(p));
    print("Faults:" + fault_text(state.faults, options, true));
    if (!options.output_path.empty()) {
        std::ofstream out(options.output_path, std::ios::trunc);
        write_params(out, state.params);
        // A write error may show only when buffered text is flushed, so the stream is tested after
        // the flush.
        out.flush();
        if (!out) {
            fail("cannot write " + options.output_path);
            return 1;
        }
    }
    if (!saved) return 1;
    // An interrupted run counts as a success, since it can be resumed; here 2 is left for a run
    // that stopped without being asked to.
    return finished || stop_requested.load() ? 0 : 2;
}
