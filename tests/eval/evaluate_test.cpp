#include "eval/evaluate.h"

#include "core/bitboard.h"
#include "eval/eval_params.h"
#include "eval/eval_terms.h"
#include "eval/pawns.h"
#include "eval_test_support.h"

namespace {

// Runs the whole evaluation to fill the attack sets, then clears the
// running scores so that a single term can be measured on its own.
EvalState state_for_term(const Position &pos) {
    EvalState st;
    evaluate(pos, st, 0);
    if (!st.pawns) {
        ADD_FAILURE() << "an exact endgame function answered: no attack sets";
        st.pawns = pawn_table(0)->get_entry(pos);
    }
    st.mg_score = st.eg_score = 0;
    st.mg_mobility = st.eg_mobility = 0;
    st.futility_margin = 0;
    st.mate_threat[White] = st.mate_threat[Black] = MoveNone;
    return st;
}

// The weights in force after a search start with the default options;
// restored afterwards so that other tests see the pre-search weights.
class SearchWeights : public ::testing::Test {
protected:
    void SetUp() override {
        init_test_tables();
        saved_.save();
        // The default weights on the classic tables, which the worked
        // numbers below are written for.
        EvalWeights w;
        w.tuned_evaluation = 0;
        set_eval_weights(w, White);
    }
    void TearDown() override { saved_.restore(); }

