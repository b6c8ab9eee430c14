#include "tools/match/stats.h"

#include <cmath>
#include <limits>

namespace {

constexpr double Z95 = 1.959963984540054;  // two-sided 95 % quantile of the normal law

const double GameValues[3] = {0, 0.5, 1};
const double PairValues[5] = {0, 0.25, 0.5, 0.75, 1};

struct Moments {
    double count = 0, mean = 0, variance = 0;
};

// Of a sample where values[i] was seen counts[i] times.
Moments moments(const double *values, const int *counts, int kinds) {
    Moments m;
    for (int i = 0; i < kinds; i++) m.count += counts[i];
    if (m.count == 0) return m;
    for (int i = 0; i < kinds; i++) m.mean += values[i] * counts[i];
    m.mean /= m.count;
    for (int i = 0; i < kinds; i++)
        m.variance += counts[i] * (values[i] - m.mean) * (values[i] - m.mean);
    m.variance /= m.count;
    return m;
}

Moments game_moments(const Tally &t) {
    const int counts[3] = {t.losses, t.draws, t.wins};
    return moments(GameValues, counts, 3);
}

Moments pair_moments(const Tally &t) { return moments(PairValues, t.pairs, 5); }

EloEstimate estimate(const Moments &m) {
    EloEstimate e;
    if (m.count == 0) return e;
    e.elo = elo_from_score(m.mean);
    if (std::isinf(e.elo)) {
        e.error = std::numeric_limits<double>::infinity();
        return e;
    }
    const double margin = Z95 * std::sqrt(m.variance / m.count);
    e.error = (elo_from_score(m.mean + margin) - elo_from_score(m.mean - margin)) / 2;
    return e;
}

// The distribution of largest likelihood for the observed frequencies
// among those with mean s: p_i = freq_i / (1 + lambda (x_i - s)), with
// lambda found by bisection where every denominator stays positive (the
// constraint's sum falls from +inf to -inf across that interval).
double mle_lambda(const double *values, const double *freq, int kinds, double s) {
    double low = -1 / (values[kinds - 1] - s), high = 1 / (s - values[0]);
    for (int iteration = 0; iteration < 200; iteration++) {
        const double lambda = (low + high) / 2;
        double sum = 0;
        for (int i = 0; i < kinds; i++)
            sum += freq[i] * (values[i] - s) / (1 + lambda * (values[i] - s));
        (sum > 0 ? low : high) = lambda;
    }
    return (low + high) / 2;
}

// Log-likelihood ratio of the sample under the closest distributions of
// mean s1 and of mean s0. An empty category gets a count of 1/1000, so
// that a one-sided sample (all wins) still has a finite, growing ratio.
double llr(const double *values, const int *counts, int kinds, double elo0, double elo1) {
    double total = 0;
    for (int i = 0; i < kinds; i++) total += counts[i];
    if (total == 0) return 0;
    double freq[5], sum = 0;
    for (int i = 0; i < kinds; i++) sum += freq[i] = counts[i] ? counts[i] : 1e-3;
    for (int i = 0; i < kinds; i++) freq[i] /= sum;
    const double s0 = score_from_elo(elo0), s1 = score_from_elo(elo1);
    const double lambda0 = mle_lambda(values, freq, kinds, s0);
    const double lambda1 = mle_lambda(values, freq, kinds, s1);
    double per_sample = 0;
    for (int i = 0; i < kinds; i++)
        per_sample += freq[i] * (std::log(1 + lambda0 * (values[i] - s0)) -
                                 std::log(1 + lambda1 * (values[i] - s1)));
    return total * per_sample;
}

}  // namespace

double elo_from_score(double score) {
    if (score <= 0) return -std::numeric_limits<double>::infinity();
    if (score >= 1) return std::numeric_limits<double>::infinity();
    return 400 * std::log10(score / (1 - score));
}

double score_from_elo(double elo) { return 1 / (1 + std::pow(10, -elo / 400)); }

EloEstimate elo_from_games(const Tally &t) { return estimate(game_moments(t)); }
EloEstimate elo_from_pairs(const Tally &t) { return estimate(pair_moments(t)); }

double llr_from_games(const Tally &t, double elo0, double elo1) {
    const int counts[3] = {t.losses, t.draws, t.wins};
    return llr(GameValues, counts, 3, elo0, elo1);
}
double llr_from_pairs(const Tally &t, double elo0, double elo1) {
    return llr(PairValues, t.pairs, 5, elo0, elo1);
}

double match_llr(const Tally &t, double elo0, double elo1) {
    return pair_count(t) ? llr_from_pairs(t, elo0, elo1) : llr_from_games(t, elo0, elo1);
}

double sprt_lower_bound(const SprtSettings &sprt) { return std::log(sprt.beta / (1 - sprt.alpha)); }
double sprt_upper_bound(const SprtSettings &sprt) { return std::log((1 - sprt.beta) / sprt.alpha); }

SprtDecision sprt_decision(const SprtSettings &sprt, double llr_value) {
    if (!sprt.enabled) return SprtDecision::Continue;
    if (llr_value >= sprt_upper_bound(sprt)) return SprtDecision::AcceptH1;
    if (llr_value <= sprt_lower_bound(sprt)) return SprtDecision::AcceptH0;
    return SprtDecision::Continue;
}
