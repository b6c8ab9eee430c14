// The parameter files of SPSA tuning, in the format the distributed
// testing frameworks take: one parameter a line,
//
//   name, int, value, min, max, c_end, r_end
//
// e.g. "Razoring Margin, int, 300, 150, 600, 20, 0.002". The name is a UCI
// spin option (blanks and parentheses allowed, no comma); c_end is the
// perturbation and r_end the learning rate at the last iteration. Blank
// lines and lines starting with '#' are passed over.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

struct TuneParam {
    std::string name;
    double value = 0;  // the current estimate; a whole number in a parameter file
    int min = 0, max = 0;
    double c_end = 0, r_end = 0;
};

// One line (no line feed). False with the reason in error for anything
// but a well-formed parameter; real_value lets the value have a fraction
// (the tuner's state file keeps the estimate unrounded).
bool parse_param_line(const std::string &line, TuneParam &param, std::string &error,
                      bool real_value = false);

// A whole file: false at the first bad line, error "line N: why". Two
// lines naming the same parameter (in any case) are an error too, as is a file without
// any parameter.
bool read_params(std::istream &in, std::vector<TuneParam> &params, std::string &error,
                 bool real_value = false);

// The value rounded to a whole number (halves away from zero) and kept
// within [min, max]: what the engine is sent.
int param_int_value(const TuneParam &param, double value);

// "name, int, value, min, max, c_end, r_end", the value rounded (or, with
// real_value, written exactly enough to be read back bit for bit).
std::string param_line(const TuneParam &param, bool real_value = false);
void write_params(std::ostream &out, const std::vector<TuneParam> &params);
