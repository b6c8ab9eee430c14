// Fitting the evaluation's tables to game results: the error of the
// static evaluation against the results of labelled positions, and a
// minimiser of it over the tables' integer terms.
//
// The error of a set is the mean of (result - sigmoid(k * eval))^2, eval
// from White's side in the evaluation's own units. k is fitted first, to
// the tables the fit starts from, and then kept.
//
// The minimiser moves every term at once: each step draws a sign for
// every term, measures the error on a fresh sample of positions at
// theta + c*sign and theta - c*sign, and takes the difference over 2c as
// the gradient's estimate (simultaneous perturbation), which Adam then
// follows. Two errors a step, whatever the number of terms.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/position.h"
#include "tools/texel/dataset.h"

double texel_sigmoid(double k, double eval);

// The positions of a set, read once: reading a FEN writes global tables,
// so the threads below only copy them.
std::vector<Position> parse_positions(const std::vector<LabelledPosition> &set);

// The engine's evaluation of the positions at indices, by threads (1..8),
// each with its square sums taken again from the tables in force; the
// caller has set the tables and made the pawn and material tables of
// that many slots (init_eval_tables).
std::vector<int> evaluate_positions(const std::vector<Position> &positions,
                                    const std::vector<int> &indices, int threads);

double texel_error(const std::vector<LabelledPosition> &set, const std::vector<int> &indices,
                   const std::vector<int> &evals, double k);

// The k of least error, by golden-section search.
double fit_scale(const std::vector<LabelledPosition> &set, const std::vector<int> &evals);

struct AdamOptions {
    long long steps = 10000;
    double c = 2;       // perturbation, in the terms' units
    double rate = 1.0;  // Adam's step, falling linearly to rate_end
    double rate_end = 0.1;
    // The result is the mean of the values after each step from this
    // fraction of the run on: the estimate's noise averages out (1: the
    // last values alone).
    double average_from = 1.0;
    double beta1 = 0.9, beta2 = 0.999;
    uint64_t seed = 1;
};

// Error of the rounded values theta on the sample that step draws (the
// same sample for both sides of one step).
using SampleError = std::function<double(const std::vector<int> &values, long long step)>;

// Minimises error from start; report is called after every step with the
// step number and the current (unrounded) values.
std::vector<double> minimise_spsa_adam(
    const std::vector<double> &start, const SampleError &error, const AdamOptions &options,
    const std::function<void(long long, const std::vector<double> &)> &report);