    SavedEvalWeights saved_;
};

TEST(GamePhase, FromNonPawnMaterial) {
    struct Case {
        const char *fen;
        int phase;
    } cases[] = {
        {StartFen, 128},                                             // 16916
        {"r1bqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - -", 128},  // 16084
        {"4k3/8/8/8/8/8/8/3QK2R w - -", 0},                          // 3845
        // 2 queens, 2 rooks, 2 minors: 9354 -> (9354 - 4815) * 128 / 8192
        {"3qkr2/3n4/8/8/8/8/3N4/3QKR2 w - -", (9354 - 4815) * 128 / 8192},
        // 7626 + 5130 = 12756, just below the middle-game limit.
        {"1r1qkr2/8/8/8/8/8/8/RN1QKBNR w - -", (12756 - 4815) * 128 / 8192},
        // 5509, just above the endgame limit.
        {"4k3/8/8/8/8/8/8/RNBQK3 w - -", (5509 - 4815) * 128 / 8192},
    };
    for (const auto &c : cases) EXPECT_EQ(game_phase(position_from(c.fen)), c.phase) << c.fen;
}

TEST(Evaluate, StartPositionIsTheRoundedTempo) {
    // Everything but the tempo (+25 / -25) cancels; the blend rounds
    // down to a multiple of 4, so 25 gives 24 and -25 gives -28.
    EXPECT_EQ(eval_of(StartFen), 24);
    EXPECT_EQ(eval_of("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -"), 28);
}

TEST(Evaluate, KnownEndgamesThroughTheFullEvaluation) {
    for (const char *fen : {"8/8/8/3k4/8/8/8/R3K3 w - -", "8/8/8/3k4/8/8/8/R3K3 b - -",
                            "8/8/8/3k4/8/8/8/Q3K3 w - -", "8/8/8/3k4/8/8/8/Q3K3 b - -"}) {
        Position pos = position_from(fen);
        EvalState st;
        Value v = evaluate(pos, st, 0);
        Value strong = pos.side_to_move == White ? v : -v;
        EXPECT_GT(strong, ValueKnownWin) << fen;
        EXPECT_LT(strong, ValueKnownWin + 3000) << fen;
    }
    // Minor pieces alone cannot win: exactly 0.
    for (const char *fen : {"8/8/8/3k4/8/8/8/2B1K3 w - -", "8/8/8/3k4/8/8/8/2N1K3 b - -",
                            "8/8/8/3k4/8/8/8/1N2KN2 w - -", "1n2kn2/8/8/8/8/8/8/4K3 w - -",
                            "8/3k4/8/3K4/3P4/8/8/8 w - -"})
        EXPECT_EQ(eval_of(fen), 0) << fen;
}

TEST(Evaluate, ResultIsTheSignedBlendWithItsLowBitsCleared) {
    for (const char *fen : {StartFen, "r1bqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -",
                            "4k3/8/3p4/2P5/1P6/8/8/4K3 w - -", "4k3/8/3p4/2P5/1P6/8/8/4K3 b - -",
                            "r3k2r/ppp2ppp/2n5/3q4/8/2N5/PPP2PPP/R3K2R b KQkq -"}) {
        Position pos = position_from(fen);
        EvalState st;
        Value raw = evaluate_unrounded(pos, st, 0);
        Value v = evaluate(pos, st, 0);
        int s = pos.side_to_move == White ? 1 : -1;
        EXPECT_EQ(s * v, (s * raw) & ~3) << fen;
    }
}

TEST(Evaluate, PhaseBlendsMiddleGameAndEndgame) {
    // Queens, a rook and a minor each: between the limits, factors 64.
    Position pos = position_from("3qkr2/3n1ppp/8/8/8/8/3N1PPP/3QKR2 b - -");
    int phase = game_phase(pos);
    ASSERT_GT(phase, 0);
    ASSERT_LT(phase, 128);
    EvalState st;
    Value raw = evaluate_unrounded(pos, st, 0);
    EXPECT_EQ(-raw, ((128 - phase) * st.eg_score + phase * st.mg_score) / 128);
}

TEST(Evaluate, ScaleFactorsDoNotMatterInThePureMiddleGame) {
    // Level material without pawns sets both factors to 0, but at phase
    // 128 only the middle-game score counts.
    Position pos = position_from("r1q1kq1r/8/8/8/8/8/8/R1Q1KQ1R w - -");
    ASSERT_EQ(game_phase(pos), 128);
    EvalState st;
    Value raw = evaluate_unrounded(pos, st, 0);
    EXPECT_EQ(st.material->scale_factor[White], 0);
    EXPECT_EQ(raw, st.mg_score);
    EXPECT_NE(raw, 0);
}

struct OppositeBishopCase {
    const char *fen;
    int factor;
};

TEST(Evaluate, OppositeColouredBishopsScaleTheEndgame) {
    const OppositeBishopCase cases[] = {
        {"k7/8/4P3/8/8/8/b7/2B3K1 w - -", 8},     // only the bishops and one pawn
        {"k7/8/4P3/8/8/8/b6P/2B3K1 w - -", 32},   // two pawns
        {"kn6/8/4P3/8/8/8/b7/2B2NK1 w - -", 50},  // a knight each
        {"k7/8/4P3/8/8/8/1b6/2B3K1 w - -", 64},   // same colour: unchanged
    };
    for (const OppositeBishopCase &c : cases) {
        Position pos = position_from(c.fen);
        ASSERT_EQ(game_phase(pos), 0) << c.fen;
        EvalState st;
        Value raw = evaluate_unrounded(pos, st, 0);
        ASSERT_GT(st.eg_score, 0) << c.fen;
        EXPECT_EQ(raw, st.eg_score * c.factor / 64) << c.fen;
    }
}

TEST(Evaluate, TrappedRook) {
    // Rook h1 shut in by the king on g1, mobility 2 (h2, h3), h-file closed.
    Position pos = position_from("4k3/p7/8/8/7P/8/8/6KR w - -");
    EvalState st = state_for_term(pos);
    evaluate_piece_terms(pos, st, White);
    EXPECT_EQ(st.mg_score, -(180 - 16 * 2));
    EXPECT_EQ(st.eg_score, 0);

    // King on e1 (mobility 3: f1, g1, h2), with and without the right to
    // castle: the right halves the penalty.
    pos = position_from("4k3/p7/8/8/8/7P/5PP1/4K2R w - -");
    st = state_for_term(pos);
    evaluate_piece_terms(pos, st, White);
    EXPECT_EQ(st.mg_score, -(180 - 16 * 3));
    pos = position_from("4k3/p7/8/8/8/7P/5PP1/4K2R w K -");
    st = state_for_term(pos);
    evaluate_piece_terms(pos, st, White);
    EXPECT_EQ(st.mg_score, -(180 - 16 * 3) / 2);

    // An open file frees it (40 for the file, no penalty).
    pos = position_from("4k3/p7/8/8/8/8/6P1/6KR w - -");
    st = state_for_term(pos);
    evaluate_piece_terms(pos, st, White);
    EXPECT_EQ(st.mg_score, 40);
}

TEST(Evaluate, TrappedBishopOnA7) {
    // Bxa7 ... b6 with b6 defended and b8 covered by the king.
    Position pos = position_from("2k5/B1p5/1p6/8/8/8/8/6K1 w - -");
    EvalState st = state_for_term(pos);
    evaluate_piece_terms(pos, st, White);
    EXPECT_EQ(st.mg_score, -300);
    EXPECT_EQ(st.eg_score, -300);
    // The mirrored bishop on h2 for Black.
    Position mirror = flipped(pos);
    st = state_for_term(mirror);
    evaluate_piece_terms(mirror, st, Black);
    EXPECT_EQ(st.mg_score, 300);
    EXPECT_EQ(st.eg_score, 300);
}

TEST(Evaluate, CornerBishopBlockedInChess960Only) {
    // Bishop a1 behind its b2 pawn, b3 occupied: 200.
    Position pos = position_from("4k3/8/8/8/8/1p6/1P6/B5K1 w - -");
    EvalState st = state_for_term(pos);
    evaluate_piece_terms(pos, st, White);
    int without = st.mg_score;
    Chess960Mode = true;
    st = state_for_term(pos);
    evaluate_piece_terms(pos, st, White);
    Chess960Mode = false;
    EXPECT_EQ(st.mg_score - without, -200);
}

TEST(Evaluate, KnightOutpost) {
    // d5, defended by e4, no enemy knight and no light-squared bishop.
    Position pos = position_from("6k1/p1b5/8/3N4/4P3/8/8/6K1 w - -");
    EvalState st = state_for_term(pos);
    evaluate_piece_terms(pos, st, White);
    EXPECT_EQ(st.mg_score, 40 + 20 + 40);
    EXPECT_EQ(st.eg_score, 40 + 20 + 40);
    // A light-squared bishop could trade it: no extra bonus.
    pos = position_from("6k1/pb6/8/3N4/4P3/8/8/6K1 w - -");
    st = state_for_term(pos);
    evaluate_piece_terms(pos, st, White);
    EXPECT_EQ(st.mg_score, 40 + 20);
    // An enemy pawn that can still chase it: no outpost.
    pos = position_from("6k1/p1b1p3/8/3N4/4P3/8/8/6K1 w - -");
    st = state_for_term(pos);
    evaluate_piece_terms(pos, st, White);
    EXPECT_EQ(st.mg_score, 0);
}

TEST(KingSafety, Shelter) {
    struct Case {
        const char *fen;
        Color us;
        int mg;
    } cases[] = {
        {"4k3/8/8/8/8/8/5PPP/6K1 w - -", White, 3 * 64},
        {"4k3/8/8/8/8/5P2/6PP/6K1 w - -", White, 2 * 64 + 32},
        {"4k3/8/8/8/7P/5P2/6P1/6K1 w - -", White, 64 + 32 + 16},
        {"4k3/8/8/8/8/8/PPP5/6K1 w - -", White, 0},
        {"6k1/5ppp/8/8/8/8/8/4K3 w - -", Black, -3 * 64},
        {"8/8/8/5PPP/6K1/8/8/4k3 w - -", White, 3 * 64},  // rank 4 still counts
        {"8/8/5PPP/6K1/8/8/8/4k3 w - -", White, 0},       // rank 5 does not
    };
    for (const auto &c : cases) {
        Position pos = position_from(c.fen);
        EvalState st = state_for_term(pos);
        evaluate_king_safety(pos, pos.king_square[c.us], c.us, st);
        EXPECT_EQ(st.mg_score, c.mg) << c.fen;
    }
}

// White: queen h5 and bishop d3 aim at h7; the rook on f8 blocks the
// black king's only other flight square. Qh7 is mate.
const char *const MatingAttack = "5rk1/5pp1/8/7Q/8/3B4/8/R5K1 w - -";

TEST_F(SearchWeights, KingDangerAndMateThreat) {
    Position pos = position_from(MatingAttack);
    // The classic check bonuses, all 0.
    EvalParams.QueenContactCheckBonus = 0, EvalParams.QueenCheckBonus = 0;
    EvalParams.RookCheckBonus = 0, EvalParams.BishopCheckBonus = 0;
    EvalParams.KnightCheckBonus = 0, EvalParams.DiscoveredCheckBonus = 0;
    EvalParams.MateThreatBonus = 0;
    EvalState st = state_for_term(pos);
    evaluate_king_safety(pos, pos.king_square[Black], Black, st);
    // units = min(2 * 7 / 2, 25) + 3 * (4 near attacks + 2 undefended)
    //         + 0 (g8) - 128 / 32 = 21; table 176, weight 272 -> 187.
    EXPECT_EQ(st.mg_score, -128 + 187);
    EXPECT_EQ(st.mate_threat[White], encode_move(H5, H7));
    EXPECT_EQ(st.futility_margin, 0);  // not the side to move

    // With the check bonuses at their defaults: the contact check
    // counts twice (White to move) and the mate threat adds 3: 30 units.
    EvalParams.QueenContactCheckBonus = 3, EvalParams.QueenCheckBonus = 2,
    EvalParams.RookCheckBonus = 1;
    EvalParams.BishopCheckBonus = 1, EvalParams.KnightCheckBonus = 1,
    EvalParams.DiscoveredCheckBonus = 3, EvalParams.MateThreatBonus = 3;
    st = state_for_term(pos);
    evaluate_king_safety(pos, pos.king_square[Black], Black, st);
    EXPECT_EQ(st.mg_score, -128 + 360 * 272 / 256);
}

TEST_F(SearchWeights, FutilityMarginIsTheDangerOfTheSideToMove) {
    Position pos = position_from("5rk1/5pp1/8/7Q/8/3B4/8/R5K1 b - -");
    EvalState st = state_for_term(pos);
    evaluate_king_safety(pos, pos.king_square[Black], Black, st);
    // 21 units as above, + 3 for the contact check (once: the attacker is
    // not to move) + 3 for the mate threat: table 291, weight 272 -> 309.
    EXPECT_EQ(st.futility_margin, 309);
    EvalState full;
    evaluate(pos, full, 0);
    EXPECT_EQ(full.futility_margin, 309);
}

TEST_F(SearchWeights, NoDangerWithoutARealAttack) {
    for (const char *fen : {"5rk1/5pp1/8/7Q/8/8/8/R5K1 w - -",       // one attacker
                            "5rk1/5pp1/8/7Q/8/3B4/8/6K1 w - -",      // queen + bishop < 3845
                            "5rk1/5pp1/8/7R/8/3B4/8/R5K1 w - -"}) {  // no queen
        Position pos = position_from(fen);
        EvalState st = state_for_term(pos);
        evaluate_king_safety(pos, pos.king_square[Black], Black, st);
        EXPECT_EQ(st.mg_score, -128) << fen;
        EXPECT_EQ(st.mate_threat[White], MoveNone) << fen;
    }
}

TEST_F(SearchWeights, OneAttackerCountsWhenThatIsEnough) {
    EvalParams.KingDangerAttackers = 1;
    struct Case {
        const char *fen;
        bool danger;
    } cases[] = {
        {"5rk1/5pp1/8/7Q/8/8/8/R5K1 w - -", true},     // the queen alone
        {"5rk1/5pp1/8/7Q/8/3B4/8/6K1 w - -", false},   // still too little material
        {"5rk1/5pp1/8/7R/8/3B4/8/R5K1 w - -", false},  // still no queen
    };
    for (const Case &c : cases) {
        Position pos = position_from(c.fen);
        EvalState st = state_for_term(pos);
        evaluate_king_safety(pos, pos.king_square[Black], Black, st);
        EXPECT_EQ(st.mg_score > -128, c.danger) << c.fen;
    }
}

TEST(Evaluate, MateThreatOfTheSideToMoveDominates) {
    // The threat is found even with the initial (all zero) danger table.
    Position pos = position_from(MatingAttack);
    EvalState st;
    Value v = evaluate(pos, st, 0);
    EXPECT_EQ(st.mate_threat[White], encode_move(H5, H7));
    EXPECT_GT(v, 20480 - 4000);
    EXPECT_LT(v, 20480);
    // With Black to move the threat is recorded but the score is normal.
    pos = position_from("5rk1/5pp1/8/7Q/8/3B4/8/R5K1 b - -");
    v = evaluate(pos, st, 0);
    EXPECT_EQ(st.mate_threat[White], encode_move(H5, H7));
    EXPECT_LT(v, -1000);
    EXPECT_GT(v, -8000);
}

TEST(Evaluate, NoMateThreatWhenTheSquareIsDefended) {
    // A black rook on h8 defends h7: no safe contact check, no threat.
    Position pos = position_from("6kr/5pp1/8/7Q/8/3B4/8/R5K1 w - -");
    EvalState st;
    evaluate(pos, st, 0);
    EXPECT_EQ(st.mate_threat[White], MoveNone);
}

struct PasserCase {
    const char *fen;
    int mg, eg;
};

TEST(PassedPawns, Bonuses) {
    const PasserCase cases[] = {
        // e6, free path: mb 240; eb 170 - 3*12*6 - 12*7 + 6*12*6 + 15*12 + 12.
        {"n7/8/4P3/8/8/8/8/K6k w - -", 240, 170 - 216 - 84 + 432 + 180 + 12},
        // The block square occupied: no path bonuses.
        {"8/4n3/4P3/8/8/8/8/K6k w - -", 240, 170 - 216 - 84 + 432},
        // Second and third rank: tr = 0.
        {"n7/8/8/8/8/8/4P3/K6k w - -", 0, 10},
        {"n7/8/8/8/8/4P3/8/K6k w - -", 0, 20},
        // Supported by a pawn beside it: + 20 q (q = 1 on the third rank);
        // both pawns are passed, d3 only gets support from e3.
        {"n7/8/8/8/8/3PP3/8/K6k w - -", 0, (20 + 20) + (20 + 20)},
        // Black's pawn on e3 is its sixth-rank pawn: mirrored values.
        {"K6k/8/8/8/8/4p3/8/N7 b - -", -240, -(170 - 216 - 84 + 432 + 180 + 12)},
    };
    for (const PasserCase &c : cases) {
        Position pos = position_from(c.fen);
        EvalState st = state_for_term(pos);
        evaluate_passers(pos, st);
        EXPECT_EQ(st.mg_score, c.mg) << c.fen;
        EXPECT_EQ(st.eg_score, c.eg) << c.fen;
    }
}

TEST(PassedPawns, RookPawnsAgainstKnightsAndRooks) {
    // a6 against a lone knight: + eb / 4; against a rook: - eb / 4.
    Position knight = position_from("7n/8/P7/8/8/8/8/K4B1k w - -");
    EvalState st = state_for_term(knight);
    evaluate_passers(knight, st);
    int eb_knight = st.eg_score;
    Position rook = position_from("8/8/P7/8/8/8/2r5/K4B1k w - -");
    st = state_for_term(rook);
    evaluate_passers(rook, st);
    int eb_rook = st.eg_score;
    // Same king distances and a free, unattacked path in both: the base
    // eb is equal, so 5/4 and 3/4 of it (with truncation).
    int eb = 170 - 3 * 12 * distance(A1, A7) - 12 * distance(A1, A8) + 6 * 12 * distance(H1, A7) +
             15 * 12 + 12;
    EXPECT_EQ(eb_knight, eb + eb / 4);
    EXPECT_EQ(eb_rook, eb - eb / 4);
}

TEST(PassedPawns, RunawayPawnAgainstABareKing) {
    // c5 queens in 3 moves, the king on h8 is too far: 1280 - 3 * 64.
    Position pos = position_from("7k/8/8/2P5/8/8/8/N6K w - -");
    EvalState st = state_for_term(pos);
    evaluate_passers(pos, st);
    EXPECT_EQ(st.mg_score, 120);
    EXPECT_EQ(st.eg_score, 250 + 1280 - 3 * 64);

    // A blocker on the path with Black to move defeats the test.
    pos = position_from("7k/2N5/8/2P5/8/8/8/7K b - -");
    st = state_for_term(pos);
    evaluate_passers(pos, st);
    EXPECT_EQ(st.eg_score, 244);
}

TEST(PassedPawns, RaceBetweenTwoRunaways) {
    // c6 needs 2 moves, f4 needs 3: White to move is three plies ahead.
    Position pos = position_from("7k/8/2P5/8/5p2/8/8/K7 w - -");
    EvalState st = state_for_term(pos);
    evaluate_passers(pos, st);
    EXPECT_EQ(st.mg_score, 240 - 120);
    EXPECT_EQ(st.eg_score, 422 - 250 + 1280 - 64 * 1);
    // Black to move: only two plies behind, no bonus.
    pos = position_from("7k/8/2P5/8/5p2/8/8/K7 b - -");
    st = state_for_term(pos);
    evaluate_passers(pos, st);
    EXPECT_EQ(st.eg_score, 422 - 250);
}

TEST(Evaluate, PromotedMaterialDoesNotBreakTheEvaluation) {
    // Nine queens, ten knights: mobility and counts stay inside tables.
    for (const char *fen :
         {"7k/6pp/8/8/8/8/QQQQQQQQ/QK6 w - -", "knnnnn2/8/8/8/8/8/NNNBBRRQ/NNNNKNNN b - -",
          "7k/6pp/8/8/8/8/BBBBBBBB/BBK5 w - -", "k7/8/8/8/8/RRRRRRRR/8/RR2K3 b - -"}) {
        Position pos = position_from(fen);
        EvalState st;
        Value v = evaluate(pos, st, 0);
        EXPECT_NE(v, ValueNone) << fen;
    }
}

}  // namespace

