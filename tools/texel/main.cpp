// vorpelt-texel: fits the evaluation's tables to game results.
//
//   vorpelt-texel extract [--per-game N] [--skip-plies N] [--seed S] --output FILE PGN...
//   vorpelt-texel tune --positions FILE [--terms PREFIX,...] [--tie PREFIX,...]
//                      [--steps N] [--batch N]
//                      [--threads N] [--rate R] [--rate-end R] [--c C] [--seed S]
//                      [--average-from F] [--start FILE] [--weights "OPTION=V,..."]
//                      --output FILE [--source FILE]
//
// extract picks quiet positions from PGN games (see dataset.h); tune
// minimises the error of the evaluation on them (see fit.h) over the
// terms whose names start with one of the prefixes (all by default) and
// writes the terms that differ from the classic tables as "t.NAME = V;"
// lines, also between the markers of --source (the tuned tables' file).
// --weights evaluates with other values of the options that weigh the
// evaluation (see apply_weight_settings).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/position.h"
#include "eval/eval_params.h"
#include "eval/eval_tables.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "tools/texel/dataset.h"
#include "tools/texel/fit.h"
#include "tools/texel/tables_io.h"

namespace {

int usage() {
    std::fprintf(
        stderr,
        "Usage: vorpelt-texel extract [--per-game N] [--skip-plies N] [--seed S] --output "
        "FILE PGN...\n"
        "       vorpelt-texel tune --positions FILE [--terms PREFIX,...] [--tie PREFIX,...]\n"
        "                          [--steps N] [--batch N]\n"
        "                          [--threads N] [--rate R] [--rate-end R] [--c C] "
        "[--seed S]\n"
        "                          [--average-from F] [--start FILE] [--weights \"OPTION=V,...\"]\n"
        "                          --output FILE [--source FILE]\n");
    return 1;
}

bool read_lines(const std::string &path, std::vector<std::string> &lines) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return true;
}

// Opens the output before the first game is read. An input that cannot be opened ends the run with
// 1, with the positions of the files before it already written.
int extract(const std::map<std::string, std::string> &opt, const std::vector<std::string> &files) {
    PickRules rules;
    if (opt.count("per-game")) rules.per_game = std::atoi(opt.at("per-game").c_str());
    if (opt.count("skip-plies")) rules.skip_plies = std::atoi(opt.at("skip-plies").c_str());
    if (opt.count("seed")) rules.seed = std::strtoull(opt.at("seed").c_str(), nullptr, 10);
    if (!opt.count("output") || files.empty() || rules.per_game < 1) return usage();
    std::ofstream out(opt.at("output"));
    if (!out) {
        std::fprintf(stderr, "vorpelt-texel: cannot write %s\n", opt.at("output").c_str());
        return 1;
    }
    // Keyed by the FEN text and kept across files: the first game to reach a position gives it its
    // label, and later games with another result do not change it. It grows with the number of
    // distinct positions.
    std::unordered_set<std::string> seen;
    long long games = 0, unread = 0, kept = 0;
    for (const std::string &path : files) {
        std::ifstream in(path);
        if (!in) {
            std::fprintf(stderr, "vorpelt-texel: cannot read %s\n", path.c_str());
            return 1;
        }
        for (const PgnGame &game : read_pgn_games(in)) {
            games++;
            int error_ply = -1;
            std::vector<LabelledPosition> picked = pick_quiet_positions(game, rules, error_ply);
            if (error_ply >= 0) unread++;
            std::vector<LabelledPosition> fresh;
            for (LabelledPosition &p : picked) {
                // The same position from another game adds little but weight.
                if (seen.insert(p.fen).second) fresh.push_back(p);
            }
            kept += (long long)fresh.size();
            write_positions(out, fresh);
        }
    }
    std::printf("games %lld (%lld with a move that did not read), positions %lld\n", games, unread,
                kept);
    return 0;
}

