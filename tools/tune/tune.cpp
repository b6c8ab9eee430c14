/*
 * Turns the tuner's command line into options and checks the tuned parameters against what an
 * engine announces. parse_tune_options handles its own flags and hands the others to
 * parse_match_options with the engine doubled, which sets up a match of the engine against itself.
 * parse_option_line reads one announced UCI option, and tuning_problems compares a list of those
 * with the parameters and the fixed options.
 */
#include "tools/tune/tune.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace {

// UCI option names are matched without regard to case.
std::string lower(std::string text) {
    for (char &c : text) c = char(std::tolower((unsigned char)c));
    return text;
}

// A flag handled in parse_tune_options must also be listed here, or it goes to the match runner's
// parser instead.
bool tuner_flag(const std::string &flag) {
    return flag == "--params" || flag == "--state" || flag == "--output" || flag == "--resume" ||
           flag == "--iterations" || flag == "--pairs";
}

}  // namespace

bool parse_tune_options(const std::vector<std::string> &args, TuneOptions &o, std::string &error) {
    // The tuner's own flags are taken out here; the rest, with the engine
    // given twice, is the match runner's command line.
    std::vector<std::string> rest;
    // Counts the --engine flags as typed, before they are doubled.
    int engines = 0;
    bool have_iterations = false, have_pairs = false, have_params = false;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string &flag = args[i];
        std::vector<std::string> words;
        size_t next = i + 1;
        // A flag owns all the words up to the next one that starts with two dashes, so a value
        // such as -5 with a single dash stays with its flag.
        while (next < args.size() && args[next].compare(0, 2, "--") != 0)
            words.push_back(args[next++]);
        // Stops one short, because the loop's own increment then lands on the next flag.
        i = next - 1;
        // Help ends parsing at once: later arguments are not looked at and the checks after the
        // loop are skipped.
        if (flag == "--help" || flag == "-h") {
            o.help = true;
            return true;
        }
        // Refused by name here, since an unlisted flag would otherwise be passed on to the match
        // runner's parser.
        if (flag == "--games" || flag == "--sprt" || flag == "--pgn" || flag == "--report" ||
            flag == "--event") {
            error = flag + " is the match runner's, not the tuner's";
            return false;
        }
        if (!tuner_flag(flag)) {
            // The engine's words are repeated in full, so both copies get the same command and
            // fixed options.
            const int copies = flag == "--engine" ? 2 : 1;
            if (flag == "--engine") engines++;
            for (int c = 0; c < copies; c++) {
                rest.push_back(flag);
                rest.insert(rest.end(), words.begin(), words.end());
            }
            continue;
        }
        if (flag == "--resume") {
            if (!words.empty()) {
                error = "--resume takes no value (the state file is --state FILE)";
                return false;
            }
            o.resume = true;
            continue;
        }
        // Every tuner flag left at this point takes exactly one word: "--pairs" and "--pairs 2 3"
        // both fail.
        if (words.size() != 1) {
            error = flag + " takes one value";
            return false;
        }
        const std::string &value = words[0];
        long long number = 0;
        if (flag == "--params") {
            o.params_path = value;
            have_params = true;
        } else if (flag == "--state") {
            o.state_path = value;
        } else if (flag == "--output") {
            o.output_path = value;
        } else if (flag == "--iterations") {
            if (!parse_int_in(value, 1, 100000000, number)) {
                error = "--iterations: expected a whole number from 1 to 100000000, got '" + value +
                        "'";
                return false;
            }
            o.iterations = number;
            have_iterations = true;
        } else {
            // By elimination this is --pairs. The lower limit of 1 leaves 0 free to mean "not
            // given" further down.
            if (!parse_int_in(value, 1, 10000, number)) {
                error = "--pairs: expected a whole number from 1 to 10000, got '" + value + "'";
                return false;
            }
            o.pairs = int(number);
            have_pairs = true;
        }
    }
    if (o.help) return true;
    // Exactly one, as a second --engine would make four entries in rest.
    if (engines != 1) {
        error = "one --engine argument is needed (it plays both sides)";
        return false;
    }
    if (!parse_match_options(rest, o.match, error)) return false;
    // The name is copied first because the next line changes the entry it comes from. The suffixes
    // tell the two copies apart, so an engine named X plays as "X+" and "X-".
    const std::string name = o.match.engines[0].name;
    o.match.engines[0].name = name + "+";
    o.match.engines[1].name = name + "-";
    // Checked after the loop, so it does not matter whether --resume comes before or after the
    // flags it excludes.
    if (o.resume && (have_params || have_iterations || have_pairs)) {
        error =
            "--resume takes the parameters, iterations and pairs from the state file; "
            "leave out --params, --iterations and --pairs";
        return false;
    }
    if (!o.resume && !have_params) {
        error = "--params FILE is needed (or --resume)";
        return false;
    }
    // A pair is two games, so half the concurrency rounded up can fill every slot: 5 gives 3 pairs
    // and 1 gives 1. This has to follow parse_match_options, to which --concurrency is passed.
    if (!o.pairs) o.pairs = (o.match.concurrency + 1) / 2;
    return true;
}

