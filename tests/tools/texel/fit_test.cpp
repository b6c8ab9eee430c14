// The fit: its minimiser on a function with a known minimum, and a whole
// fit through the engine's evaluation on positions labelled by a changed
// table.
#include "tools/texel/fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/position.h"
#include "eval/eval_params.h"
#include "eval/eval_tables.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "movegen/movegen.h"
#include "support/test_init.h"
#include "tools/match/openings.h"
#include "tools/texel/tables_io.h"

namespace {

TEST(TexelMinimiser, FindsTheMinimumOfANoisyBowl) {
    // Twelve terms of different curvature, each with its own minimum;
    // the noise of a sample is drawn by step, alike for both sides.
    const int n = 12;
    std::vector<double> target(n), weight(n);
    std::mt19937_64 rng(5);
    for (int i = 0; i < n; i++) {
        target[i] = double(int(rng() % 101) - 50);
        weight[i] = 0.5 + double(rng() % 100) / 66.0;
    }
    SampleError error = [&](const std::vector<int> &v, long long step) {
        std::mt19937_64 noise{uint64_t(step)};
        double e = std::uniform_real_distribution<double>(-50, 50)(noise);
        for (int i = 0; i < n; i++) e += weight[i] * (v[i] - target[i]) * (v[i] - target[i]);
        return e;
    };
    // The last values alone, and the mean over the second half.
    for (double average_from : {1.0, 0.5}) {
        AdamOptions o;
        o.steps = 4000;
        o.rate = 1.0;
        o.rate_end = 0.05;
        o.average_from = average_from;
        long long reports = 0;
        std::vector<double> found =
            minimise_spsa_adam(std::vector<double>(n, 0.0), error, o,
                               [&](long long, const std::vector<double> &) { reports++; });
        EXPECT_EQ(reports, o.steps);
        for (int i = 0; i < n; i++)
            EXPECT_NEAR(found[i], target[i], 3.0) << "term " << i << ", mean from " << average_from;
    }
}

// Positions with every kind of imbalance: a few random plies from the
// vendored openings.
std::vector<LabelledPosition> random_positions(int count) {
    OpeningList read;
    EXPECT_TRUE(load_openings(std::string(VORPELT_DATA_DIR) + "/openings.epd", read));
    std::vector<std::string> openings;
    for (const Opening &o : read.openings) openings.push_back(o.fen);
    std::vector<LabelledPosition> set;
    std::mt19937_64 rng(11);
    while (int(set.size()) < count && !openings.empty()) {
        Position pos;
        if (!set_from_fen(pos, openings[rng() % openings.size()])) continue;
        int plies = 4 + int(rng() % 24);
        for (int i = 0; i < plies; i++) {
            MoveListEntry list[MaxMoves];
            int n = collect_legal_moves(pos, list);
            if (n == 0) break;
            UndoState undo;
            make_move(pos, list[rng() % n].move, undo);
            trim_key_history(pos);
        }
        if (!in_check(pos)) set.push_back({to_fen(pos), 0.5});
    }
    return set;
}

TEST(TexelFit, RecoversAPieceValueThePositionsWereLabelledWith) {
    init_test_tables();
    init_eval_tables(2);
    set_eval_weights(EvalWeights{}, White);
    std::vector<LabelledPosition> set = random_positions(3000);
    const std::vector<Position> positions = parse_positions(set);
    std::vector<int> all(set.size());
    for (size_t i = 0; i < all.size(); i++) all[i] = int(i);

    // The results the evaluation would predict with a queen 600 more.
    const double k = 1.0 / 600;
    EvalTables labels = ClassicEvalTables;
    labels.QueenMg += 600;
    set_eval_tables(labels);
    std::vector<int> evals = evaluate_positions(positions, all, 2);
    for (size_t i = 0; i < set.size(); i++) set[i].result = texel_sigmoid(k, evals[i]);

    EvalTables t = ClassicEvalTables;
    SampleError error = [&](const std::vector<int> &v, long long) {
        t.QueenMg = v[0];
        set_eval_tables(t);
        return texel_error(set, all, evaluate_positions(positions, all, 2), k);
    };
    AdamOptions o;
    o.steps = 300;
    o.c = 8;
    o.rate = 20;
    o.rate_end = 2;
    std::vector<double> found = minimise_spsa_adam({double(ClassicEvalTables.QueenMg)}, error, o,
                                                   [](long long, const std::vector<double> &) {});
    EXPECT_NEAR(found[0], labels.QueenMg, 60);
    set_eval_tables(ClassicEvalTables);
}

TEST(TexelTables, TermLinesRoundTripAndBadLinesAreRefused) {
    EvalTables t = ClassicEvalTables;
    t.KnightMobility[3] += 5;
    t.PawnThreat[1][2] -= 7;
    t.RookEg = 1300;
    std::vector<std::string> lines = changed_term_lines(t);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "t.RookEg = 1300;",
                         "t.KnightMobility[3] = " + std::to_string(t.KnightMobility[3]) + ";",
                         "t.PawnThreat[1][2] = " + std::to_string(t.PawnThreat[1][2]) + ";"}));
    EvalTables back = ClassicEvalTables;
    std::string error;
    ASSERT_TRUE(apply_term_lines(lines, back, error)) << error;
    EXPECT_TRUE(changed_term_lines(back) == lines);

    for (const char *bad : {"t.NoSuchTerm = 3;", "t.RookEg = ;", "t.RookEg = 12", "RookEg = 12;"}) {
        EvalTables u = ClassicEvalTables;
        EXPECT_FALSE(apply_term_lines({bad}, u, error)) << bad;
        EXPECT_EQ(error, bad);
    }
}