// Empty parts are dropped, so "a,,b" gives a and b. This matters to tune, where an empty prefix
// would match every term.
std::vector<std::string> split_commas(const std::string &s) {
    std::vector<std::string> parts;
    std::stringstream in(s);
    std::string part;
    while (std::getline(in, part, ',')) {
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

// Evaluation tables and weights are set up first, then the terms are grouped, k is fitted to the
// starting tables, and the minimiser works on one number per group. Between those numbers and the
// engine stands apply, which writes them into tables and puts tables in force.
int tune(const std::map<std::string, std::string> &opt) {
    if (!opt.count("positions") || !opt.count("output")) return usage();
    AdamOptions adam;
    int batch = 16384, threads = 8;
    if (opt.count("steps")) adam.steps = std::atoll(opt.at("steps").c_str());
    if (opt.count("batch")) batch = std::atoi(opt.at("batch").c_str());
    if (opt.count("threads")) threads = std::atoi(opt.at("threads").c_str());
    if (opt.count("rate")) adam.rate = std::atof(opt.at("rate").c_str());
    if (opt.count("rate-end")) adam.rate_end = std::atof(opt.at("rate-end").c_str());
    if (opt.count("c")) adam.c = std::atof(opt.at("c").c_str());
    if (opt.count("average-from")) adam.average_from = std::atof(opt.at("average-from").c_str());
    if (opt.count("seed")) adam.seed = std::strtoull(opt.at("seed").c_str(), nullptr, 10);
    threads = std::max(1, std::min(threads, ThreadSlots));
    // Values are rounded to integers before they are evaluated, so a c below 1 could put both
    // sides of a step on the same tables: 10 + 0.4 and 10 - 0.4 both round to 10 and the
    // difference is zero. The negated comparisons also refuse a NaN.
    if (adam.steps < 1 || batch < 1 || !(adam.c >= 1) ||
        !(adam.average_from > 0 && adam.average_from <= 1))
        return usage();

    std::ifstream in(opt.at("positions"));
    if (!in) {
        std::fprintf(stderr, "vorpelt-texel: cannot read %s\n", opt.at("positions").c_str());
        return 1;
    }
    long long bad = 0;
    std::vector<LabelledPosition> set = read_positions(in, bad);
    // With 20 positions the split below holds out indices 0 and 10 and trains on 18, so neither
    // part is empty.
    if (set.size() < 20) {
        std::fprintf(stderr, "vorpelt-texel: too few positions (%zu)\n", set.size());
        return 1;
    }
    init_eval_tables(threads);
    EvalWeights weights;
    std::string bad_setting;
    if (opt.count("weights") && !apply_weight_settings(opt.at("weights"), weights, bad_setting)) {
        std::fprintf(stderr, "vorpelt-texel: bad weight setting %s\n", bad_setting.c_str());
        return 1;
    }
    set_eval_weights(weights, White);

    EvalTables tables = ClassicEvalTables;
    if (opt.count("start")) {
        std::vector<std::string> lines;
        std::string error;
        if (!read_lines(opt.at("start"), lines) || !apply_term_lines(lines, tables, error)) {
            std::fprintf(stderr, "vorpelt-texel: bad start file %s: %s\n", opt.at("start").c_str(),
                         error.c_str());
            return 1;
        }
    }
    // Each term points into the local tables, so writing through terms changes tables itself;
    // apply then hands the result to the engine with set_eval_tables. tables must therefore stay
    // in place until the fit is over.
    std::vector<EvalTerm> terms = eval_terms(tables);
    // Without --terms the one empty prefix matches every name, since rfind(p, 0) == 0 asks whether
    // a name starts with p.
    std::vector<std::string> prefixes =
        opt.count("terms") ? split_commas(opt.at("terms")) : std::vector<std::string>{""};
    std::vector<bool> chosen(terms.size(), false);
    for (size_t i = 0; i < terms.size(); i++) {
        for (const std::string &p : prefixes)
            chosen[i] = chosen[i] || terms[i].name.rfind(p, 0) == 0;
    }
    std::vector<std::string> tied =
        opt.count("tie") ? split_commas(opt.at("tie")) : std::vector<std::string>{};
    std::vector<TermGroup> groups = term_groups(terms, chosen, tied);
    if (groups.empty()) {
        std::fprintf(stderr, "vorpelt-texel: no term matches\n");
        return 1;
    }

    // Every tenth position is held out to check the fit on.
    std::vector<int> train, held;
    for (size_t i = 0; i < set.size(); i++) (i % 10 == 0 ? held : train).push_back(int(i));
    batch = std::min<int>(batch, int(train.size()));

    set_eval_tables(tables);
    const std::vector<Position> positions = parse_positions(set);
    std::vector<int> all(set.size());
    for (size_t i = 0; i < all.size(); i++) all[i] = int(i);
    // Fitted on the whole set, held-out positions included, and unchanged from here on, so that
    // the errors printed at different steps can be compared.
    double k = fit_scale(set, evaluate_positions(positions, all, threads));
    auto held_error = [&] {
        return texel_error(set, held, evaluate_positions(positions, held, threads), k);
    };
    double start_error = held_error();
    std::printf("positions %zu (%lld lines passed over), terms %zu in %zu groups, k %.6f\n",
                set.size(), bad, terms.size(), groups.size(), k);
    std::printf("held-out error at the start %.7f\n", start_error);
    std::fflush(stdout);

    std::vector<double> start(groups.size());
    std::vector<int> base(terms.size());
    for (size_t t = 0; t < terms.size(); t++) base[t] = *terms[t].value;
    for (size_t g = 0; g < groups.size(); g++) start[g] = base[groups[g].terms[0]];
    // Moves each group by its change from the start, which is the value of its first term. With a
    // group whose terms began at 10 and 25, start is 10, and a value of 13 gives a shift of 3 and
    // the terms 13 and 28. Counting from base rather than from the current values means repeated
    // calls do not add up.
    auto apply = [&](const std::vector<int> &values) {
        for (size_t g = 0; g < groups.size(); g++) {
            int shift = values[g] - int(start[g]);
            for (int t : groups[g].terms) *terms[t].value = base[t] + shift;
        }
        set_eval_tables(tables);
    };
    std::vector<int> sample(batch);
    long long sample_step = -1;
    // The sample is redrawn when the step changes, so both sides of a step are measured on the
    // same positions and their difference comes from the values alone. The generator is seeded
    // from the seed and the step, for example 1 * 7919 + 5 = 7924, which makes a step's sample
    // independent of the steps before it.
    SampleError error = [&](const std::vector<int> &values, long long step) {
        if (step != sample_step) {
            std::mt19937_64 rng(adam.seed * 7919 + uint64_t(step));
            for (int &s : sample) s = train[rng() % train.size()];
            sample_step = step;
        }
        apply(values);
        return texel_error(set, sample, evaluate_positions(positions, sample, threads), k);
    };
    auto rounded = [](const std::vector<double> &theta) {
        std::vector<int> v(theta.size());
        for (size_t i = 0; i < v.size(); i++) v[i] = int(std::lround(theta[i]));
        return v;
    };
    std::vector<double> theta =
        minimise_spsa_adam(start, error, adam, [&](long long step, const std::vector<double> &now) {
            // Measuring the held-out set here leaves these values in the tables, which does not
            // disturb the minimiser because error calls apply before each evaluation.
            if (step % 500 != 0 && step != adam.steps) return;
            apply(rounded(now));
            std::printf("step %lld: held-out error %.7f\n", step, held_error());
            std::fflush(stdout);
        });
    // The result can be an average over later steps and so differ from the last values reported;
    // it has to be applied before it is measured and written out.
    apply(rounded(theta));
    double end_error = held_error();
    std::printf("held-out error %.7f -> %.7f\n", start_error, end_error);

    // Compared with the classic tables, not with the start: a value that came from --start and did
    // not move is written again, so the output can serve as the next --start.
    std::vector<std::string> lines = changed_term_lines(tables);
    std::ofstream out(opt.at("output"));
    for (const std::string &l : lines) out << l << "\n";
    if (!out) {
        std::fprintf(stderr, "vorpelt-texel: cannot write %s\n", opt.at("output").c_str());
        return 1;
    }
    std::printf("%zu terms differ from the classic tables: %s\n", lines.size(),
                opt.at("output").c_str());
    if (opt.count("source")) {
        // The whole source is in memory before it is opened for writing, which empties it. When
        // the markers are not found, the run returns first and the source stays as it was, with
        // the output file already written.
        std::ifstream src(opt.at("source"));
        std::stringstream text;
        text << src.rdbuf();
        std::string source = text.str();
        if (!src || !replace_between_markers(source, lines)) {
            std::fprintf(stderr, "vorpelt-texel: no tuned-value markers in %s\n",
                         opt.at("source").c_str());
            return 1;
        }
        std::ofstream(opt.at("source")) << source;
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) return usage();
    std::string command = argv[1];
    std::map<std::string, std::string> opt;
    std::vector<std::string> files;
    // An argument starting with -- takes the next one as its value, whatever that looks like, and
    // a repeated option keeps its last value. The rest are collected as files, which extract reads
    // and tune does not look at.
    for (int i = 2; i < argc; i++) {
        std::string a = argv[i];
        if (a.rfind("--", 0) == 0) {
            if (i + 1 >= argc) return usage();
            opt[a.substr(2)] = argv[++i];
        } else {
            files.push_back(a);
        }
    }
    // Both commands read positions and play moves: the attack tables first.
    init_start_up_tables(0);
    if (command == "extract") return extract(opt, files);
    if (command == "tune") return tune(opt);
    return usage();
}
