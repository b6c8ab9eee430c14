/*
 * Measures how well the evaluation predicts game results and searches for values that lower the
 * error. Positions are parsed once and can then be evaluated many times; the evaluations pass
 * through a sigmoid and are compared with the labels as a mean squared error. One search finds the
 * sigmoid's scale for fixed evaluations, the other tunes a vector of parameters through an error
 * function given by the caller.
 */
#include "tools/texel/fit.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <thread>

#include "core/position.h"
#include "eval/evaluate.h"

double texel_sigmoid(double k, double eval) { return 1.0 / (1.0 + std::exp(-k * eval)); }

// Keeps the set's order, so one index serves both lists. The FENs must be readable, as those from
// read_positions are, because the outcome of the parse is not looked at here.
std::vector<Position> parse_positions(const std::vector<LabelledPosition> &set) {
    std::vector<Position> positions(set.size());
    for (size_t i = 0; i < set.size(); i++) set_from_fen(positions[i], set[i].fen);
    return positions;
}

std::vector<int> evaluate_positions(const std::vector<Position> &positions,
                                    const std::vector<int> &indices, int threads) {
    threads = std::max(1, std::min(threads, 8));
    std::vector<int> evals(indices.size());
    auto work = [&](int slot) {
        Position pos;
        EvalState st;
        // Each thread takes every threads-th entry: with 4 threads, slot 1 does 1, 5, 9. No two
        // write the same element, so no lock is needed.
        for (size_t i = slot; i < indices.size(); i += threads) {
            copy_position(pos, positions[indices[i]]);
            // The sums stored at parsing may predate a change of the piece-square values; these
            // follow the current ones.
            pos.psq_mg = recompute_psq_mg(pos);
            pos.psq_eg = recompute_psq_eg(pos);
            Value v = evaluate(pos, st, slot);
            // Turned to White's view, as the labels are.
            evals[i] = pos.side_to_move == White ? v : -v;
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; t++) pool.emplace_back(work, t);
    work(0);
    for (std::thread &t : pool) t.join();
    return evals;
}

double texel_error(const std::vector<LabelledPosition> &set, const std::vector<int> &indices,
                   const std::vector<int> &evals, double k) {
    double sum = 0;
    for (size_t i = 0; i < indices.size(); i++) {
        // evals runs parallel to indices, not to the set.
        double d = set[indices[i]].result - texel_sigmoid(k, evals[i]);
        sum += d * d;
    }
    return indices.empty() ? 0 : sum / double(indices.size());
}

// Golden-section search, which expects a single minimum between the bounds. Each round keeps about
// 0.618 of the interval and reuses one of the two inner errors, so it costs one new pass over the
// set.
double fit_scale(const std::vector<LabelledPosition> &set, const std::vector<int> &evals) {
    std::vector<int> all(set.size());
    for (size_t i = 0; i < all.size(); i++) all[i] = int(i);
    double lo = 1e-5, hi = 0.05;
    const double g = (std::sqrt(5.0) - 1) / 2;
    double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
    double ea = texel_error(set, all, evals, a), eb = texel_error(set, all, evals, b);
    for (int i = 0; i < 60; i++) {
        if (ea < eb) {
            hi = b;
            b = a;
            eb = ea;
            a = hi - g * (hi - lo);
            ea = texel_error(set, all, evals, a);
        } else {
            lo = a;
            a = b;
            ea = eb;
            b = lo + g * (hi - lo);
            eb = texel_error(set, all, evals, b);
        }
    }
    return (lo + hi) / 2;
}

std::vector<double> minimise_spsa_adam(
    const std::vector<double> &start, const SampleError &error, const AdamOptions &o,
    const std::function<void(long long, const std::vector<double> &)> &report) {
    const size_t n = start.size();
    std::vector<double> theta = start, m(n, 0), v(n, 0), sum(n, 0);
    long long averaged = 0;
    // With 1000 steps and average_from at 0.75, steps 750 to 1000 are averaged.
    const long long first_averaged =
        std::min(o.steps, std::max(1LL, (long long)std::ceil(o.average_from * double(o.steps))));
    std::vector<int> plus(n), minus(n), sign(n);
    std::mt19937_64 rng(o.seed);
    double b1t = 1, b2t = 1;
    for (long long step = 1; step <= o.steps; step++) {
        for (size_t i = 0; i < n; i++) {
            sign[i] = (rng() & 1) ? 1 : -1;
            plus[i] = int(std::lround(theta[i] + o.c * sign[i]));
            minus[i] = int(std::lround(theta[i] - o.c * sign[i]));
        }
        // Two error calls estimate the whole gradient, however many parameters there are. Both get
        // the same step number, so the caller can use the same sample for both.
        double diff = error(plus, step) - error(minus, step);
        double progress = o.steps > 1 ? double(step - 1) / double(o.steps - 1) : 1;
        double rate = o.rate + (o.rate_end - o.rate) * progress;
        b1t *= o.beta1;
        b2t *= o.beta2;
        for (size_t i = 0; i < n; i++) {
            // Divides by the real gap after rounding: 10.3 with c at 1.2 and a positive sign gives
            // 12 and 9, a gap of 3, not 2.4. c must be large enough to keep the two apart.
            double g = diff / (plus[i] - minus[i]);
            m[i] = o.beta1 * m[i] + (1 - o.beta1) * g;
            v[i] = o.beta2 * v[i] + (1 - o.beta2) * g * g;
            // m and v start at zero and are too small at first; this corrects them, so that step 1
            // has mh equal to g.
            double mh = m[i] / (1 - b1t), vh = v[i] / (1 - b2t);
            theta[i] -= rate * mh / (std::sqrt(vh) + 1e-12);
        }
        if (step >= first_averaged) {
            for (size_t i = 0; i < n; i++) sum[i] += theta[i];
            averaged++;
        }
        report(step, theta);
    }
    for (size_t i = 0; i < n; i++) theta[i] = sum[i] / double(averaged);
    return theta;
}
