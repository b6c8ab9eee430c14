#include "search/extensions.h"

#include <gtest/gtest.h>

#include "core/queries.h"
#include "movegen/history.h"
#include "search/search_state.h"
#include "search_test_support.h"

namespace {

// The classic parameters: no extension but the one for captures in PV
// nodes, which no parameter controls. Each test adds what it checks.
SearchParameters classic_parameters() {
    SearchParameters p;
    for (Depth *table : {p.CheckExtension, p.SingleReplyExtension, p.PawnPushTo7thExtension,
                         p.PassedPawnExtension, p.PawnEndgameExtension, p.MateThreatExtension})
        table[0] = table[1] = 0;
    return p;
}

class Extensions : public testing::Test {
protected:
    void SetUp() override {
        init_test_tables();
        Params = classic_parameters();
        clear_history();
    }
    void TearDown() override {
        Params = SearchParameters{};
        clear_history();
    }
    static Depth ext(const std::string &fen, const std::string &move, bool pv) {
        Position pos = position_from(fen);
        Move m = find_legal_move(pos, move);
        Bitboard dc = find_discovery_candidates(pos, pos.side_to_move);
        return extension(pos, m, pv, gives_check(pos, m, dc), false, false);
    }
};

TEST_F(Extensions, OnlyNonLosingCapturesOfPiecesInPVNodes) {
    struct Case {
        const char *fen, *move;
        Depth pv, non_pv;
    } cases[] = {
        // Pawn takes an undefended knight.
        {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 1, 0},
        // Knight takes a defended pawn: a pawn victim is never extended.
        {"4k3/8/2p5/3p4/8/4N3/8/4K3 w - - 0 1", "e3d5", 0, 0},
        // Queen takes a knight defended by a pawn: loses material.
        {"4k3/8/2p5/3n4/8/8/8/3QK3 w - - 0 1", "d1d5", 0, 0},
        // En passant with nothing to fear.
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 1, 0},
        // Quiet moves and checks get nothing with the classic parameters.
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", 0, 0},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4", 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ext(c.fen, c.move, true), c.pv) << c.fen << " " << c.move;
        EXPECT_EQ(ext(c.fen, c.move, false), c.non_pv) << c.fen << " " << c.move;
    }
}

// A check is extended by the node kind's amount.
TEST_F(Extensions, ChecksByNodeKind) {
    Params.CheckExtension[1] = 2;
    Params.CheckExtension[0] = 1;
    EXPECT_EQ(ext("4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", true), 2);
    EXPECT_EQ(ext("4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", false), 1);
    EXPECT_EQ(ext("4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a7", false), 0);
}

TEST_F(Extensions, NeverMoreThanTwoHalfPlies) {
    for (Depth *table :
         {Params.CheckExtension, Params.SingleReplyExtension, Params.PawnPushTo7thExtension,
          Params.PassedPawnExtension, Params.MateThreatExtension})
        table[0] = table[1] = 2;
    // A passed pawn to the seventh giving check, in reply to a single
    // evasion, under a mate threat.
    Position pos = position_from("4k3/8/5P2/8/8/8/8/4K3 w - - 0 1");
    Move m = find_legal_move(pos, "f6f7");
    EXPECT_EQ(extension(pos, m, true, true, true, true), 2);
    EXPECT_EQ(extension(pos, m, false, true, true, true), 2);
    Params.CheckExtension[1] = 1;
    for (Depth *table : {Params.SingleReplyExtension, Params.PawnPushTo7thExtension,
                         Params.PassedPawnExtension, Params.MateThreatExtension})
        table[1] = 0;
    EXPECT_EQ(extension(pos, m, true, true, false, false), 1);
}

