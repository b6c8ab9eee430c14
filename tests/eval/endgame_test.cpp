#include "eval/endgame.h"

#include "eval_test_support.h"

namespace {

struct EvaluationCase {
    const char *fen;
    const EndgameEvaluationFunction *function;
    Value value;  // for the side to move
};

TEST(EndgameEvaluation, Values) {
    const EvaluationCase cases[] = {
        // KXK: rook 1285 + edge a1 100 + kings at distance 2 100 + known win.
        {"7R/8/8/8/8/8/2K5/k7 w - -", &EvaluateKXK[White], 1285 + 100 + 100 + 15000},
        {"7R/8/8/8/8/8/2K5/k7 b - -", &EvaluateKXK[White], -(1285 + 100 + 100 + 15000)},
        // Pawns count 256 each; three knights get no known-win bonus.
        {"7k/8/8/8/8/8/P7/KR6 w - -", &EvaluateKXK[White], 1285 + 256 + 100 + 10 + 15000},
        {"7k/8/8/8/8/8/8/KNNN4 w - -", &EvaluateKXK[White], 3 * 832 + 100 + 10},
        {"7k/8/8/8/8/8/8/K1BB4 w - -", &EvaluateKXK[White], 2 * 832 + 100 + 10 + 15000},
        {"K7/8/8/8/8/8/8/4q2k w - -", &EvaluateKXK[Black], -(2560 + 100 + 10 + 15000)},
        // KBNK: mate in the corner of the bishop's colour.
        {"8/8/8/8/8/8/5K2/1N2B2k w - -", &EvaluateKBNK[White], 15000 + 100 + 130},
        {"8/8/8/8/8/8/5K2/1N1B3k w - -", &EvaluateKBNK[White], 15000 + 100 + 200},
        {"k7/8/2K5/8/8/8/8/1N1B4 w - -", &EvaluateKBNK[White], 15000 + 100 + 200},
        {"k7/8/2K5/8/8/8/8/1N2B3 w - -", &EvaluateKBNK[White], 15000 + 100 + 130},
        // KPK: e5 is normalised to d5 (rank index 4).
        {"8/8/8/4P3/8/8/8/k6K b - -", &EvaluateKPK[White], -(15256 + 4)},
        {"8/3k4/8/3K4/3P4/8/8/8 w - -", &EvaluateKPK[White], 0},
        {"8/3k4/8/3K4/3P4/8/8/8 b - -", &EvaluateKPK[White], -(15256 + 3)},
        // The pawn side Black: mirrored, side to move inverted.
        {"8/8/8/8/3p4/3k4/8/3K4 w - -", &EvaluateKPK[Black], -(15256 + 4)},
        {"8/8/8/8/3p4/3k4/8/3K4 b - -", &EvaluateKPK[Black], 15256 + 4},
        // KRKP: king in front of the pawn.
        {"k7/8/8/8/1p6/8/1K6/6R1 w - -", &EvaluateKRKP[White], 1285 - 2},
        {"k7/8/8/8/1p6/8/1K6/6R1 b - -", &EvaluateKRKP[White], -(1285 - 2)},
        // Escorted pawn, attacking king far away.
        {"7K/8/8/8/8/2p5/3k4/R7 w - -", &EvaluateKRKP[White], 80 - 8 * 5},
        // Otherwise a race: 200 + 8 * (2 + 1 - 2).
        {"8/8/8/8/4K3/2p5/3k4/R7 w - -", &EvaluateKRKP[White], 208},
        {"r7/3K4/2P5/4k3/8/8/8/8 b - -", &EvaluateKRKP[Black], 208},
        {"k7/8/8/8/8/8/1b6/4K2R w - -", &EvaluateKRKB[White], 100},
        {"k7/8/8/8/4n3/8/8/4K2R w - -", &EvaluateKRKN[White], 10 + 100 + 20},
        {"k7/8/2K5/8/8/8/8/3Q3r w - -", &EvaluateKQKR[White], 1275 + 100 + 100},
        // KBBKN: 896 + proximity 100 + 32 * 7 - 8 * (knight on h1 attacks 2).
        {"k7/8/2K5/8/8/8/8/2BB3n w - -", &EvaluateKBBKN[White], 896 + 100 + 224 - 16},
        {"k7/8/2K5/8/8/8/8/2BB3n b - -", &EvaluateKBBKN[White], -(896 + 100 + 224 - 16)},
        {"kb6/8/8/8/8/8/8/1N2K3 w - -", &EvaluateKmmKm, 0},
    };
    for (const EvaluationCase &c : cases) {
        Position pos = position_from(c.fen);
        EXPECT_EQ(c.function->value_of(pos), c.value) << c.fen;
        // The material table selects the same function and evaluate()
        // returns its value unchanged, without a futility margin.
        EvalState st;
        EXPECT_EQ(evaluate(pos, st, 0), c.value) << c.fen;
        EXPECT_EQ(st.futility_margin, 0) << c.fen;
    }
}

struct ScalingCase {
    const char *fen;
    const ScalingFunction *function;
    int factor;
};

TEST(EndgameScaling, Factors) {
    const ScalingCase cases[] = {
        // KBPK: an h-pawn queens on dark h8; the light bishop (d1) does
        // not cover it and the king in the corner draws.
        {"6k1/8/8/7P/8/8/4K3/3B4 w - -", &ScaleKBPK[White], 0},
        {"6k1/8/8/7P/8/8/4K3/2B5 w - -", &ScaleKBPK[White], ScaleUnset},   // right bishop
        {"k7/8/8/7P/8/8/4K3/3B4 w - -", &ScaleKBPK[White], ScaleUnset},    // king too far
        {"8/8/7k/7P/8/8/4K3/3B4 w - -", &ScaleKBPK[White], 0},             // king in front
        {"8/8/8/7P/7k/8/4K3/3B4 w - -", &ScaleKBPK[White], ScaleUnset},    // king behind
        {"6k1/8/8/6PP/8/8/4K3/3B4 w - -", &ScaleKBPK[White], ScaleUnset},  // not only rook pawns
        // KQKRP: the rook on its third rank defended by a pawn.
        {"6k1/6p1/5r2/8/4K3/8/8/3Q4 w - -", &ScaleKQKRP[White], 0},
        {"6k1/2K3p1/5r2/8/8/8/8/3Q4 w - -", &ScaleKQKRP[White], ScaleUnset},
        // KRPKR.
        {"2k5/8/6r1/1P6/4K3/8/8/7R w - -", &ScaleKRPKR[White], 0},  // third-rank defence
        {"2k5/8/8/1P6/4K3/8/8/6rR w - -", &ScaleKRPKR[White], ScaleUnset},
        {"1k6/8/1PK5/8/8/8/8/r6R w - -", &ScaleKRPKR[White], ScaleUnset},
        {"1k6/8/1PK5/8/8/8/8/r6R b - -", &ScaleKRPKR[White], 0},          // checks from behind
        {"8/2PK4/8/8/8/7k/r7/2R5 w - -", &ScaleKRPKR[White], 128 - 2},    // scaled up
        {"8/P1K5/8/8/8/7k/r7/R7 w - -", &ScaleKRPKR[White], ScaleUnset},  // rook pawn
        {"4r3/8/1k6/8/8/1P6/7R/7K w - -", &ScaleKRPKR[White], 10},        // king in front
        {"4r3/8/2k5/8/8/1P6/7R/7K w - -", &ScaleKRPKR[White], 24 - 2 * 5},
        {"2k5/8/6R1/1p6/4K3/8/8/7r b - -", &ScaleKRPKR[Black], ScaleUnset},
        {"7r/8/8/4k3/1p6/6R1/8/2K5 b - -", &ScaleKRPKR[Black], 0},  // colours exchanged
        // KRPPKRP: no passed pawn, the defending king in front.
        {"1r6/6k1/6p1/8/5PP1/8/8/R5K1 w - -", &ScaleKRPPKRP[White], 15},
        {"1r6/6k1/6p1/5PP1/8/8/8/R5K1 w - -", &ScaleKRPPKRP[White], 20},
        {"1r6/6k1/6p1/8/P5P1/8/8/R5K1 w - -", &ScaleKRPPKRP[White], ScaleUnset},  // a4 passed
        {"1r6/8/6p1/8/5PP1/6k1/8/R4K2 w - -", &ScaleKRPPKRP[White], ScaleUnset},  // king behind
        // KPsK: rook pawns against the king in the corner or in front.
        {"k7/8/8/P7/P7/8/8/7K w - -", &ScaleKPsK[White], 0},
        {"8/8/k7/P7/P7/8/8/7K w - -", &ScaleKPsK[White], 0},
        {"8/8/8/P7/P7/k7/8/7K w - -", &ScaleKPsK[White], ScaleUnset},
        {"k7/8/8/P7/1P6/8/8/7K w - -", &ScaleKPsK[White], ScaleUnset},
        {"7K/8/8/8/7p/7p/8/6k1 w - -", &ScaleKPsK[Black], ScaleUnset},
        {"8/8/8/8/7p/7p/8/k6K w - -", &ScaleKPsK[Black], 0},
        // KBPKB: opposite bishops with the pawn on its fifth rank.
        {"2b5/8/5K2/4P3/8/8/8/k1B5 w - -", &ScaleKBPKB[White], 0},
        {"3b4/8/5K2/4P3/8/8/8/k1B5 w - -", &ScaleKBPKB[White], ScaleUnset},  // same colour
        {"k7/8/4P3/8/7b/8/8/K2B4 w - -", &ScaleKBPKB[White], 0},             // bishop watches e7
        {"k4b2/8/4P3/8/8/8/8/K2B4 w - -", &ScaleKBPKB[White], ScaleUnset},   // but too close
        {"4k3/8/4P3/8/8/b7/8/K2B4 w - -", &ScaleKBPKB[White], 0},            // king on the path
        {"4k1b1/8/4P3/8/8/8/8/K2B4 w - -", &ScaleKBPKB[White],
         ScaleUnset},                                               // e8 is the bishop's shade
        {"8/b7/4k3/4P3/8/8/8/K1B5 w - -", &ScaleKBPKB[White], 0},   // king in front on rank 6
        {"4k3/3b4/4P3/8/8/8/8/K1B5 w - -", &ScaleKBPKB[White], 0},  // e8 is the other shade
        // KBPKN.
        {"8/4k3/8/4P3/8/8/8/K1B4n w - -", &ScaleKBPKN[White], ScaleUnset},
        {"8/4k3/8/4P3/8/8/8/K2B3n w - -", &ScaleKBPKN[White], 0},
        {"8/8/4k3/4P3/8/8/8/K1B4n w - -", &ScaleKBPKN[White], 0},
        // KNPK.
        {"k7/P7/8/8/8/8/8/K1N5 w - -", &ScaleKNPK[White], 0},
        {"2k5/P7/8/8/8/8/8/K1N5 w - -", &ScaleKNPK[White], ScaleUnset},
        {"8/P7/2k5/8/8/8/8/K1N5 w - -", &ScaleKNPK[White], ScaleUnset},
        {"k1n5/8/8/8/8/8/7p/6K1 w - -", &ScaleKNPK[Black], 0},
        // KPKP: rook pawns and pawns up to the fourth rank ask the table.
        {"k7/7p/K7/P7/8/8/8/8 w - -", &ScaleKPKP[White], 0},
        {"8/3k3p/8/3K4/3P4/8/8/8 b - -", &ScaleKPKP[White], ScaleUnset},
        {"8/3k3p/8/3K4/3P4/8/8/8 w - -", &ScaleKPKP[White], 0},
        {"8/3k3p/8/1P1K4/8/8/8/8 w - -", &ScaleKPKP[White], ScaleUnset},
    };
    for (const ScalingCase &c : cases) {
        Position pos = position_from(c.fen);
        EXPECT_EQ(c.function->factor_of(pos), c.factor) << c.fen;
    }
}

}  // namespace
