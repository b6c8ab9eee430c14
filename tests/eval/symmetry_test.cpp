// A position and its colour mirror must evaluate alike. The blend's final
// step clears the two low bits (v & ~3), which rounds v and -v apart, so
// the comparison uses the value before that step.
#include <vector>

#include "core/benchmark_positions.h"
#include "eval/eval_params.h"
#include "eval/eval_terms.h"
#include "eval_test_support.h"
#include "movegen/movegen.h"
#include "support/random_games.h"

namespace {

std::vector<Position> symmetry_positions() {
    init_test_tables();
    std::vector<Position> positions;
    for (const char *fen : BenchmarkPositions) {
        Position pos = position_from(fen);
        positions.push_back(pos);
        MoveListEntry list[MaxMoves];
        int n = collect_legal_moves(pos, list);
        for (int i = 0; i < n; i++) {
            Position next = pos;
            UndoState undo;
            make_move(next, list[i].move, undo);
            positions.push_back(next);
        }
    }
    random_games::play_random_games(6, 160, 20240611u,
                                    [&](const Position &pos) { positions.push_back(pos); });
    return positions;
}

const std::vector<Position> &all_positions() {
    static const std::vector<Position> positions = symmetry_positions();
    return positions;
}

// Weight sets under test; each restores the previous weights.
class Symmetry : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        init_test_tables();
        saved_.save();
        if (GetParam() >= 1) {
            // Weights after a search start with the default options:
            // every king-danger term is live.
            set_eval_weights(EvalWeights{}, Black);
        }
        if (GetParam() == 1) {
            // The classic check bonuses, all 0.
            EvalWeights classic;
            classic.queen_contact_check_bonus = classic.queen_check_bonus = 0;
            classic.rook_check_bonus = classic.bishop_check_bonus = classic.knight_check_bonus = 0;
            classic.discovered_check_bonus = classic.mate_threat_bonus = 0;
            set_eval_weights(classic, Black);
        }
        if (GetParam() == 2) {
            // Chess960 turns on the corner bishop term.
            Chess960Mode = true;
        }
        if (GetParam() == 3) {
            // The threat terms, king pressure, bishop pawns, king-pawn
            // distance and initiative at twice their weight, the mobility
            // of safe squares only, and a tempo bonus.
            EvalWeights w;
            w.threats = w.pawn_threats = 200;
            w.safe_mobility = 1;
            w.king_pressure = w.bishop_pawns = w.king_pawn_distance = w.initiative = 200;
            w.tempo = 20;
            set_eval_weights(w, Black);
        }
    }
    void TearDown() override {
        Chess960Mode = false;
        saved_.restore();
    }

    SavedEvalWeights saved_;
};

TEST_P(Symmetry, MirroredPositionsEvaluateAlike) {
    const std::vector<Position> &positions = all_positions();
    ASSERT_GT(positions.size(), 3000u);
    int mismatches = 0;
    for (Position pos : positions) {
        // The list is built once, under whatever tables the first test had.
        pos.psq_mg = recompute_psq_mg(pos);
        pos.psq_eg = recompute_psq_eg(pos);
        Position mirror = flipped(pos);
        EvalState st, mirror_st;
        Value v = evaluate_unrounded(pos, st, 0);
        Value mv = evaluate_unrounded(mirror, mirror_st, 0);
        if (v != mv && ++mismatches <= 5)
            ADD_FAILURE() << to_fen(pos) << ": " << v << " vs mirrored " << mv;
        EXPECT_EQ(st.futility_margin, mirror_st.futility_margin) << to_fen(pos);
        EXPECT_EQ(st.mate_threat[pos.side_to_move] != MoveNone,
                  mirror_st.mate_threat[mirror.side_to_move] != MoveNone)
            << to_fen(pos);

        // The rounded value differs from the exact one only by the
        // clearing of the two low bits of the White-view blend.
        Value rounded = evaluate(pos, st, 0);
        int s = pos.side_to_move == White ? 1 : -1;
        if (st.material->evaluation_function) {
            EXPECT_EQ(rounded, v);
        } else if (st.mate_threat[pos.side_to_move] != MoveNone) {
            Value white_view = s * (20480 - v);
            EXPECT_EQ(rounded, 20480 - s * (white_view & ~3));
        } else {
            EXPECT_EQ(rounded, s * ((s * v) & ~3));
        }
    }
    EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(WeightSets, Symmetry, ::testing::Values(0, 1, 2, 3));

}  // namespace
