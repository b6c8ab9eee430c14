// vorpelt-match: plays two UCI engines against each other from a set of
// openings, several games at a time, and reports the score, the Elo
// difference, an SPRT and every fault (see usage_text in options.cpp).
#include <atomic>
#include <climits>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/match/game.h"
#include "tools/match/openings.h"
#include "tools/match/options.h"
#include "tools/match/pgn.h"
#include "tools/match/startup.h"
#include "tools/match/stats.h"

#ifndef VORPELT_MATCH_OPENINGS
#error "VORPELT_MATCH_OPENINGS must name the default opening file"
#endif

namespace {

// Set by a signal or a decided SPRT: games in progress are dropped.
std::atomic<bool> stop_requested{false};
// Tells a signal apart from the other reasons for stopping, so that main prints "Match
// interrupted" only after a signal.
std::atomic<bool> interrupted{false};

// Only stores to atomics, since a signal handler may neither lock nor print. The workers look at
// stop_requested before they take a game, and each engine holds a pointer to it in cancel; main
// then joins the workers and prints the totals as usual.
void on_signal(int) {
    interrupted.store(true);
    stop_requested.store(true);
}

// One instance, owned by main and shared by the workers. main fills the members above the lock
// before the threads start and nothing changes them afterwards, so they are read without locking.
// The guarded part is read without it only once the workers are joined.
struct Match {
    const MatchOptions *options = nullptr;
    const std::vector<Opening> *openings = nullptr;
    std::vector<int> order;
    long long total_games = 0;
    std::string scratch_dir;

