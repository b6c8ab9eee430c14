/*
 * Runs the SPSA loop and keeps its state on disk. From the state, spsa_next draws a sign for each
 * parameter and works out the values for both sides; the caller's play function scores them, and
 * spsa_apply moves the estimates and advances the counters and the generator. SpsaState holds all
 * that the next step depends on, so a run restored from its text goes on with the same draws and
 * gains. Loading checks the whole text before it replaces the caller's state.
 */
#include "tools/tune/spsa.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/match/options.h"

namespace {

// splitmix64: one 64-bit word of state, easy to save and restore.
unsigned long long next_random(unsigned long long &state) {
    // Only this addition changes the state; the lines below mix a copy of it. Saving that one word
    // is therefore enough to continue the sequence. The arithmetic is unsigned, so overflow wraps
    // by definition.
    unsigned long long z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

const char *const StateHeader = "# vorpelt-tune state";

}  // namespace

SpsaSchedule spsa_schedule(long long total_pairs) {
    SpsaSchedule s;
    // At least one pair, so that the powers and quotients in spsa_gains stay finite. A run of 1000
    // pairs gets a big_a of 100.
    s.total_pairs = std::max(1LL, total_pairs);
    s.big_a = 0.1 * double(s.total_pairs);
    return s;
}

// k must be 1 or more, since a power of k is a divisor. Early pairs get larger perturbations: with
// 1000 pairs, c_end 20 and r_end 0.002, pair 1 has c of about 40.2 and r of about 0.0021, and pair
// 1000 is back at 20 and 0.002.
SpsaGains spsa_gains(const SpsaSchedule &s, const TuneParam &p, long long k) {
    const double n = double(s.total_pairs);
    const double c = p.c_end * std::pow(n, s.gamma);
    const double a_end = p.r_end * p.c_end * p.c_end;
    const double a = a_end * std::pow(s.big_a + n, s.alpha);
    SpsaGains g;
    g.c = c / std::pow(double(k), s.gamma);
    const double a_k = a / std::pow(s.big_a + double(k), s.alpha);
    g.r = a_k / (g.c * g.c);
    return g;
}

long long games_played(const SpsaState &state) { return state.wins + state.losses + state.draws; }

// This holds only while pairs_per_iteration stays the same for the whole run; changing it midway
// would shift k in the schedules.
long long pairs_done(const SpsaState &state) { return state.iteration * state.pairs_per_iteration; }

SpsaState new_spsa_state(const std::vector<TuneParam> &params, long long iterations,
                         int pairs_per_iteration, unsigned long long seed) {
    SpsaState s;
    s.params = params;
    s.iterations = iterations;
    s.pairs_per_iteration = pairs_per_iteration;
    s.seed = seed;
    // The generator starts at the seed and then moves on, while seed keeps the starting number.
    s.rng = seed;
    return s;
}

SpsaStep spsa_next(const SpsaState &state) {
    // The schedule is rebuilt from the state on each call, so it needs no place in the saved file.
    const SpsaSchedule schedule =
        spsa_schedule(state.iterations * (long long)state.pairs_per_iteration);
    SpsaStep step;
    step.first_pair = pairs_done(state) + 1;
    step.pairs = state.pairs_per_iteration;
    // Draws advance a copy, which goes into rng_after; the state takes it over only in spsa_apply.
    unsigned long long rng = state.rng;
    for (const TuneParam &p : state.params) {
        // The top bit of the word decides the sign. One word is drawn per parameter in list order,
        // so reordering the parameters changes which one gets which sign.
        const int delta = (next_random(rng) >> 63) ? 1 : -1;
        const SpsaGains g = spsa_gains(schedule, p, step.first_pair);
        step.delta.push_back(delta);
        step.gains.push_back(g);
        // Each side is rounded and limited by itself, so near a limit the two need not be equally
        // far from the estimate. Value 590, max 600, c 20 and delta +1 give plus 600 and minus
        // 570.
        step.plus.push_back(param_int_value(p, p.value + g.c * delta));
        step.minus.push_back(param_int_value(p, p.value - g.c * delta));
    }
    step.rng_after = rng;
    return step;
}

void spsa_apply(SpsaState &state, const SpsaStep &step, const PairBatch &batch) {
    const double result = double(batch.wins - batch.losses);
    for (size_t i = 0; i < state.params.size(); i++) {
        TuneParam &p = state.params[i];
        const SpsaGains &g = step.gains[i];
        // Draws do not enter the result. With r 0.002, c 20, three more wins than losses and delta
        // -1, the value moves by 0.002 * 20 * 3 / -1 = -0.12. Such small moves add up across
        // iterations because the value is kept unrounded.
        p.value += g.r * g.c * result / step.delta[i];
        // Keeping the estimate within its limits also keeps the saved state readable, as
        // parse_param_line refuses a value outside them.
        p.value = std::clamp(p.value, double(p.min), double(p.max));
    }
    state.wins += batch.wins;
    state.losses += batch.losses;
    state.draws += batch.draws;
    for (int side = 0; side < 2; side++)
        for (int f = 0; f < FaultKinds; f++) state.faults[side][f] += batch.faults[side][f];
    state.rng = step.rng_after;
    state.iteration++;
}

bool spsa_run(
    SpsaState &state, const PlayBatch &play,
    const std::function<void(const SpsaState &, const SpsaStep &, const PairBatch &)> &after_step) {
    // A state that is already at its last iteration plays nothing and returns true.
    while (state.iteration < state.iterations) {
        const SpsaStep step = spsa_next(state);
        PairBatch batch;
        // Returning before spsa_apply leaves the state at the last finished iteration, generator
        // included.
        if (!play(step.plus, step.minus, step.pairs, batch)) return false;
        spsa_apply(state, step, batch);
        // The callback may be empty. It runs once the iteration has been counted, so a state saved
        // from it resumes at the next one.
        if (after_step) after_step(state, step, batch);
    }
    return true;
}

std::string spsa_state_text(const SpsaState &s) {
    std::ostringstream out;
    out << StateHeader << ": written after every iteration, read by --resume\n";
    out << "iteration " << s.iteration << "\n";
    out << "iterations " << s.iterations << "\n";
    out << "pairs_per_iteration " << s.pairs_per_iteration << "\n";
    out << "seed " << s.seed << "\n";
    out << "rng " << s.rng << "\n";
    out << "wins " << s.wins << "\nlosses " << s.losses << "\ndraws " << s.draws << "\n";
    for (int side = 0; side < 2; side++) {
        out << (side ? "faults_minus" : "faults_plus");
        for (int f = 0; f < FaultKinds; f++) out << " " << s.faults[side][f];
        out << "\n";
    }
    // The exact form brings back the same doubles, so rounding to text does not disturb a resumed
    // run.
    for (const TuneParam &p : s.params) out << "param " << param_line(p, true) << "\n";
    return out.str();
}

bool parse_spsa_state(std::istream &in, SpsaState &state, std::string &error) {
    SpsaState s;
    int number = 0;
    // Indexes follow keys: 0 to 7 are the single numbers, 8 and 9 the fault lines, which are
    // marked as 8 + side.
    bool seen[10] = {};
    // The numbers first, then the two fault lines.
    const char *const keys[10] = {
        "iteration", "iterations", "pairs_per_iteration", "seed",        "rng", "wins",
        "losses",    "draws",      "faults_plus",         "faults_minus"};
    for (std::string line; std::getline(in, line);) {
        number++;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (line.empty() || line[0] == '#') continue;
        const size_t blank = line.find(' ');
        const std::string key = line.substr(0, blank);
        const std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (key == "param") {
            TuneParam p;
            std::string why;
            if (!parse_param_line(rest, p, why, true)) {
                error = where + why;
                return false;
            }
            s.params.push_back(p);
            continue;
        }
        if (key == "faults_plus" || key == "faults_minus") {
            std::istringstream words(rest);
            const int side = key == "faults_minus";
            for (int f = 0; f < FaultKinds; f++) {
                std::string word;
                long long v = 0;
                if (!(words >> word) || !parse_int_in(word, 0, 1LL << 62, v)) {
                    error = where + key + " needs " + std::to_string(FaultKinds) + " counts";
                    return false;
                }
                s.faults[side][f] = v;
            }
            seen[8 + side] = true;
            continue;
        }
        // Only the first eight keys are searched, so index 8 means not found. The param and fault
        // lines have been dealt with above.
        const int index = int(std::find(keys, keys + 8, key) - keys);
        if (index == 8) {
            error = where + "unknown key '" + key + "'";
            return false;
        }
        long long v = 0;
        unsigned long long u = 0;
        bool ok;
        if (key == "seed" || key == "rng") {
            // The generator's state is a full 64-bit word.
            char *end = nullptr;
            // strtoull would accept signs and leading blanks, hence the digits-only test first.
            // The signed range used for the other keys could not hold the upper half of the 64-bit
            // words.
            ok = !rest.empty() && rest.find_first_not_of("0123456789") == std::string::npos;
            if (ok) u = std::strtoull(rest.c_str(), &end, 10);
            ok = ok && !*end;
        } else {
            ok = parse_int_in(rest, 0, 1LL << 62, v);
        }
        if (!ok) {
            error = where + "bad number '" + rest + "' for " + key;
            return false;
        }
        seen[index] = true;
        if (key == "iteration") s.iteration = v;
        if (key == "iterations") s.iterations = v;
        // Capped before the cast, so that a huge count cannot overflow the int.
        if (key == "pairs_per_iteration") s.pairs_per_iteration = int(std::min(v, 1LL << 20));
        if (key == "seed") s.seed = u;
        if (key == "rng") s.rng = u;
        if (key == "wins") s.wins = v;
        if (key == "losses") s.losses = v;
        if (key == "draws") s.draws = v;
    }
    // Without this check a missing line would pass unnoticed, with the field left at its default.
    for (int k = 0; k < 10; k++)
        if (!seen[k]) {
            error = std::string("no '") + keys[k] + "' line";
            return false;
        }
    if (s.params.empty()) {
        error = "no 'param' line";
        return false;
    }
    // An iteration equal to iterations is accepted: it is a finished run, which spsa_run ends at
    // once.
    if (s.iterations < 1 || s.pairs_per_iteration < 1 || s.iteration > s.iterations) {
        error = "iteration, iterations or pairs_per_iteration out of range";
        return false;
    }
    state = s;
    return true;
}

bool save_spsa_state(const std::string &path, const SpsaState &state, std::string &error) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << spsa_state_text(state);
        // Flushing pushes buffered text out now, so that a failed write, on a full disk for
        // example, shows in the stream before the old state is replaced.
        out.flush();
        if (!out) {
            error = "cannot write " + temporary;
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + temporary + " to " + path;
        return false;
    }
    return true;
}

bool load_spsa_state(const std::string &path, SpsaState &state, std::string &error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    if (!parse_spsa_state(in, state, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}