namespace {

// A term's share of the middle-game and endgame scores, White's view, at
// its option's normal weight (both threat terms left out otherwise).
std::pair<int, int> term_share(const std::string &fen,
                               int EvalParameters::*weight = &EvalParameters::ThreatWeight) {
    SavedEvalWeights saved;
    saved.save();
    Position pos = position_from(fen);
    EvalState without, with;
    EvalParams.ThreatWeight = EvalParams.PawnThreatWeight = 0;
    evaluate(pos, without, 0);
    EvalParams.*weight = 256;
    evaluate(pos, with, 0);
    saved.restore();
    return {with.mg_score - without.mg_score, with.eg_score - without.eg_score};
}

}  // namespace

// Each kind of threat by its table (a hanging piece counting on top), and
// the colour mirror giving the same against White. Pawn threats: a safe
// push, single or double, that attacks a piece, and a loose pawn; a push
// onto a square an enemy pawn guards counts nothing.
TEST(Evaluate, ThreatsByAttackerAndVictim) {
    init_test_tables();
    constexpr int EvalParameters::*Pieces = &EvalParameters::ThreatWeight;
    constexpr int EvalParameters::*Pawns = &EvalParameters::PawnThreatWeight;
    struct Case {
        int EvalParameters::*term;
        const char *fen;
        int mg, eg;
    } cases[] = {
        // A pawn attacks a knight that nothing defends.
        {Pieces, "4k2r/7p/2n5/3P4/8/8/7P/4K2R w - -", 128 + 38, 154 + 64},
        // The same knight defended by a pawn.
        {Pieces, "4k2r/1p5p/2n5/3P4/8/8/7P/4K2R w - -", 128, 154},
        // A knight attacks a rook its king defends.
        {Pieces, "3rk3/7p/4N3/8/8/8/7P/4K3 w - -", 90, 128},
        // A rook attacks a queen nothing defends; the queen attacks the
        // rook, which the king defends.
        {Pieces, "4k3/7p/8/3q4/8/8/7P/3RK3 w - -", 64 + 38, 90 + 64},
        // No threats at all.
        {Pieces, "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - -", 0, 0},
        {Pawns, "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - -", 0, 0},
        // d3-d4 attacks the knight; the king guards d3.
        {Pawns, "4k3/8/8/2n5/8/3P4/4K3/8 w - -", 115, 102},
        // d2-d4 attacks the knight on e5.
        {Pawns, "4k3/8/8/4n3/8/8/3P4/3K4 w - -", 115, 102},
        // d4 is guarded by the pawn on e5.
        {Pawns, "4k3/8/8/2n1p3/8/3P4/4K3/8 w - -", 0, 0},
        // The rook attacks a pawn nothing defends.
        {Pawns, "4k3/p7/8/3p4/8/8/P7/3RK3 w - -", 26, 64},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(term_share(c.fen, c.term), std::make_pair(c.mg, c.eg)) << c.fen;
        Position mirror = flipped(position_from(c.fen));
        EXPECT_EQ(term_share(to_fen(mirror), c.term), std::make_pair(-c.mg, -c.eg)) << c.fen;
    }
}

