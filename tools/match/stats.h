// Match statistics from the first engine's side: logistic Elo with its
// 95 % error bar (normal approximation), from single games or from game
// pairs, and a sequential probability ratio test on an Elo interval.
//
// The test is the generalised SPRT: the log-likelihood ratio of the
// sample under the most likely score distribution of mean s1 against the
// most likely one of mean s0 (s0, s1 the expected scores at elo0, elo1).
// It is exact for the multinomial law, so it stays sound on small or
// one-sided samples where the usual normal approximation is not.
// The samples are game pairs (the two games of one opening, one with
// each colour; the pair's mean score is one of 0, 1/4, 1/2, 3/4, 1),
// which takes the openings' bias out of the variance. Single games
// (0, 1/2, 1) stand in until the first pair is complete.
#pragma once

struct Tally {
    int wins = 0, draws = 0, losses = 0;
    int pairs[5] = {};  // pairs by the first engine's points: 0, 1/2, 1, 3/2, 2
};

inline int game_count(const Tally &t) { return t.wins + t.draws + t.losses; }
inline int pair_count(const Tally &t) {
    return t.pairs[0] + t.pairs[1] + t.pairs[2] + t.pairs[3] + t.pairs[4];
}

// Points scored by a fraction of the games; +-infinity at 1 and 0.
double elo_from_score(double score);
double score_from_elo(double elo);

struct EloEstimate {
    double elo = 0;
    double error = 0;  // half the width of the 95 % interval
};

EloEstimate elo_from_games(const Tally &t);
EloEstimate elo_from_pairs(const Tally &t);
double llr_from_games(const Tally &t, double elo0, double elo1);
double llr_from_pairs(const Tally &t, double elo0, double elo1);
// The match's test: over pairs once there is one, single games before.
double match_llr(const Tally &t, double elo0, double elo1);

struct SprtSettings {
    bool enabled = false;
    double elo0 = 0, elo1 = 5;
    double alpha = 0.05, beta = 0.05;
};

enum class SprtDecision { Continue, AcceptH0, AcceptH1 };

// log(beta / (1 - alpha)) and log((1 - beta) / alpha).
double sprt_lower_bound(const SprtSettings &sprt);
double sprt_upper_bound(const SprtSettings &sprt);
SprtDecision sprt_decision(const SprtSettings &sprt, double llr);
