// SPSA over integer engine parameters, with the schedules and the update
// of the distributed testing frameworks, so that a parameter file and its
// constants mean the same here as in a worker pool:
//
//   c_k = c / k^gamma                c = c_end * N^gamma
//   a_k = a / (A + k)^alpha          a = a_end * (A + N)^alpha, a_end = r_end * c_end^2
//   r_k = a_k / c_k^2                (so c_N = c_end and r_N = r_end)
//
// with alpha 0.602, gamma 0.101, A = N / 10, k counting game pairs from 1
// and N the pairs of the whole run. One iteration draws a perturbation
// Delta_i = +-1 for every parameter, plays a batch of game pairs (each
// one opening with both colours) of theta + c_k Delta against
// theta - c_k Delta and moves theta on (see spsa_apply). A batch of P
// pairs takes the gains of its first pair and advances k by P, as a
// framework's worker batch does.
//
// The core knows nothing of games: the tuner, and the tests with a noisy
// function in place of the engine, hand it a function that plays.
#pragma once

#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "tools/match/game.h"
#include "tools/tune/params.h"

struct SpsaSchedule {
    double alpha = 0.602;
    double gamma = 0.101;
    double big_a = 0;  // A: a tenth of the run's pairs
    long long total_pairs = 1;
};

SpsaSchedule spsa_schedule(long long total_pairs);

struct SpsaGains {
    double c = 0;  // perturbation size
    double r = 0;  // learning rate, a_k / c_k^2
};

// The gains of one parameter at pair k (1-based).
SpsaGains spsa_gains(const SpsaSchedule &schedule, const TuneParam &param, long long k);

// What a batch of pairs gave, from theta+'s side.
struct PairBatch {
    long long wins = 0, losses = 0, draws = 0;
    long long faults[2][FaultKinds] = {};  // [0] theta+, [1] theta-; by kind
};

struct SpsaState {
    std::vector<TuneParam> params;  // value: theta, unrounded
    long long iterations = 1;       // of the whole run
    int pairs_per_iteration = 1;
    long long iteration = 0;                    // done so far
    unsigned long long seed = 0;                // the run's seed (openings, first draw)
    unsigned long long rng = 0;                 // the generator's state before the next draw
    long long wins = 0, losses = 0, draws = 0;  // theta+'s games so far
    long long faults[2][FaultKinds] = {};
};

long long games_played(const SpsaState &state);
long long pairs_done(const SpsaState &state);
SpsaState new_spsa_state(const std::vector<TuneParam> &params, long long iterations,
                         int pairs_per_iteration, unsigned long long seed);

// One iteration's perturbation and the values the two sides are sent
// (theta +- c_k Delta, rounded, within [min, max]).
struct SpsaStep {
    long long first_pair = 1;  // k
    int pairs = 1;
    std::vector<int> delta;  // +1 or -1
    std::vector<SpsaGains> gains;
    std::vector<int> plus, minus;
    unsigned long long rng_after = 0;
};

// The next step; the state is not changed, so a batch that is cut short
// is drawn again alike.
SpsaStep spsa_next(const SpsaState &state);

// The update, the frameworks' estimate of the gradient from one batch:
//
//   theta_i += r_k * c_k * (wins - losses of theta+) / Delta_i
//
// (W - L over the batch is about c_k * Delta . gradient times the games'
// sensitivity; dividing by Delta_i = multiplying, as Delta_i = +-1), then
// theta_i is kept within [min, max]. The counts and the generator move on.
void spsa_apply(SpsaState &state, const SpsaStep &step, const PairBatch &batch);

// Plays a batch: the values of theta+ and theta-, and how many pairs.
// False when the batch could not be played to the end (interrupted, or
// the engines will not play): nothing is applied then.
using PlayBatch = std::function<bool(const std::vector<int> &plus, const std::vector<int> &minus,
                                     int pairs, PairBatch &result)>;

// Runs iterations until the state's last one or until play fails;
// after_step sees the state after every applied iteration (to save it
// and report). True when the run reached its end.
bool spsa_run(
    SpsaState &state, const PlayBatch &play,
    const std::function<void(const SpsaState &, const SpsaStep &, const PairBatch &)> &after_step);

// The state as text, and back: "key value" lines, then one "param" line
// per parameter in the parameter-file format with theta unrounded.
std::string spsa_state_text(const SpsaState &state);
bool parse_spsa_state(std::istream &in, SpsaState &state, std::string &error);
// Written to a temporary file beside path, then renamed over it, so a
// stop at any moment leaves the old state or the new one whole.
bool save_spsa_state(const std::string &path, const SpsaState &state, std::string &error);
bool load_spsa_state(const std::string &path, SpsaState &state, std::string &error);