// The side to move gains the tempo bonus, whichever colour it is, and the
// bonus leaves the colour mirror alike.
TEST(Evaluate, TempoGoesToTheSideToMove) {
    init_test_tables();
    SavedEvalWeights saved;
    saved.save();
    for (const char *fen : {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -",
                            "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq -"}) {
        Position pos = position_from(fen);
        EvalState st;
        EvalParams.Tempo = 0;
        Value without = evaluate_unrounded(pos, st, 0);
        EvalParams.Tempo = 52;
        Value with = evaluate_unrounded(pos, st, 0);
        Value mirrored = evaluate_unrounded(flipped(pos), st, 0);
        EXPECT_EQ(with - without, 52) << fen;
        EXPECT_EQ(mirrored, with) << fen;
    }
    saved.restore();
}

// King pressure by its weights: safe checks by piece, weak squares next to
// the king, half without a queen; the colour mirror gives the same against
// White. Only the middle-game score moves.
TEST(Evaluate, KingPressureCountsWeakSquaresAndSafeChecks) {
    init_test_tables();
    constexpr int EvalParameters::*Pressure = &EvalParameters::KingPressureWeight;
    struct Case {
        const char *fen;
        int mg;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0},
        // Knight checks from f3 and h3, no queen.
        {"4k3/pp6/8/6n1/8/8/PP6/6K1 w - -", -(2 * 60) / 2},
        // Rook checks from d1 and g3, no queen.
        {"4k3/pp6/8/8/8/3r4/PP6/6K1 w - -", -(2 * 60) / 2},
        // The knight on h4 hits g2 and checks from f3.
        {"4k3/pp6/8/8/7n/8/PP6/6K1 w - -", -(20 + 60) / 2},
        // Queen checks from d1 and b1, f1 weak; with a queen, in full.
        {"4k3/pp6/8/8/8/3q4/PP3PPP/6K1 w - -", -(2 * 40 + 20)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(term_share(c.fen, Pressure), std::make_pair(c.mg, 0)) << c.fen;
        Position mirror = flipped(position_from(c.fen));
        EXPECT_EQ(term_share(to_fen(mirror), Pressure), std::make_pair(-c.mg, 0)) << c.fen;
    }
}