std::string tune_usage_text() {
    // A raw string, printed exactly as laid out, line breaks and indentation included. The default
    // given for --pairs repeats the calculation in parse_tune_options, so the two must change
    // together.
    return R"(Usage: vorpelt-tune --engine cmd=COMMAND [name=NAME] [option.NAME=VALUE ...]
                    --params FILE (--tc BASE[+INC] | --nodes N) [options]
       vorpelt-tune --engine ... (--tc ... | --nodes N) --resume [--state FILE] [options]

Tunes spin options of one UCI engine by SPSA: each iteration plays game pairs
(one opening, both colours) of the values theta + c*Delta against
theta - c*Delta and moves theta by the result.

Parameters (FILE, the distributed testing frameworks' SPSA format, one a line):
  name, int, value, min, max, c_end, r_end
                      e.g. "Razoring Margin, int, 300, 150, 600, 20, 0.002";
                      blank lines and lines starting with # are passed over

Tuning:
  --params FILE       the parameters to tune and their starting values
  --iterations N      iterations in all (100)
  --pairs P           game pairs per iteration (half the concurrency, rounded up);
                      the schedules count pairs: N*P in the whole run
  --state FILE        written after every iteration (tune-state.txt)
  --resume            continue the run saved in the state file
  --output FILE       the final values, in the parameter format

Games (as vorpelt-match):
  --engine cmd=COMMAND [name=NAME] [option.NAME=VALUE ...]
                      the engine; its fixed options go to both sides
  --tc BASE[+INC] | --nodes N
  --concurrency C     games played at once (1)
  --openings FILE     EPD or FEN lines (default: tests/data/openings.epd of the source tree)
  --seed S            shuffles the openings and seeds the perturbations (0: file order)
  --timemargin MS, --timeout MS, --maxmoves N, --adjudicate ..., --dir DIR
  --help              this text

Exit status: 0 when the run ended or was interrupted (its state is saved),
1 on a bad command line, parameter, state or opening file, or parameters the
engine does not offer, 2 when the engine cannot be started or will not play.
)";
}

// "option name Razoring Margin type spin default 300 min 0 max 1000" gives the name "Razoring
// Margin", type "spin" and limits 0 and 1000. The caller's option is written only when the line is
// accepted.
bool parse_option_line(const std::string &line, EngineOption &option) {
    std::istringstream in(line);
    std::string word;
    if (!(in >> word) || word != "option" || !(in >> word) || word != "name") return false;
    EngineOption o;
    // The name runs up to the word "type"; the others follow in any order.
    std::string name;
    while (in >> word && word != "type") name += (name.empty() ? "" : " ") + word;
    if (word != "type" || name.empty() || !(in >> o.type)) return false;
    o.name = name;
    while (in >> word) {
        std::string value;
        // Words that are not min or max are passed over one at a time, which skips "default" and
        // its value without having to know them.
        if (word != "min" && word != "max") continue;
        if (!(in >> value)) break;
        long long v = 0;
        // The conditional picks the field to assign. A limit that does not parse leaves that field
        // at its initial value.
        if (parse_int_in(value, -(1LL << 62), 1LL << 62, v)) (word == "min" ? o.min : o.max) = v;
    }
    option = o;
    return true;
}

// Gathers the problems of all the parameters instead of stopping at the first, so they can be
// reported together; an empty list means none was found.
std::vector<std::string> tuning_problems(
    const std::vector<TuneParam> &params, const std::vector<EngineOption> &announced,
    const std::vector<std::pair<std::string, std::string>> &fixed) {
    std::vector<std::string> problems;
    for (const TuneParam &p : params) {
        auto same = [&](const std::string &other) { return lower(other) == lower(p.name); };
        auto found = std::find_if(announced.begin(), announced.end(),
                                  [&](const EngineOption &o) { return same(o.name); });
        if (found == announced.end()) {
            problems.push_back("the engine has no option '" + p.name + "'");
            // found points past the end here, so the checks below must not be reached.
            continue;
        }
        if (found->type != "spin") {
            problems.push_back("'" + p.name + "' is a " + found->type + " option, not a spin");
            // The range check below is meant for spin options, so another type is reported once
            // and left at that.
            continue;
        }
        // The tuned range has to lie within the engine's, as values up to either end may be sent.
        // [0, 600] against an engine's [50, 1000] is reported for its lower end.
        if (p.min < found->min || p.max > found->max)
            problems.push_back("'" + p.name + "': [" + std::to_string(p.min) + ", " +
                               std::to_string(p.max) + "] reaches outside the engine's [" +
                               std::to_string(found->min) + ", " + std::to_string(found->max) +
                               "]");
        // A fixed option goes to both sides, so naming a tuned one there would give the same
        // option two competing values.
        for (const auto &[name, value] : fixed)
            if (same(name))
                problems.push_back("'" + p.name + "' is tuned and also fixed (option." + name +
                                   "=" + value + ")");
    }
    return problems;
}
