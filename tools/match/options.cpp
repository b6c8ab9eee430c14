/*
 * Turns the command line into MatchOptions and holds the help text. parse_match_options gathers
 * the words after each flag and hands them to a parser for that kind of value; once all flags are
 * read, it checks the rules that involve several of them. Failure is reported as false with a
 * sentence in error, and the options may be partly filled by then. Whatever is not given keeps the
 * default from its struct.
 */
#include "tools/match/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

// The character test turns away what strtoll would let pass, such as leading spaces or "+5".
// Misplaced signs get through it but fail at *end: "5-3" stops at the second sign, and a lone "-"
// converts nothing. On failure value is left as it was.
bool parse_int_in(const std::string &text, long long low, long long high, long long &value) {
    if (text.empty() || text.find_first_not_of("-0123456789") != std::string::npos) return false;
    // strtoll sets errno on overflow but never clears it, so an old error would otherwise reject a
    // good number.
    errno = 0;
    char *end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno || *end || v < low || v > high) return false;
    value = v;
    return true;
}

namespace {

bool parse_int(const std::string &text, long long low, long long high, long long &value) {
    return parse_int_in(text, low, high, value);
}

// For int targets. The bounds must themselves fit an int, or the cast below could change the
// number. The inner call takes the long long overload because v is one.
bool parse_int(const std::string &text, long long low, long long high, int &value) {
    long long v = 0;
    if (!parse_int(text, low, high, v)) return false;
    value = int(v);
    return true;
}

bool parse_real(const std::string &text, double &value) {
    if (text.empty()) return false;
    char *end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // strtod also accepts "inf" and "nan", and turns "1e999" into infinity; isfinite rejects all
    // three, so later range checks deal with ordinary numbers only.
    if (*end || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// "key=value" into its halves; false without '=' or with an empty key.
bool split_pair(const std::string &text, char separator, std::string &key, std::string &value) {
    // Splits at the first separator, so the value may contain more of them: "cmd=prog --x=1" gives
    // "cmd" and "prog --x=1". An empty value is accepted here and left to the caller.
    size_t at = text.find(separator);
    if (at == std::string::npos || at == 0) return false;
    key = text.substr(0, at);
    value = text.substr(at + 1);
    return true;
}

std::string base_name(const std::string &path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads the words of one --engine flag, in any order. A repeated key replaces the earlier value,
// except option.NAME, where every entry is kept in the order given.
bool parse_engine(const std::vector<std::string> &words, EngineConfig &engine, std::string &error) {
    for (const std::string &word : words) {
        std::string key, value;
        if (!split_pair(word, '=', key, value)) {
            error = "--engine: expected key=value, got '" + word + "'";
            return false;
        }
        if (key == "cmd") {
            engine.command = value;
            engine.argv = split_command(value);
        } else if (key == "name") {
            engine.name = value;
        } else if (key == "proto") {
            if (value != "uci" && value != "xboard") {
                error = "--engine: proto is uci or xboard, got '" + value + "'";
                return false;
            }
            // "option.Hash=16" becomes the pair "Hash" and "16". The size test sends a bare
            // "option." without a name to the unknown-key error.
            engine.protocol = value == "xboard" ? Protocol::Xboard : Protocol::Uci;
        } else if (key.compare(0, 7, "option.") == 0 && key.size() > 7) {
            engine.options.emplace_back(key.substr(7), value);
        } else {
            error = "--engine: unknown key '" + key + "'";
            return false;
        }
    }
    // Checked after the loop, so that a cmd that was never given is caught along with an empty
    // one. The default name below reads argv[0] and relies on this.
    if (engine.argv.empty()) {
        error = "--engine: cmd=COMMAND is missing, empty or has an unclosed quote";
        return false;
    }
    if (engine.name.empty()) engine.name = base_name(engine.argv[0]);
    return true;
}

// No words at all is valid: --sprt alone switches the test on with its default bounds.
bool parse_sprt(const std::vector<std::string> &words, SprtSettings &sprt, std::string &error) {
    sprt.enabled = true;
    for (const std::string &word : words) {
        std::string key, text;
        double value = 0;
        if (!split_pair(word, '=', key, text) || !parse_real(text, value)) {
            error =
                "--sprt: expected elo0=, elo1=, alpha= or beta= with a number, got '" + word + "'";
            return false;
        }
        if (key == "elo0")
            sprt.elo0 = value;
        else if (key == "elo1")
            sprt.elo1 = value;
        else if (key == "alpha")
            sprt.alpha = value;
        else if (key == "beta")
            sprt.beta = value;
        else {
            error = "--sprt: unknown key '" + key + "'";
            return false;
        }
    }
    // Checked once all words are read, because a given value must also fit the default of the
    // other: elo0=6 alone fails against the default elo1 of 5.
    if (!(sprt.elo0 < sprt.elo1) || std::fabs(sprt.elo0) > 1000 || std::fabs(sprt.elo1) > 1000) {
        error = "--sprt: needs elo0 < elo1 (within +-1000)";
        return false;
    }
    if (!(sprt.alpha > 0 && sprt.alpha < 0.5 && sprt.beta > 0 && sprt.beta < 0.5)) {
        error = "--sprt: alpha and beta must lie between 0 and 0.5";
        return false;
    }
    return true;
}

// "draw=movenumber:40,moves:8,score:10" and "win=moves:4,score:1000".
bool parse_adjudication(const std::vector<std::string> &words, AdjudicationRules &rules,
                        std::string &error) {
    for (const std::string &word : words) {
        std::string kind, list;
        if (!split_pair(word, '=', kind, list) || (kind != "draw" && kind != "win")) {
            error = "--adjudicate: expected draw=... or win=..., got '" + word + "'";
            return false;
        }
        const bool draw = kind == "draw";
        // Zero moves and a score of -1 mean "not given". Neither can be typed as a valid setting:
        // items are parsed from 0 up, and moves must be at least 1. A score of 0 is allowed, so it
        // cannot serve as the mark.
        int movenumber = 0, moves = 0, score = -1;
        std::istringstream items(list);
        // An empty list, as in "draw=", yields no items and ends in the error for missing moves
        // and score.
        for (std::string item; std::getline(items, item, ',');) {
            std::string key, text;
            int value = 0;
            // movenumber is accepted for draw only; in win= it is a bad item.
            if (!split_pair(item, ':', key, text) || !parse_int(text, 0, 1000000, value) ||
                (key != "moves" && key != "score" && !(draw && key == "movenumber"))) {
                error = "--adjudicate: bad item '" + item + "' in " + kind;
                return false;
            }
            (key == "movenumber" ? movenumber : key == "moves" ? moves : score) = value;
        }
        if (moves < 1 || score < 0) {
            error = "--adjudicate: " + kind + " needs moves:K (K >= 1) and score:CP";
            return false;
        }
        // The rules are written only after the whole word has passed. A draw without movenumber
        // stores 0; "draw=movenumber:40,moves:8,score:10" stores 40, 8 and 10.
        if (draw) {
            rules.draw_move_number = movenumber;
            rules.draw_moves = moves;
            rules.draw_score = score;
        } else {
            rules.win_moves = moves;
            rules.win_score = score;
        }
    }
    return true;
}

}  // namespace

bool parse_match_options(const std::vector<std::string> &args, MatchOptions &o,
                         std::string &error) {
    // Remember that the flags were seen, since the time control's values alone need not show
    // whether the user set them.
    bool have_tc = false, have_nodes = false;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string &flag = args[i];
        // The words after flag up to the next "--" flag.
        std::vector<std::string> words;
        size_t next = i + 1;
        // Only "--" ends the list, so a value may start with a single dash. An engine's own
        // "--uci" has to be quoted inside its cmd= word, or it would be taken for a flag of the
        // runner.
        while (next < args.size() && args[next].compare(0, 2, "--") != 0)
            words.push_back(args[next++]);
        auto one_value = [&](std::string &value) {
            if (words.size() != 1) {
                error = flag + " takes one value";
                return false;
            }
            value = words[0];
            return true;
        };
        // The auto parameter lets one lambda fill int and long long members, the type choosing the
        // parse_int overload. For an int member the bounds must fit an int.
        auto int_value = [&](long long low, long long high, auto &value) {
            std::string text;
            if (!one_value(text)) return false;
            if (parse_int(text, low, high, value)) return true;
            error = flag + ": expected a whole number from " + std::to_string(low) + " to " +
                    std::to_string(high) + ", got '" + text + "'";
            return false;
        };

        bool ok = true;
        std::string text;
        // Returns at once and skips the checks after the loop, so --help works without engines or
        // a limit. A bad flag before it is still reported first.
        if (flag == "--help" || flag == "-h") {
            o.help = true;
            return true;
        } else if (flag == "--engine") {
            EngineConfig engine;
            ok = parse_engine(words, engine, error);
            if (ok) o.engines.push_back(engine);
        } else if (flag == "--openings") {
            ok = one_value(o.openings_path);
        } else if (flag == "--games") {
            // Starts at 1 because 0 in the options stands for "not given".
            ok = int_value(1, 100000000, o.games);
        } else if (flag == "--concurrency") {
            ok = int_value(1, 256, o.concurrency);
        } else if (flag == "--tc") {
            ok = one_value(text);
            if (ok && !parse_time_control(text, o.game.tc)) {
                error = "--tc: expected BASE+INC in seconds (e.g. 10+0.1), got '" + text + "'";
                ok = false;
            }
            have_tc = true;
        } else if (flag == "--nodes") {
            ok = int_value(1, 1000000000000LL, o.game.tc.nodes);
            have_nodes = true;
        } else if (flag == "--timemargin") {
            ok = int_value(0, 1000000, o.game.time_margin_ms);
        } else if (flag == "--timeout") {
            ok = int_value(10, 100000000, o.game.timeout_ms);
        } else if (flag == "--maxmoves") {
            ok = int_value(1, 100000, o.game.max_moves);
        } else if (flag == "--sprt") {
            ok = parse_sprt(words, o.sprt, error);
        } else if (flag == "--adjudicate") {
            ok = parse_adjudication(words, o.game.adjudication, error);
        } else if (flag == "--pgn") {
            ok = one_value(o.pgn_path);
        } else if (flag == "--seed") {
            // The bound keeps the seed positive in a long long, so main's cast to unsigned does
            // not change it. A seed of 0 means file order.
            ok = int_value(0, 1LL << 62, o.seed);
        } else if (flag == "--dir") {
            ok = one_value(o.scratch_dir);
        } else if (flag == "--report") {
            ok = int_value(1, 100000000, o.report_every);
        } else if (flag == "--event") {
            ok = one_value(o.event);
        } else {
            error = "unknown argument '" + flag + "'";
            return false;
        }
        if (!ok) return false;
        // The loop's i++ then lands on the next flag. For "--games 20 --tc 10+0.1", next is 2
        // after the first flag, so i becomes 1 and then 2.
        i = next - 1;
    }

    // Other code indexes engines[0] and engines[1] without looking at the size and depends on this
    // check.
    if (o.engines.size() != 2) {
        error = "two --engine arguments are needed";
        return false;
    }
    // Equal means both were given or neither.
    if (have_tc == have_nodes) {
        error = "give either --tc BASE+INC or --nodes N";
        return false;
    }
    // Has to wait until all flags are read, because --nodes may come after the engines.
    for (const EngineConfig &e : o.engines)
        if (e.protocol == Protocol::Xboard && have_nodes) {
            error = "--nodes: " + e.name + " speaks xboard, which has no node limit; give --tc";
            return false;
        }
    // Reports and PGN tell the engines apart by name alone. Two engines called "vorpelt" become
    // "vorpelt" and "vorpelt-2".
    if (o.engines[0].name == o.engines[1].name) o.engines[1].name += "-2";
    return true;
}

// The defaults and limits in this text are typed by hand. A changed default in MatchOptions or
// GameSettings, such as timeout_ms or max_moves, has to be changed here too.
std::string usage_text() {
    // A raw string: line breaks and quotes are printed as they stand, and the text ends at the
    // first closing parenthesis followed directly by a double quote, so that sequence must not
    // appear inside.
    return R"(Usage: vorpelt-match --engine cmd=COMMAND [name=NAME] [option.NAME=VALUE ...]
                     --engine cmd=COMMAND [name=NAME] [option.NAME=VALUE ...]
                     (--tc BASE[+INC] | --nodes N) [options]

Plays two UCI or xboard engines against each other. Each opening is played twice,
once with each engine as White. Scores, Elo and faults are given from the
first engine's side.

Engines:
  cmd=COMMAND         program and arguments, quoted as one word: cmd="gnuchess --uci";
                      a path with a slash is taken from the current directory
  name=NAME           name in reports and PGN (default: the program's file name)
  option.NAME=VALUE   sent as "setoption name NAME value VALUE" after uciok,
                      e.g. option.Threads=1 option.Hash=16 (xboard: "option NAME=VALUE")
  proto=uci|xboard    the engine's protocol (uci); an xboard engine gets "level",
                      "time"/"otim" and "go", pondering off ("easy"), and plays from
                      the start position only when it has no "setboard"

Limits:
  --tc BASE[+INC]     seconds on each clock and added per move, e.g. 10+0.1
  --nodes N           "go nodes N" for every move, no clocks
  --timemargin MS     how far a clock may fall below zero before the game is lost (0)
  --timeout MS        how long an engine may stay silent before it counts as hung:
                      for uciok/readyok, per move with --nodes, past its clock with --tc (10000)
  --maxmoves N        moves from the opening before the game is drawn (400)
  --adjudicate [draw=movenumber:M,moves:K,score:D] [win=moves:K,score:W]
                      draw once M moves are played and both engines' last K scores are
                      within +-D cp; win once both engines' last K scores give the same
                      side at least W cp (or a mate)

Match:
  --openings FILE     EPD or FEN lines (default: tests/data/openings.epd of the source tree)
  --games N           games in all (default: each opening twice; with --sprt, no limit)
  --concurrency C     games played at once, each with its own two engine processes (1)
  --seed S            shuffle the openings with seed S (default: file order)
  --sprt [elo0=E0] [elo1=E1] [alpha=A] [beta=B]
                      stop once the test accepts Elo E0 (H0) or E1 (H1) (defaults 0 5 0.05 0.05)
  --pgn FILE          append every game to FILE
  --dir DIR           scratch directory for the engines (default: a new one under /tmp)
  --report N          print the score every N games (10)
  --event TEXT        PGN Event tag
  --help              this text

Elo is logistic, with a 95 % error bar. The SPRT's log-likelihood ratio is the
normal approximation of the generalised SPRT over game pairs (pentanomial);
single games stand in until the first pair is complete.
Exit status: 0 when the match ran, 1 on a bad command line or opening file,
2 when an engine could not be started at all.
)";
}