// Bishop pawns, the king's distance to its pawns and the initiative, each
// alone, and the colour mirror giving the same against White.
TEST(Evaluate, BishopPawnsKingDistanceAndInitiative) {
    init_test_tables();
    constexpr int EvalParameters::*Bishops = &EvalParameters::BishopPawnsWeight;
    constexpr int EvalParameters::*Distance = &EvalParameters::KingPawnDistanceWeight;
    constexpr int EvalParameters::*Initiative = &EvalParameters::InitiativeWeight;
    struct Case {
        int EvalParameters::*term;
        const char *fen;
        int mg, eg;
    } cases[] = {
        // b2, d2, f2 and h2 stand on the bishop's colour.
        {Bishops, "4k3/8/8/8/8/8/PPPPPPPP/2B1K3 w - -", -4 * 8, -4 * 12},
        {Bishops, "4k3/8/8/8/8/8/P7/2B1K3 w - -", 0, 0},
        // Seven squares from h1 to a2, one from a8 to a7.
        {Distance, "k6r/p7/8/8/8/8/P7/R6K w - -", 0, -(7 - 1) * 16},
        {Distance, "k6r/7p/8/8/8/8/P7/R6K w - -", 0, 0},
        // The start: only the tempo is ahead, and the kings face each
        // other across seven ranks: 8 * (0 - 7 - 17) + 12 * 16 + 16.
        {Initiative, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0, 16},
        // A rook up with two pawns on one file: 8 * (0 + 0 - 17) + 12 * 2.
        {Initiative, "k7/p7/8/8/8/8/P7/R6K w - -", 0, -112},
        // Only the tempo's 10 ahead: the lead goes, and no further.
        {Initiative, "4k2r/p7/8/8/8/8/P7/4K2R w - -", 0, -10},
        // The same with the kings on one file: outflanking -7.
        {Initiative, "k7/p7/8/8/8/8/P7/K6R w - -", 0, 8 * (0 - 7 - 17) + 24},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(term_share(c.fen, c.term), std::make_pair(c.mg, c.eg)) << c.fen;
        Position mirror = flipped(position_from(c.fen));
        EXPECT_EQ(term_share(to_fen(mirror), c.term), std::make_pair(-c.mg, -c.eg)) << c.fen;
    }
}

