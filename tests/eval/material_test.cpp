#include "eval/material.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "core/benchmark_positions.h"
#include "eval/endgame.h"
#include "eval_test_support.h"

namespace {

const MaterialEntry &entry_of(const std::string &fen) {
    Position pos = position_from(fen);
    const MaterialEntry &e = *material_table(0)->get_entry(pos);
    EXPECT_EQ(e.key, pos.material_key);
    return e;
}

struct KnowledgeCase {
    const char *fen;
    const EndgameEvaluationFunction *evaluation;
    const ScalingFunction *white_scaling, *black_scaling;
};

TEST(MaterialEntry, EndgameKnowledgeBySignature) {
    const KnowledgeCase cases[] = {
        {"4k3/8/8/8/8/8/4P3/4K3 w - -", &EvaluateKPK[White], nullptr, nullptr},
        {"4k3/4p3/8/8/8/8/8/4K3 w - -", &EvaluateKPK[Black], nullptr, nullptr},
        {"4k3/8/8/8/8/8/8/1N2KB2 w - -", &EvaluateKBNK[White], nullptr, nullptr},
        {"1n2kb2/8/8/8/8/8/8/4K3 w - -", &EvaluateKBNK[Black], nullptr, nullptr},
        {"4k3/8/8/8/8/8/p7/4K2R w - -", &EvaluateKRKP[White], nullptr, nullptr},
        {"4k2r/P7/8/8/8/8/8/4K3 w - -", &EvaluateKRKP[Black], nullptr, nullptr},
        {"4kb2/8/8/8/8/8/8/4K2R w - -", &EvaluateKRKB[White], nullptr, nullptr},
        {"4kn2/8/8/8/8/8/8/4K2R w - -", &EvaluateKRKN[White], nullptr, nullptr},
        {"4kr2/8/8/8/8/8/8/3QK3 w - -", &EvaluateKQKR[White], nullptr, nullptr},
        {"4kn2/8/8/8/8/8/8/2B1KB2 w - -", &EvaluateKBBKN[White], nullptr, nullptr},
        {"2b1kb2/8/8/8/8/8/8/4KN2 w - -", &EvaluateKBBKN[Black], nullptr, nullptr},
        // Bare king against at least a rook's worth.
        {"4k3/8/8/8/8/8/8/4K2R w - -", &EvaluateKXK[White], nullptr, nullptr},
        {"3qk3/8/8/8/8/8/8/4K3 w - -", &EvaluateKXK[Black], nullptr, nullptr},
        {"4k3/8/8/8/8/8/8/2B1KB2 w - -", &EvaluateKXK[White], nullptr, nullptr},
        {"4k3/8/8/8/8/8/PPP5/4K2R w - -", &EvaluateKXK[White], nullptr, nullptr},
        // Too little for KXK: minor-piece endings.
        {"4k3/8/8/8/8/8/8/4KB2 w - -", &EvaluateKmmKm, nullptr, nullptr},
        {"4k3/8/8/8/8/8/8/4KN2 w - -", &EvaluateKmmKm, nullptr, nullptr},
        {"4kn2/8/8/8/8/8/8/4KB2 w - -", &EvaluateKmmKm, nullptr, nullptr},
        {"4kb2/8/8/8/8/8/8/1N2KB2 w - -", &EvaluateKmmKm, nullptr, nullptr},
        {"4k3/8/8/8/8/8/8/4K3 w - -", &EvaluateKmmKm, nullptr, nullptr},
        // Scaling endgames by signature.
        {"4kr2/8/8/8/8/8/4P3/4K2R w - -", nullptr, &ScaleKRPKR[White], nullptr},
        {"4kr2/4p3/8/8/8/8/8/4K2R w - -", nullptr, nullptr, &ScaleKRPKR[Black]},
        {"4kr2/4p3/8/8/8/8/3PP3/4K2R w - -", nullptr, &ScaleKRPPKRP[White], nullptr},
        {"4kb2/8/8/8/8/8/4P3/4KB2 w - -", nullptr, &ScaleKBPKB[White], nullptr},
        {"4kn2/8/8/8/8/8/4P3/4KB2 w - -", nullptr, &ScaleKBPKN[White], nullptr},
        {"4k3/8/8/8/8/8/4P3/4KN2 w - -", nullptr, &ScaleKNPK[White], nullptr},
        {"4kn2/4p3/8/8/8/8/8/4K3 w - -", nullptr, nullptr, &ScaleKNPK[Black]},
        // Generic scaling.
        {"4k3/8/8/8/8/8/4P3/4KB2 w - -", nullptr, &ScaleKBPK[White], nullptr},
        {"4k3/8/8/8/8/8/3PP3/4KB2 w - -", nullptr, &ScaleKBPK[White], nullptr},
        {"4kb2/p7/8/8/8/8/3PP3/4KB2 w - -", nullptr, &ScaleKBPK[White], &ScaleKBPK[Black]},
        {"4kr2/4p3/8/8/8/8/8/3QK3 w - -", nullptr, &ScaleKQKRP[White], nullptr},
        {"3qk3/8/8/8/8/8/4P3/4K2R w - -", nullptr, nullptr, &ScaleKQKRP[Black]},
        {"4k3/8/8/8/8/8/3PP3/4K3 w - -", nullptr, &ScaleKPsK[White], nullptr},
        {"4k3/3pp3/8/8/8/8/8/4K3 w - -", nullptr, nullptr, &ScaleKPsK[Black]},
        {"4k3/4p3/8/8/8/8/4P3/4K3 w - -", nullptr, &ScaleKPKP[White], &ScaleKPKP[Black]},
        {"4k3/4p3/8/8/8/8/3PP3/4K3 w - -", nullptr, nullptr, nullptr},
        // Nothing special.
        {StartFen, nullptr, nullptr, nullptr},
    };
    for (const KnowledgeCase &c : cases) {
        const MaterialEntry &e = entry_of(c.fen);
        EXPECT_EQ(e.evaluation_function, c.evaluation) << c.fen;
        EXPECT_EQ(e.scaling_function[White], c.white_scaling) << c.fen;
        EXPECT_EQ(e.scaling_function[Black], c.black_scaling) << c.fen;
    }
}

TEST(MaterialEntry, EndgameObjectsKnowTheirSides) {
    EXPECT_EQ(EvaluateKXK[White].strong_side, White);
    EXPECT_EQ(EvaluateKXK[White].weak_side, Black);
    EXPECT_EQ(EvaluateKXK[Black].strong_side, Black);
    EXPECT_EQ(ScaleKRPKR[Black].strong_side, Black);
    EXPECT_EQ(ScaleKRPKR[Black].weak_side, White);
    EXPECT_EQ(EvaluateKmmKm.strong_side, White);
}

TEST(MaterialEntry, TwoKnightsCannotMate) {
    for (const char *fen : {"4k3/8/8/8/8/8/8/1N2KN2 w - -", "1n2kn2/8/8/8/8/8/8/4K3 b - -"}) {
        const MaterialEntry &e = entry_of(fen);
        EXPECT_EQ(e.scale_factor[White], 0) << fen;
        EXPECT_EQ(e.scale_factor[Black], 0) << fen;
        EXPECT_EQ(e.evaluation_function, nullptr) << fen;
        EXPECT_EQ(e.scaling_function[White], nullptr) << fen;
        EXPECT_EQ(e.mg_value, 0) << fen;
    }
}

struct ScaleCase {
    const char *fen;
    int white, black;
};

TEST(MaterialEntry, DefaultScaleFactorsWithoutPawns) {
    const ScaleCase cases[] = {
        // Bishop against pawn: the bishop side cannot win.
        {"4k3/4p3/8/8/8/8/8/4KB2 w - -", 0, 64},
        // Rook against bishop and pawn (KBPK attaches for Black).
        {"4kb2/4p3/8/8/8/8/8/4K2R w - -", 6, 64},
        // Two bishops against a rook: 32 for the bishops, 6 for the rook.
        {"4kr2/8/8/8/8/8/8/2B1KB2 w - -", 32, 6},
        // Rook and knight against rook: 6 each (the rook side has a
        // rook's worth and is not level).
        {"4kr2/8/8/8/8/8/8/1N2K2R w - -", 6, 6},
        // Rook and bishop against rook: 12 for the bishop side.
        {"4kr2/8/8/8/8/8/8/4KB1R w - -", 12, 6},
        // Queen against rook and bishop.
        {"2b1kr2/8/8/8/8/8/8/3QK3 w - -", 6, 12},
        // Level material: both 0.
        {"4kr2/8/8/8/8/8/8/4K2R w - -", 0, 0},
        // A queen ahead of a rook by more than a bishop: unchanged.
        {"4kr2/8/8/8/8/8/8/2BQK3 w - -", 64, 6},
        // With pawns the defaults stay 64.
        {"4kr2/4p3/8/8/8/8/4P3/4KB1R w - -", 64, 64},
    };
    for (const ScaleCase &c : cases) {
        const MaterialEntry &e = entry_of(c.fen);
        EXPECT_EQ(e.scale_factor[White], c.white) << c.fen;
        EXPECT_EQ(e.scale_factor[Black], c.black) << c.fen;
    }
}

TEST(MaterialEntry, ThreeBishopsKeepTheDefaultFactor) {
    // Three bishops against a rook and a bishop: within a bishop, with
    // more than two bishops the factor stays 64.
    const MaterialEntry &e = entry_of("3bkr2/8/8/8/8/8/8/2BBKB2 w - -");
    EXPECT_EQ(e.scale_factor[White], 64);
}

struct ImbalanceCase {
    const char *fen;
    int value;
};

TEST(MaterialEntry, Imbalance) {
    const ImbalanceCase cases[] = {
        // Bishop pair and a knight with three pawns: 100 + 16 * (3 - 5).
        {"4k3/4p3/8/8/8/8/PPP5/1NB1KB2 w - -", 68},
        // Two rooks and a queen overlap: -16 * (4 + 1 - 2).
        {"4k3/4p3/8/8/8/8/4P3/R2QK2R w - -", -48},
        // One rook alone costs nothing; knights with eight pawns gain.
        {"4k3/pppppppp/8/8/8/8/PPPPPPPP/RN2K3 w - -", 16 * 3},
        // The same for Black is the negative.
        {"rn2k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - -", -16 * 3},
        {StartFen, 0},
    };
    for (const ImbalanceCase &c : cases) {
        const MaterialEntry &e = entry_of(c.fen);
        EXPECT_EQ(e.mg_value, c.value) << c.fen;
        EXPECT_EQ(e.eg_value, c.value) << c.fen;
    }
}

TEST(MaterialEntry, SpaceWeight) {
    EXPECT_EQ(entry_of(StartFen).space_weight, 64);
    EXPECT_EQ(entry_of("r1bqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -").space_weight, 49);
    // Below 11924 of non-pawn material the term is off (11786 here).
    EXPECT_EQ(entry_of("1nb1kbn1/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ -").space_weight, 0);
}

TEST(MaterialEntry, PromotedPiecesStayInRange) {
    // Twelve minors for White and five for Black: 17 squared is 289,
    // kept in 8 bits as 33.
    const char *fen = "knnnnn2/8/8/8/8/8/NNNBBRRQ/NNNNKNNN w - -";
    const MaterialEntry &e = entry_of(fen);
    EXPECT_EQ(e.space_weight, 289 & 255);
    EXPECT_EQ(e.mg_value, (100 - 16 * 10 * 5 - 16 * 3) + 16 * 5 * 5);
    EXPECT_EQ(e.scale_factor[White], 64);
    EXPECT_EQ(e.scale_factor[Black], 6);
    EvalState st;
    Position pos = position_from(fen);
    Value v = evaluate(pos, st, 0);
    EXPECT_GT(v, 3000);
}

TEST(MaterialEntry, CacheHitReturnsTheStoredEntry) {
    Position pos = position_from("4kr2/8/8/8/8/8/4P3/4K2R w - -");
    MaterialEntry *first = material_table(0)->get_entry(pos);
    EXPECT_EQ(material_table(0)->get_entry(pos), first);
}

TEST(MaterialEntry, TablesFollowTheThreadCount) {
    init_test_tables();
    init_eval_tables(3);
    EXPECT_NE(material_table(2), nullptr);
    EXPECT_EQ(material_table(3), nullptr);
    Position pos = position_from("4k3/8/8/8/8/8/8/4K2R w - -");
    EXPECT_EQ(material_table(2)->get_entry(pos)->evaluation_function, &EvaluateKXK[White]);
    init_eval_tables(1);
    EXPECT_NE(material_table(0), nullptr);
    EXPECT_EQ(material_table(1), nullptr);
    EXPECT_EQ(material_table(2), nullptr);
    // Out-of-range counts are clamped to the eight slots (at least one).
    init_eval_tables(100);
    EXPECT_NE(material_table(7), nullptr);
    init_eval_tables(0);
    EXPECT_NE(material_table(0), nullptr);
    EXPECT_EQ(material_table(1), nullptr);
}

TEST(MaterialEntry, BitCount8) {
    init_test_tables();
    EXPECT_EQ(BitCount8[0], 0);
    EXPECT_EQ(BitCount8[0xFF], 8);
    EXPECT_EQ(BitCount8[0xA5], 4);
}

#ifndef VORPELT_SANITIZED
// The address space is capped a little above what the process uses, so
// the pawn tables of new thread slots cannot have their 512 KB: each
// slot's tables come out smaller (at worst the reserve in the program
// image), say so, and evaluate exactly as the full tables of slot 0.
TEST(EvalTables, MemoryThatCannotBeHadGivesSmallerTables) {
    init_eval_tables(1);
    std::vector<Position> positions;
    std::vector<Value> want;
    for (const char *fen : BenchmarkPositions) {
        positions.push_back(position_from(fen));
        EvalState st;
        want.push_back(evaluate(positions.back(), st, 0));
    }
    std::ifstream statm("/proc/self/statm");
    unsigned long long pages = 0;
    ASSERT_TRUE(statm >> pages);
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    rlimit capped = saved;
    capped.rlim_cur = rlim_t(pages * uint64_t(sysconf(_SC_PAGESIZE)) + (uint64_t(64) << 10));
    testing::internal::CaptureStdout();
    ASSERT_EQ(setrlimit(RLIMIT_AS, &capped), 0);
    init_eval_tables(ThreadSlots);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &saved), 0);
    std::string out = testing::internal::GetCapturedStdout();

    std::istringstream lines(out);
    int smaller = 0;
    const std::string pawn =
        "info string Failed to allocate 524288 bytes for pawn hash table, using ";
    const std::string material =
        "info string Failed to allocate 40960 bytes for material hash table, using ";
    for (std::string line; std::getline(lines, line);) {
        bool is_pawn = line.compare(0, pawn.size(), pawn) == 0;
        ASSERT_TRUE(is_pawn || line.compare(0, material.size(), material) == 0) << line;
        smaller += is_pawn;
        EXPECT_EQ(line.substr(line.size() - 6), " bytes") << line;
    }
    EXPECT_GE(smaller, 1);
    for (int slot = 1; slot < ThreadSlots; slot++)
        for (int pass = 0; pass < 2; pass++)
            for (size_t i = 0; i < positions.size(); i++) {
                EvalState st;
                EXPECT_EQ(evaluate(positions[i], st, slot), want[i]) << slot << " " << i;
            }
    init_eval_tables(1);
}
#endif

}  // namespace
