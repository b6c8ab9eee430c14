#include "tools/match/stats.h"

#include <cmath>
#include <limits>

namespace {

constexpr double Z95 = 1.959963984540054;  // two-sided 95 % quantile of the normal law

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
    static const double values[3] = {0, 0.5, 1};
    const int counts[3] = {t.losses, t.draws, t.wins};
    return moments(values, counts, 3);
}

Moments pair_moments(const Tally &t) {
    static const double values[5] = {0, 0.25, 0.5, 0.75, 1};
    return moments(values, t.pairs, 5);
}

EloEstimate estimate(const Moments &m) {
    EloEstimate e;
    if (m.count == 0) return e;
    e.elo = elo_from_score(m.mean);
    const double margin = Z95 * std::sqrt(m.variance / m.count);
    e.error = (elo_from_score(m.mean + margin) - elo_from_score(m.mean - margin)) / 2;
    return e;
}

double llr(const Moments &m, double elo0, double elo1) {
    if (m.count == 0 || m.variance <= 0) return 0;
    const double s0 = score_from_elo(elo0), s1 = score_from_elo(elo1);
    return m.count * (s1 - s0) * (2 * m.mean - s0 - s1) / (2 * m.variance);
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
    return llr(game_moments(t), elo0, elo1);
}
double llr_from_pairs(const Tally &t, double elo0, double elo1) {
    return llr(pair_moments(t), elo0, elo1);
}

EloEstimate match_elo(const Tally &t) {
    return pair_count(t) ? elo_from_pairs(t) : elo_from_games(t);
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