// The search's kept evaluations give what the evaluation gives, and are
// forgotten when new weights or piece-square tables would change it.
TEST_F(SearchWeights, KeptEvaluationsFollowTheWeightsAndTables) {
    const char *fens[] = {
        "5rk1/5pp1/8/7Q/8/3B4/8/R5K1 b - -",  // a king attack: a futility margin
        "r1bq1rk1/pp2bppp/2n2n2/3p4/3P4/2NBPN2/PP3PPP/R2QK2R w KQ - 0 9",
        "8/5k2/8/3p4/3P4/4K3/8/8 w - - 0 1",
    };
    auto check = [&](const char *what) {
        for (const char *fen : fens) {
            SCOPED_TRACE(testing::Message() << what << ": " << fen);
            Position pos = position_from(fen);
            EvalState st;
            const Value v = evaluate(pos, st, 0);
            for (int again = 0; again < 2; again++) {
                Value margin = -1;
                EXPECT_EQ(cached_evaluate(pos, margin, 0), v);
                EXPECT_EQ(margin, st.futility_margin);
            }
        }
    };
    check("default weights");
    EvalWeights w;
    w.mobility_mg = w.mobility_eg = 200;
    w.passed_pawns_eg = 0;
    w.aggressiveness = 200;
    set_eval_weights(w, White);
    check("new weights");
    init_piece_square_tables(MaxRandomness);
    check("noisy tables");
    init_piece_square_tables(0);
    check("plain tables");
}