    std::mutex lock;  // guards everything below and the output
    // The index settles pair and colours: index / 2 is the pair, index % 2 the engine with White.
    // Index 7 is the second game of pair 3, with engine 1 as White.
    long long next_game = 0;
    Tally tally;
    int faults[2][FaultKinds] = {};
    std::map<long long, int> half_pairs;  // pair -> first engine's half points in its first game
    FILE *pgn = nullptr;
    SprtDecision decision = SprtDecision::Continue;
};

std::string today() {
    std::time_t now = std::time(nullptr);
    // Workers ask for the date at the same time, so the result goes to a local buffer and not to
    // the static one that localtime shares.
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y.%m.%d", &local);
    return text;
}

// Takes no lock: record calls it with m.lock held, and locking again would deadlock; main calls it
// after the join. With 10 wins, 4 losses and 6 draws the score is (10 + 3) / 20 = 0.650; before
// the first game it is 0, which avoids a division by zero.
std::string score_line(const Match &m) {
    const Tally &t = m.tally;
    const int n = game_count(t);
    const double score = n ? (t.wins + 0.5 * t.draws) / n : 0;
    const EloEstimate elo = elo_from_games(t);
    char text[512];
    std::snprintf(text, sizeof text,
                  "Score of %s vs %s: %d - %d - %d  [%.3f]  %d games, Elo %+.1f +/- %.1f",
                  m.options->engines[0].name.c_str(), m.options->engines[1].name.c_str(), t.wins,
                  t.losses, t.draws, score, n, elo.elo, elo.error);
    std::string line = text;
    const SprtSettings &sprt = m.options->sprt;
    if (sprt.enabled) {
        std::snprintf(text, sizeof text, ", LLR %.2f (%.2f, %.2f)",
                      match_llr(t, sprt.elo0, sprt.elo1), sprt_lower_bound(sprt),
                      sprt_upper_bound(sprt));
        line += text;
    }
    return line;
}

std::string fault_line(const Match &m) {
    std::string line = "Faults:";
    for (int e = 0; e < 2; e++) {
        line += (e ? "; " : " ") + m.options->engines[e].name + ":";
        // Starts at 1 to pass over Fault::None.
        for (int f = 1; f < FaultKinds; f++)
            line += std::string(f > 1 ? "," : "") + " " + fault_name(Fault(f)) + " " +
                    std::to_string(m.faults[e][f]);
    }
    return line;
}

// Books one finished game; white_engine is 0 or 1.
void record(Match &m, long long index, int white_engine, const Opening &opening,
            const GameRecord &game, const std::string &date) {
    // Held to the end, so that the game line, the PGN entry, the tally and the SPRT decision of
    // one game are not mixed with those of another worker's game.
    std::lock_guard<std::mutex> hold(m.lock);
    if (game.abandoned) return;
    const std::string &white = m.options->engines[white_engine].name;
    const std::string &black = m.options->engines[1 - white_engine].name;
    // Faults come by colour but are counted by engine: with white_engine 1, a fault by Black goes
    // to engine 0. Both colours are looked at because both may have one.
    for (Color c : {White, Black})
        if (game.fault[c] != Fault::None)
            m.faults[c == White ? white_engine : 1 - white_engine][int(game.fault[c])]++;
    print("Game " + std::to_string(index + 1) + ": " + white + " - " + black + " " +
          result_text(game.outcome) + " {" + game.reason + "}");

    if (m.pgn) {
        PgnGame pgn{m.options->event,
                    "?",
                    date,
                    std::to_string(index + 1),
                    white,
                    black,
                    result_text(game.outcome),
                    time_control_tag(m.options->game.tc),
                    game.termination,
                    game.reason,
                    opening.board,
                    game.moves};
        std::string text = pgn_text(pgn);
        std::fputs(text.c_str(), m.pgn);
        // Flushed after each game, so the games already booked are in the file even if the runner
        // is killed.
        std::fflush(m.pgn);
    }

    if (game.outcome == Outcome::None) {
        // Nothing will come of more games like this one.
        print("Neither engine can be brought to play: match stopped");
        stop_requested.store(true);
        return;
    }
    int half_points = game.outcome == Outcome::Draw ? 1 : 0;
    // Seen from the first engine: 2 for a win, 1 for a draw, 0 for a loss. If Black wins while
    // engine 1 has White, both comparisons are false and therefore equal, which gives engine 0 its
    // 2.
    if ((game.outcome == Outcome::WhiteWins) == (white_engine == 0) &&
        game.outcome != Outcome::Draw)
        half_points = 2;
    (half_points == 2 ? m.tally.wins : half_points == 1 ? m.tally.draws : m.tally.losses)++;
    // The two games of a pair may run on different workers and end in either order. The first to
    // finish waits in half_pairs; the second adds its points and removes the entry. A win and a
    // draw make 2 + 1 = 3, so pairs[3] counts one more pair with 3/2 points.
    auto partner = m.half_pairs.find(index / 2);
    if (partner == m.half_pairs.end()) {
        m.half_pairs[index / 2] = half_points;
    } else {
        m.tally.pairs[partner->second + half_points]++;
        m.half_pairs.erase(partner);
    }

    const SprtSettings &sprt = m.options->sprt;
    if (sprt.enabled) {
        m.decision = sprt_decision(sprt, match_llr(m.tally, sprt.elo0, sprt.elo1));
        if (m.decision != SprtDecision::Continue) stop_requested.store(true);
    }
    const int played = game_count(m.tally);
    // No interim line after the last game or once a stop is requested, because main prints the
    // final score then.
    if (played % m.options->report_every == 0 && played < m.total_games && !stop_requested.load())
        print(score_line(m));
}

// Plays games until none are left or a stop is requested. The two engines belong to this worker
// alone and outlive a single game, so a running process can serve the next one. Each has its own
// directory, such as worker-1/engine-2, which keeps engines from sharing files by relative path.
void run_worker(Match &m, int worker) {
    Engine engines[2];
    Player players[2];
    for (int e = 0; e < 2; e++) {
        engines[e].cancel = &stop_requested;
        players[e] = {&engines[e], &m.options->engines[e],
                      m.scratch_dir + "/worker-" + std::to_string(worker + 1) + "/engine-" +
                          std::to_string(e + 1)};
    }
    for (;;) {
        long long index;
        {
            std::lock_guard<std::mutex> hold(m.lock);
            // Testing and taking the index happen under one lock, so no two workers get the same
            // game.
            if (stop_requested.load() || m.next_game >= m.total_games) break;
            index = m.next_game++;
        }
        // Both games of a pair share the opening; the first engine has
        // White in the first of them.
        const long long pair = index / 2;
        // The openings start over when they run out: with 3 of them, pair 4 (indices 8 and 9) uses
        // order[1]. The order must not be empty, or the remainder would divide by zero.
        const Opening &opening = (*m.openings)[size_t(m.order[size_t(pair % m.order.size())])];
        const int white_engine = int(index % 2);
        const std::string date = today();
        // Runs without the lock; otherwise the workers would play one after another.
        GameRecord game = play_game(players[white_engine], players[1 - white_engine], opening.board,
                                    opening.fen, m.options->game);
        record(m, index, white_engine, opening, game, date);
    }
    for (Engine &e : engines) stop_engine(e);
}

// Every engine command must at least run; false (with a message) if not.
bool probe_engines(const MatchOptions &options, const std::string &dir) {
    for (size_t e = 0; e < options.engines.size(); e++) {
        std::string error;
        if (!engine_starts(options.engines[e].argv, dir + "/probe", error)) {
            std::fprintf(stderr, "vorpelt-match: cannot start %s (%s): %s\n",
                         options.engines[e].name.c_str(), options.engines[e].command.c_str(),
                         error.c_str());
            return false;
        }
    }
    return true;
}

// The texts begin with a space because main appends them straight to the score line.
const char *decision_text(SprtDecision decision) {
    switch (decision) {
        case SprtDecision::AcceptH0:
            return " H0 accepted";
        case SprtDecision::AcceptH1:
            return " H1 accepted";
        case SprtDecision::Continue:
            break;
    }
    return " no decision";
}

}  // namespace

