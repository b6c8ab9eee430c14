// Leaf counts of the legal move tree: a full make/unmake walk and the
// bulk-counting perft must both hit the reference numbers.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/queries.h"
#include "movegen/movegen.h"
#include "support/test_init.h"

namespace {

// Every leaf is reached by making the move, so make/unmake of every move
// kind is exercised, not only the generators.
uint64_t walk(Position &pos, int depth) {
    if (depth == 0) return 1;
    MoveListEntry list[MaxMoves];
    const int n = collect_legal_moves(pos, list);
    const Bitboard candidates = find_discovery_candidates(pos, pos.side_to_move);
    uint64_t leaves = 0;
    for (int i = 0; i < n; ++i) {
        UndoState undo;
        make_move(pos, list[i].move, undo, candidates);
        leaves += walk(pos, depth - 1);
        unmake_move(pos, list[i].move, undo);
    }
    return leaves;
}

struct PerftCase {
    const char *fen;
    int depth;
    uint64_t leaves;
};

void PrintTo(const PerftCase &c, std::ostream *os) { *os << c.fen << " depth " << c.depth; }

void check_counts(const PerftCase &c) {
    init_test_tables();
    Position pos;
    ASSERT_TRUE(set_from_fen(pos, c.fen)) << c.fen;
    const std::string fen = to_fen(pos);
    const Key key = pos.key;
    EXPECT_EQ(walk(pos, c.depth), c.leaves) << c.fen << " depth " << c.depth;
    EXPECT_EQ(perft(pos, c.depth), c.leaves) << c.fen << " depth " << c.depth;
    EXPECT_EQ(to_fen(pos), fen);
    EXPECT_EQ(pos.key, key);
}

class ReferencePerft : public testing::TestWithParam<PerftCase> {};

TEST_P(ReferencePerft, LeafCount) { check_counts(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Standard, ReferencePerft,
    testing::Values(
        PerftCase{StartFen, 5, 4865609},
        // Castling both ways, pins, en passant and promotions early on.
        PerftCase{"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 4, 4085603},
        // Rank pins against en passant in a rook ending.
        PerftCase{"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 5, 674624},
        // Promotions with capture, checks by promoted pieces.
        PerftCase{"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", 4, 422333},
        PerftCase{"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -", 4, 2103487},
        PerftCase{"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -", 4,
                  3894594}));

// Chess960 counts worked out by hand.
INSTANTIATE_TEST_SUITE_P(
    Chess960, ReferencePerft,
    testing::Values(
        // King c1, rook b1 (queen side), black king h8. White: four king
        // steps (b2 c2 d2 d1), the rook to a1 and b2..b8 (8), and castling
        // with the king staying on c1 and the rook going to d1: 13.
        PerftCase{"7k/8/8/8/8/8/8/1RK5 w B -", 1, 13},
        // Black's king has g8, g7, h7 after every reply except Rb7 (rank 7
        // covered: g8 only) and Rb8+ (g7, h7): 11 x 3 + 1 + 2 = 36.
        PerftCase{"7k/8/8/8/8/8/8/1RK5 w B -", 2, 36},
        // A black rook on a1 pins the b1 rook along the rank and forbids
        // castling (a1 would see c1 through the vacated b1): four king steps
        // and Rxa1: 5.
        PerftCase{"7k/8/8/8/8/8/8/rRK5 w B -", 1, 5},
        // After each king step Black has 3 king moves plus 7 rook moves up
        // the a-file and Rxb1 (11); after Rxa1 only the 3 king moves:
        // 4 x 11 + 3 = 47.
        PerftCase{"7k/8/8/8/8/8/8/rRK5 w B -", 2, 47},
        // King f1 with the king-side rook on g1: castling is legal at once
        // (only f1 and g1 matter). 16 pawn moves, Nb3 Nd3 Ng3 and O-O: 20.
        PerftCase{"bqnbrkrn/pppppppp/8/8/8/8/PPPPPPPP/BQNBRKRN w GEge -", 1, 20},
        // No first move touches Black's side, which mirrors White: 20 x 20.
        PerftCase{"bqnbrkrn/pppppppp/8/8/8/8/PPPPPPPP/BQNBRKRN w GEge -", 2, 400}));

}  // namespace
