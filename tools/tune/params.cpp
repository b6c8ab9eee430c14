/*
 * Turns tuning parameters into text lines of seven comma-separated fields and back. read_params
 * passes every line that is neither blank nor a comment to parse_param_line, and write_params
 * prints through param_line, so reading and writing share one line format. Both readers fill local
 * objects and copy them out only on success, so a failure sets error and leaves the caller's
 * parameters as they were. With real_value set, the same line functions carry an unrounded
 * estimate, which the tuner's saved state relies on.
 */
#include "tools/tune/params.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "tools/match/options.h"

namespace {

// The carriage return is stripped too, because std::getline leaves it at the end of a line in a
// file with CR LF endings.
std::string trimmed(const std::string &text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool parse_real(const std::string &text, double &value) {
    // strtod alone would also take leading blanks, hexadecimal, "inf" and "nan"; the character
    // filter keeps those out. It lets "1e999" through, which overflows to infinity and fails the
    // isfinite test below.
    if (text.empty() || text.find_first_not_of("+-0123456789.eE") != std::string::npos)
        return false;
    char *end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (*end || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// The shortest text that reads back as exactly this number.
std::string real_text(double value) {
    char text[40];
    // Whole numbers are printed plainly here, since the loop below would write 300 as "3e+02".
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        std::snprintf(text, sizeof text, "%.0f", value);
        return text;
    }
    // 17 significant digits are enough to restore any finite double, so the loop ends with an
    // exact text at the latest there. 0.002 already stops at one digit.
    for (int digits = 1; digits <= 17; digits++) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
}

bool blank_or_comment(const std::string &line) {
    const std::string t = trimmed(line);
    return t.empty() || t[0] == '#';
}

}  // namespace

bool parse_param_line(const std::string &line, TuneParam &param, std::string &error,
                      bool real_value) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        // On the last field comma is npos, and substr cuts the oversized count at the end of the
        // line. An empty field still counts, so a trailing comma adds one.
        fields.push_back(trimmed(line.substr(start, comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (fields.size() != 7) {
        error =
            "expected 7 comma-separated fields (name, int, value, min, max, c_end, r_end), "
            "got " +
            std::to_string(fields.size());
        return false;
    }
    TuneParam p;
    p.name = fields[0];
    if (p.name.empty()) {
        error = "the name is empty";
        return false;
    }
    if (fields[1] != "int") {
        error = "type '" + fields[1] + "': only int parameters (UCI spin options) are tuned";
        return false;
    }
    long long min = 0, max = 0, whole = 0;
    // Limits of a billion either way fit a 32-bit int, so the casts to int below lose nothing.
    if (!parse_int_in(fields[3], -1000000000, 1000000000, min) ||
        !parse_int_in(fields[4], -1000000000, 1000000000, max)) {
        error =
            "min and max must be whole numbers, got '" + fields[3] + "' and '" + fields[4] + "'";
        return false;
    }
    if (min >= max) {
        error = "min " + fields[3] + " is not below max " + fields[4];
        return false;
    }
    p.min = int(min);
    p.max = int(max);
    if (real_value) {
        if (!parse_real(fields[2], p.value)) {
            error = "value '" + fields[2] + "' is no number";
            return false;
        }
    } else {
        if (!parse_int_in(fields[2], -1000000000, 1000000000, whole)) {
            error = "value '" + fields[2] + "' is no whole number";
            return false;
        }
        p.value = double(whole);
    }
    if (p.value < p.min || p.value > p.max) {
        error = "value " + fields[2] + " lies outside [" + fields[3] + ", " + fields[4] + "]";
        return false;
    }
    // c_end must be above zero because spsa_gains divides by the square of the perturbation
    // derived from it.
    if (!parse_real(fields[5], p.c_end) || !(p.c_end > 0)) {
        error = "c_end '" + fields[5] + "' must be a number above 0";
        return false;
    }
    if (!parse_real(fields[6], p.r_end) || !(p.r_end > 0)) {
        error = "r_end '" + fields[6] + "' must be a number above 0";
        return false;
    }
    param = p;
    return true;
}

bool read_params(std::istream &in, std::vector<TuneParam> &params, std::string &error,
                 bool real_value) {
    std::vector<TuneParam> read;
    std::set<std::string> names;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before blank lines and comments are skipped, so that the number in an error is
        // the line's place in the file.
        number++;
        if (blank_or_comment(line)) continue;
        TuneParam p;
        std::string why;
        if (!parse_param_line(line, p, why, real_value)) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
        // UCI option names are matched without regard to case.
        std::string key = p.name;
        for (char &c : key) c = char(std::tolower((unsigned char)c));
        // insert reports false in second when the lowercased key is already there: "Razoring
        // Margin" and "razoring margin" collide.
        if (!names.insert(key).second) {
            error = "line " + std::to_string(number) + ": '" + p.name + "' appears twice";
            return false;
        }
        read.push_back(p);
    }
    if (read.empty()) {
        error = "no parameter";
        return false;
    }
    params = read;
    return true;
}

int param_int_value(const TuneParam &param, double value) {
    const double r = std::round(value);
    // The limits are applied while the number is still a double, as converting one that does not
    // fit an int is undefined. With [150, 600], 612.4 gives 600 and 300.5 gives 301.
    if (!(r > param.min)) return param.min;  // NaN too
    if (r > param.max) return param.max;
    return int(r);
}

std::string param_line(const TuneParam &param, bool real_value) {
    const std::string value =
        real_value ? real_text(param.value) : std::to_string(param_int_value(param, param.value));
    return param.name + ", int, " + value + ", " + std::to_string(param.min) + ", " +
           std::to_string(param.max) + ", " + real_text(param.c_end) + ", " +
           real_text(param.r_end);
}

void write_params(std::ostream &out, const std::vector<TuneParam> &params) {
    // real_value stays at its default of false, so the values written are whole numbers within
    // their limits.
    for (const TuneParam &p : params) out << param_line(p) << "\n";
}