TEST_F(Extensions, PawnEndingExtensionOnlyWhenTheLastPieceGoes) {
    Params.PawnEndgameExtension[0] = Params.PawnEndgameExtension[1] = 2;
    // Rook takes the last black rook: the capturing rook stays on the board.
    EXPECT_EQ(ext("4k3/8/8/3r4/8/8/3RP3/4K3 w - - 0 1", "d2d5", false), 0);
    // A pawn or the king taking the last rook leaves a pawn ending.
    EXPECT_EQ(ext("4k3/8/8/3r4/4P3/8/8/4K3 w - - 0 1", "e4d5", false), 2);
    EXPECT_EQ(ext("4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1d2", false), 2);
    // A promotion taking it does not count.
    EXPECT_EQ(ext("3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8q", false), 0);
    // Nor does taking a minor piece.
    EXPECT_EQ(ext("4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", false), 0);
}

TEST_F(Extensions, PassedPawnAndCaptureTests) {
    Position pos = position_from("4k3/8/1p6/8/8/8/P1P3P1/4K3 w - - 0 1");
    EXPECT_FALSE(passed_pawn_move(pos, find_legal_move(pos, "a2a4")));  // b6 guards a5
    EXPECT_FALSE(passed_pawn_move(pos, find_legal_move(pos, "c2c3")));
    EXPECT_TRUE(passed_pawn_move(pos, find_legal_move(pos, "g2g4")));
    EXPECT_FALSE(passed_pawn_move(pos, find_legal_move(pos, "e1d1")));
    Position ep = position_from("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    EXPECT_TRUE(capture_or_en_passant(ep, find_legal_move(ep, "e5d6")));
    EXPECT_FALSE(capture_or_en_passant(ep, find_legal_move(ep, "e5e6")));
    // Castling lands on the own rook's square: no capture.
    Position castle = position_from("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    EXPECT_FALSE(capture_or_en_passant(castle, find_legal_move(castle, "e1g1")));
}

// Black threatens Bxf3 (bishop c6 takes the knight on f3 through d5, e4).
constexpr const char *ThreatFen = "4k3/8/2b5/8/8/5N2/P7/R3K2R w KQ - 0 1";

TEST_F(Extensions, OkToPruneKeepsMovesThatAnswerTheThreat) {
    Position pos = position_from(ThreatFen);
    Move threat = encode_move(C6, F3);
    // Make history allow pruning of every move tried below.
    auto allow = [&](const std::string &uci) {
        Move m = find_legal_move(pos, uci);
        History.failures[pos.board[move_from(m)]][move_to(m)].store(1000);
        return m;
    };
    EXPECT_TRUE(ok_to_prune(pos, allow("a2a3"), threat, 4));
    EXPECT_TRUE(ok_to_prune(pos, allow("a2a3"), MoveNone, 4));
    EXPECT_FALSE(ok_to_prune(pos, allow("e1g1"), threat, 4)) << "castling";
    EXPECT_FALSE(ok_to_prune(pos, allow("e1c1"), MoveNone, 4)) << "castling";
    EXPECT_FALSE(ok_to_prune(pos, allow("f3g5"), threat, 4)) << "the threatened piece moves";
    // The rook defends f3 from f1; h1-h3 does not reach it.
    EXPECT_FALSE(ok_to_prune(pos, allow("h1f1"), threat, 4)) << "defends the square";
    EXPECT_TRUE(ok_to_prune(pos, allow("h1h2"), threat, 4));
    // Blocking the diagonal: on d5 the knight is defended by c4 (the
    // exchange is even), on e4 it would simply be lost.
    Position block = position_from("4k3/8/2b5/8/2P5/2N2N2/8/4K3 w - - 0 1");
    for (const char *uci : {"c3d5", "c3e4", "c3a4"}) {
        Move m = find_legal_move(block, uci);
        History.failures[block.board[move_from(m)]][move_to(m)].store(1000);
    }
    EXPECT_FALSE(ok_to_prune(block, find_legal_move(block, "c3d5"), threat, 4)) << "blocks";
    EXPECT_TRUE(ok_to_prune(block, find_legal_move(block, "c3e4"), threat, 4));
    EXPECT_TRUE(ok_to_prune(block, find_legal_move(block, "c3a4"), threat, 4));
    // Without history's consent the move is searched.
    EXPECT_FALSE(ok_to_prune(pos, find_legal_move(pos, "a2a4"), threat, 4));
}

TEST_F(Extensions, ConnectedMoves) {
    struct Case {
        const char *fen;
        Move m1, m2;
        bool connected;
        const char *why;
    } cases[] = {
        {"4k3/8/8/8/8/5n2/8/4K3 w - - 0 1", encode_move(G5, F3), MoveNone, false, "no threat"},
        {"4k3/8/8/8/8/5n2/8/4K3 w - - 0 1", encode_move(G5, F3), encode_move(F3, D2), true,
         "the moved piece threatens"},
        {"4k3/8/8/8/8/5n2/7b/4K3 w - - 0 1", encode_move(G1, F3), encode_move(H2, G1), true,
         "the threat goes where the move came from"},
        {"4k3/8/8/4n3/2b5/8/8/5N1K w - - 0 1", encode_move(D3, E5), encode_move(C4, F1), true,
         "the move opened the bishop's diagonal"},
        {"4k3/8/8/8/2b5/8/5n2/7K w - - 0 1", encode_move(A6, C4), encode_move(F2, D1), false,
         "unrelated"},
        {"4k3/8/8/8/2b5/8/5n2/7K w - - 0 1", encode_move(A6, C4), encode_move(F2, H3), false,
         "the bishop does not support h3"},
        {"4k3/8/8/8/2b5/8/5n2/7K w - - 0 1", encode_move(A6, C4), encode_move(F2, D3), true,
         "the bishop supports d3"},
        // The rook came to a8; the knight on a4 leaves the a-file, and the
        // rook then attacks our king on a1.
        {"r3k3/8/8/8/n7/8/8/K7 w - - 0 1", encode_move(B8, A8), encode_move(A4, C3), true,
         "the threat uncovers the moved rook"},
        {"r3k3/8/8/8/r7/8/8/K7 w - - 0 1", encode_move(B8, A8), encode_move(A4, A2), false,
         "the rook on a4 stays on the line"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(connected_moves(position_from(c.fen), c.m1, c.m2), c.connected) << c.why;
}

TEST_F(Extensions, MateThreats) {
    // Black threatens Ra1 mate on the back rank.
    Position threatened = position_from("r3k3/8/8/8/8/8/5PPP/6K1 w - - 0 1");
    EXPECT_TRUE(has_mate_threat(threatened, Black));
    EXPECT_FALSE(has_mate_threat(threatened, White));
    // In check there is no threat test.
    Position check = position_from("r3k3/8/8/8/8/8/5PPP/r5K1 w - - 0 1");
    EXPECT_FALSE(has_mate_threat(check, Black));
    // The side to move itself can mate: Ra8.
    Position own = position_from("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    EXPECT_TRUE(has_mate_threat(own, White));
    std::string before = to_fen(threatened);
    has_mate_threat(threatened, Black);
    EXPECT_EQ(to_fen(threatened), before);
}

TEST_F(Extensions, ApproximateEvalBlendsAndRoundsDown) {
    Position pos = position_from(StartFen);
    pos.psq_mg = 1001;
    pos.psq_eg = -203;
    EXPECT_EQ(approximate_eval(pos), 1000);  // full middle game
    pos.side_to_move = Black;
    EXPECT_EQ(approximate_eval(pos), -1000);
    Position ending = position_from("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    ending.psq_mg = 1001;
    ending.psq_eg = -203;
    // Pure endgame; the low bits are cleared, so -203 becomes -204.
    EXPECT_EQ(approximate_eval(ending), -204);
    ending.side_to_move = Black;
    EXPECT_EQ(approximate_eval(ending), 204);
}

}  // namespace