int main(int argc, char *argv[]) {
    MatchOptions options;
    std::string error;
    if (!parse_match_options(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "vorpelt-match: %s\nTry 'vorpelt-match --help'.\n", error.c_str());
        return 1;
    }
    if (options.help) {
        std::fputs(usage_text().c_str(), stdout);
        return 0;
    }
    start_tool();

    const std::string openings_path =
        options.openings_path.empty() ? VORPELT_MATCH_OPENINGS : options.openings_path;
    OpeningList openings;
    if (!load_openings_shown("vorpelt-match", openings_path, openings)) return 1;

    ScratchDir scratch_dir;
    if (!scratch_dir.make(options.scratch_dir, "vorpelt-match")) return 1;
    const std::string &scratch = scratch_dir.path;
    auto remove_scratch = [&] { scratch_dir.remove(); };
    if (!probe_engines(options, scratch)) {
        remove_scratch();
        return 2;
    }

    Match m;
    m.options = &options;
    m.openings = &openings.openings;
    m.scratch_dir = scratch;
    m.order = opening_order(int(openings.openings.size()), (unsigned long long)options.seed);
    // An explicit --games wins, even with --sprt. Without it an SPRT has no limit, and a plain
    // match plays every opening twice: 50 openings make 100 games.
    m.total_games = options.games          ? options.games
                    : options.sprt.enabled ? LLONG_MAX
                                           : 2 * (long long)openings.openings.size();
    if (!options.pgn_path.empty()) {
        m.pgn = std::fopen(options.pgn_path.c_str(), "a");
        if (!m.pgn) {
            std::fprintf(stderr, "vorpelt-match: cannot write %s\n", options.pgn_path.c_str());
            remove_scratch();
            return 1;
        }
    }

    on_interrupt(on_signal);

    const TimeControl &tc = options.game.tc;
    print(options.engines[0].name + " vs " + options.engines[1].name + ", " +
          (m.total_games == LLONG_MAX ? "until the SPRT decides"
                                      : std::to_string(m.total_games) + " games") +
          ", " +
          (tc.nodes > 0 ? "nodes " + std::to_string(tc.nodes) : "tc " + time_control_tag(tc)) +
          ", concurrency " + std::to_string(options.concurrency) + ", " +
          std::to_string(openings.openings.size()) + " openings from " + openings_path);

    std::vector<std::thread> workers;
    // std::thread copies its arguments, and a Match cannot be copied because of its mutex, hence
    // std::ref.
    for (int w = 0; w < options.concurrency; w++) workers.emplace_back(run_worker, std::ref(m), w);
    for (std::thread &t : workers) t.join();

    const Tally &t = m.tally;
    // This estimate comes from the pairs, the one in score_line from single games, so the two may
    // differ. It is printed only when at least one pair is complete.
    const EloEstimate paired = elo_from_pairs(t);
    char elo_text[64];
    std::snprintf(elo_text, sizeof elo_text, "; Elo %+.1f +/- %.1f", paired.elo, paired.error);
    print("Pairs with 0, 1/2, 1, 3/2, 2 points: " + std::to_string(t.pairs[0]) + ", " +
          std::to_string(t.pairs[1]) + ", " + std::to_string(t.pairs[2]) + ", " +
          std::to_string(t.pairs[3]) + ", " + std::to_string(t.pairs[4]) +
          (pair_count(t) ? elo_text : ""));
    if (interrupted.load()) print("Match interrupted");
    print(score_line(m) + (options.sprt.enabled ? decision_text(m.decision) : ""));
    print(fault_line(m));

    if (m.pgn) std::fclose(m.pgn);
    remove_scratch();
    return 0;
}