TEST(TexelTables, WeightSettingsSetTheNamedOptionsAndRefuseBadOnes) {
    EvalWeights w;
    w.king_pressure = w.safe_mobility = 0;
    std::string error;
    ASSERT_TRUE(apply_weight_settings("King Pressure=150,Tempo=12,,Safe Mobility=true", w, error))
        << error;
    EXPECT_EQ(w.king_pressure, 150);
    EXPECT_EQ(w.tempo, 12);
    EXPECT_EQ(w.safe_mobility, 1);
    EXPECT_EQ(w.threats, EvalWeights{}.threats);

    struct Case {
        const char *settings, *error;
    };
    const Case bad[] = {
        {"King=100", "King=100"},                                    // a prefix of no name
        {"King Pressurex=1", "King Pressurex=1"},                    // a longer name
        {"king pressure=1", "king pressure=1"},                      // not the option's spelling
        {"Late Move Pruning Plies=3", "Late Move Pruning Plies=3"},  // a search option
        {"Tempo=", "Tempo="},                                        // no number
        {"Tempo=5x", "Tempo=5x"},                                    // trailing text
        {"Bishop Pawns=201", "Bishop Pawns=201"},                    // past the range
        {"King Danger Attackers=0", "King Danger Attackers=0"},
        {"Safe Mobility=1", "Safe Mobility=1"},   // a check takes true or false
        {"Threats=50,Initiative", "Initiative"},  // the first bad item
    };
    for (const Case &c : bad) {
        EvalWeights u;
        EXPECT_FALSE(apply_weight_settings(c.settings, u, error)) << c.settings;
        EXPECT_EQ(error, c.error) << c.settings;
    }
}

TEST(TexelTables, GroupsPairMirroredEntriesOfSymmetricTablesAndTieWholeTables) {
    EvalTables t = ClassicEvalTables;
    std::vector<EvalTerm> terms = eval_terms(t);
    auto index = [&](const std::string &name) {
        for (size_t i = 0; i < terms.size(); i++) {
            if (terms[i].name == name) return int(i);
        }
        ADD_FAILURE() << name;
        return -1;
    };
    auto choose = [&](std::vector<std::string> prefixes) {
        std::vector<bool> chosen(terms.size(), false);
        for (size_t i = 0; i < terms.size(); i++) {
            for (const std::string &p : prefixes)
                chosen[i] = chosen[i] || terms[i].name.rfind(p, 0) == 0;
        }
        return chosen;
    };
    auto group_of = [](const std::vector<TermGroup> &groups, int term) {
        for (const TermGroup &g : groups) {
            for (int member : g.terms) {
                if (member == term) return g.terms;
            }
        }
        return std::vector<int>{};
    };
    // The classic tables: knights are symmetric by square, doubled pawns
    // by file, the queen-side storm is not, the passed-pawn numbers are
    // single terms.
    ASSERT_EQ(ClassicEvalTables.KnightMg[1], ClassicEvalTables.KnightMg[6]);
    std::vector<TermGroup> groups = term_groups(
        terms, choose({"KnightMg", "DoubledPenaltyMg", "QueensideStormTable", "PassedPawnMg"}), {});
    EXPECT_EQ(group_of(groups, index("KnightMg[1]")),
              (std::vector<int>{index("KnightMg[1]"), index("KnightMg[6]")}));
    EXPECT_EQ(group_of(groups, index("DoubledPenaltyMg[2]")),
              (std::vector<int>{index("DoubledPenaltyMg[2]"), index("DoubledPenaltyMg[5]")}));
    EXPECT_EQ(group_of(groups, index("QueensideStormTable[1]")),
              (std::vector<int>{index("QueensideStormTable[1]")}));
    EXPECT_EQ(group_of(groups, index("PassedPawnMg")), (std::vector<int>{index("PassedPawnMg")}));
    EXPECT_TRUE(group_of(groups, index("KnightEg[1]")).empty());  // not chosen
    EXPECT_EQ(groups.size(), 32u + 4u + 64u + 1u);

    // A tied table is one group of all its entries.
    groups = term_groups(terms, choose({"KnightMg", "PassedPawnMg"}), {"KnightMg"});
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(group_of(groups, index("KnightMg[0]")).size(), 64u);
}

TEST(TexelTables, LinesGoBetweenTheMarkers) {
    std::string source = std::string("a\n    ") + TunedBeginMarker + "\n    t.old = 1;\n    " +
                         TunedEndMarker + "\nz\n";
    ASSERT_TRUE(replace_between_markers(source, {"t.RookEg = 5;", "t.QueenMg = 6;"}));
    EXPECT_EQ(source, std::string("a\n    ") + TunedBeginMarker +
                          "\n    t.RookEg = 5;\n    t.QueenMg = 6;\n    " + TunedEndMarker +
                          "\nz\n");
    ASSERT_TRUE(replace_between_markers(source, {}));
    EXPECT_EQ(source,
              std::string("a\n    ") + TunedBeginMarker + "\n    " + TunedEndMarker + "\nz\n");
    std::string unmarked = "no markers\n";
    EXPECT_FALSE(replace_between_markers(unmarked, {"t.RookEg = 5;"}));
}

}  // namespace
