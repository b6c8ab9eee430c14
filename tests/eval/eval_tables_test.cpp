#include "eval/eval_tables.h"

#include <cstring>
#include <fstream>
#include <regex>
#include <set>

#include "eval/pawns.h"
#include "eval_test_support.h"

namespace {

bool same_tables(const EvalTables &a, const EvalTables &b) {
    return std::memcmp(&a, &b, sizeof(EvalTables)) == 0;
}

// The search's evaluation of a position set up under the tables in force.
Value cached_eval_of(const std::string &fen) {
    Position pos = position_from(fen);
    Value margin;
    return cached_evaluate(pos, margin, 0);
}

// Every test leaves the classic tables and the noiseless squares.
class ScoringTables : public ::testing::Test {
protected:
    void SetUp() override {
        init_test_tables();
        saved_.save();
        set_eval_weights(EvalWeights{}, White);
        // The default weights may choose other tables.
        set_eval_tables(ClassicEvalTables);
    }
    void TearDown() override {
        set_eval_tables(ClassicEvalTables);
        init_piece_square_tables(0);
        saved_.restore();
    }
    SavedEvalWeights saved_;
};

// A term changed after a position was scored (its pawn, material and
// evaluation entries kept) changes that position's score, as a fresh
// evaluation gives it; the classic tables give the first score back.
TEST_F(ScoringTables, ChangedTermsReachPositionsScoredBefore) {
    struct Case {
        const char *what;
        const char *fen;
        void (*change)(EvalTables &);
        int sign;  // of the change of White's score
    } cases[] = {
        {"pawn entry: White's isolated d-pawn",
         "r1bqkb1r/pp3ppp/2n2n2/8/3P4/2N2N2/PP3PPP/R1BQKB1R w KQkq - 0 1",
         [](EvalTables &t) { t.IsolatedPenaltyMg[FileD] += 60; }, -1},
        {"square sums: White's e4 pawn",
         "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1",
         [](EvalTables &t) { t.PawnMg[E4] += 200; }, 1},
        {"material entry: White's bishop pair",
         "r2qkb1r/pp3ppp/2n2n2/8/3P4/2N2N2/PP3PPP/R1BQKB1R w KQkq - 0 1",
         [](EvalTables &t) { t.BishopPairBonus = -400; }, -1},
        {"kept evaluation: White's knight with two squares",
         "4k3/pppp4/8/8/8/8/PPPP4/1N2K3 w - - 0 1",
         [](EvalTables &t) { t.KnightMobility[2] += 120; }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Value before = cached_eval_of(c.fen);
        EvalTables t = ClassicEvalTables;
        c.change(t);
        set_eval_tables(t);
        const Value after = cached_eval_of(c.fen);
        if (c.sign > 0)
            EXPECT_GT(after, before);
        else
            EXPECT_LT(after, before);

        // What the position scores with nothing kept from before.
        free_eval_tables();
        init_eval_tables(1);
        forget_cached_evaluations();
        EXPECT_EQ(cached_eval_of(c.fen), after);

        set_eval_tables(ClassicEvalTables);
        EXPECT_EQ(cached_eval_of(c.fen), before);
    }
}

// Setting the tables in force keeps what the tables of the threads hold:
// a search start that selects them pays nothing. Other tables empty them.
TEST_F(ScoringTables, OnlyOtherTablesEmptyThePawnTables) {
    const Position pos = position_from("4k3/pp6/8/8/8/8/5PPP/4K3 w - - 0 1");
    PawnEntry *entry = pawn_table(0)->get_entry(pos);
    const int16_t scored = entry->mg_value;
    entry->mg_value = int16_t(scored + 1000);  // marks the entry
    const EvalTables copy = current_eval_tables();
    set_eval_tables(copy);
    EXPECT_EQ(pawn_table(0)->get_entry(pos)->mg_value, scored + 1000);
    EvalTables other = copy;
    other.ChainBonusEg[FileA]++;  // the end game's score only
    set_eval_tables(other);
    EXPECT_EQ(pawn_table(0)->get_entry(pos)->mg_value, scored);
}

// New tables keep the noise "Randomness" drew: only the changed entry
// moves, by the change.
TEST_F(ScoringTables, NewTablesKeepTheSquareNoise) {
    init_piece_square_tables(MaxRandomness);
    Value noisy_mg[16][64], noisy_eg[16][64];
    std::memcpy(noisy_mg, PstMg, sizeof(noisy_mg));
    std::memcpy(noisy_eg, PstEg, sizeof(noisy_eg));
    EvalTables t = ClassicEvalTables;
    t.KnightMg[F3] += 7;
    set_eval_tables(t);
    for (Piece p = 0; p < 16; p++) {
        for (Square s = 0; s < 64; s++) {
            int moved = p == WhiteKnight && s == F3 ? 7 : p == BlackKnight && s == F6 ? -7 : 0;
            EXPECT_EQ(PstMg[p][s], noisy_mg[p][s] + moved) << p << " " << s;
            EXPECT_EQ(PstEg[p][s], noisy_eg[p][s]) << p << " " << s;
        }
    }
}

// The names cover every int of the record once, each the C++ expression
// of the int it points at.
TEST(EvalTerms, EveryIntOnceUnderItsOwnName) {
    EvalTables t = ClassicEvalTables;
    const std::vector<EvalTerm> terms = eval_terms(t);
    EXPECT_EQ(terms.size() * sizeof(int), sizeof(EvalTables));
    std::set<std::string> names;
    std::set<const int *> values;
    const std::regex expression("[A-Z][A-Za-z0-9]*(\\[[0-9]+\\])*");
    const char *first = reinterpret_cast<const char *>(&t);
    for (const EvalTerm &term : terms) {
        EXPECT_TRUE(names.insert(term.name).second) << term.name << " twice";
        EXPECT_TRUE(values.insert(term.value).second) << term.name << " shares its int";
        EXPECT_TRUE(std::regex_match(term.name, expression)) << term.name;
        const char *at = reinterpret_cast<const char *>(term.value);
        EXPECT_TRUE(at >= first && at < first + sizeof(EvalTables)) << term.name;
    }

    struct Case {
        const char *name;
        const int *value;
    } cases[] = {
        {"PawnMg[0]", &t.PawnMg[0]},
        {"PawnMg[12]", &t.PawnMg[12]},
        {"KingEg[63]", &t.KingEg[63]},
        {"RookEg", &t.RookEg},
        {"KnightMobility[3]", &t.KnightMobility[3]},
        {"PawnThreat[1][2]", &t.PawnThreat[1][2]},
        {"MinorThreat[0][1]", &t.MinorThreat[0][1]},
        {"RookOpenFileBonus", &t.RookOpenFileBonus},
        {"RookRedundancyPenalty", &t.RookRedundancyPenalty},
    };
    for (const Case &c : cases) {
        bool found = false;
        for (const EvalTerm &term : terms) {
            if (term.name == c.name) {
                found = true;
                EXPECT_EQ(term.value, c.value) << c.name;
            }
        }
        EXPECT_TRUE(found) << c.name;
    }
}

// The tuned tables are the classic ones but for the assignment lines
// between the markers, each naming a term: the form the tuning tool
// writes and reads back.
TEST(TunedTables, ClassicButForTheLinesBetweenTheMarkers) {
    std::ifstream in(VORPELT_SOURCE_DIR "/eval/tuned_tables.cpp");
    ASSERT_TRUE(in) << "eval/tuned_tables.cpp not found";
    std::string line;
    int begins = 0, ends = 0;
    bool inside = false;
    EvalTables want = ClassicEvalTables;
    std::vector<EvalTerm> terms = eval_terms(want);
    const std::regex assignment("\\s*t\\.([^ ]+) = (-?[0-9]+);\\s*");
    while (std::getline(in, line)) {
        if (line.find("// BEGIN TUNED VALUES") != std::string::npos) {
            begins++;
            inside = true;
        } else if (line.find("// END TUNED VALUES") != std::string::npos) {
            ends++;
            inside = false;
        } else if (inside) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(line, m, assignment)) << line;
            bool known = false;
            for (EvalTerm &term : terms) {
                if (term.name == m[1].str()) {
                    *term.value = std::stoi(m[2].str());
                    known = true;
                }
            }
            EXPECT_TRUE(known) << line;
        }
    }
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(same_tables(tuned_eval_tables(), want));
}

}  // namespace
