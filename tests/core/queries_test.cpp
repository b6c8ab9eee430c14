/*
 * Checks queries on a chess position, namely pins, discovery candidates, attacks, legality,
 * checks, exchange values and draws, against known answers. Most tests walk a table of cases: a
 * FEN string becomes a Position, the query runs, and the result is compared with the row's
 * expected value. Pin and candidate sets are computed from the position before a move and then
 * handed to the legality and check queries, so they must be taken before make_move changes the
 * board. Two tests replace the tables with positions from seeded random games and compare the
 * queries with making the move or with the generated list of legal moves. The repetition tests
 * instead play fixed lines and ask after each ply whether the game is drawn.
 */
#include "core/queries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "movegen/movegen.h"
#include "support/fen.h"
#include "support/test_init.h"

namespace {

// GoogleTest calls SetUpTestSuite once before the first test of the suite, so a single
// initialisation serves every test here. A test declared under another fixture would not get it
// from this class.
class QueriesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_test_tables(); }
};

// Squares count from a1 = 0 along the ranks to h8 = 63: "c6" gives (6 - 1) * 8 + 2 = 42. The name
// is not checked, so it must be a lower-case file letter followed by a rank digit.
Square sq(const char *name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// An empty list gives 0, and naming a square twice changes nothing because the masks are combined
// with OR.
Bitboard set_of(std::initializer_list<const char *> names) {
    Bitboard b = 0;
    for (const char *n : names) b |= SquareMask[sq(n)];
    return b;
}

// Picks the move out of the generated legal list instead of encoding it, so castling and
// en-passant flags come along without the caller naming them. Castling is asked for as the king
// moving to its own rook's square, such as e1 to h1. For a promotion the piece must be given,
// since four moves then share the same two squares.
Move legal_move(const Position &pos, const char *from, const char *to, PieceType promotion = 0) {
    MoveListEntry list[MaxMoves];
    int n = collect_legal_moves(pos, list);
    for (int i = 0; i < n; i++)
        if (move_from(list[i].move) == sq(from) && move_to(list[i].move) == sq(to) &&
            move_promotion(list[i].move) == promotion)
            return list[i].move;
    // ADD_FAILURE is used because the fatal FAIL cannot appear in a function that returns a value.
    // It does not end the test, so the caller goes on with MoveNone.
    ADD_FAILURE() << "no legal move " << from << to;
    return MoveNone;
}

// A piece counts as pinned when it belongs to the given side and is the only piece between that
// side's king and an enemy slider. In the first row the knight on e2 stands alone between the rook
// on e8 and the king on e1; the next row adds a pawn on e3, and neither piece is pinned.
TEST_F(QueriesTest, PinnedPieces) {
    struct Case {
        const char *fen;
        Color side;
        Bitboard pinned;
    };
    // The row with two pins also holds decoys: the bishop on b5 looks through the knight on d3
    // towards f1, not at the king on d2, so d3 must stay out of the set.
    const Case cases[] = {
        {"4r2k/8/8/8/8/8/4N3/4K3 w - -", White, set_of({"e2"})},
        {"4r2k/8/8/8/8/4P3/4N3/4K3 w - -", White, 0},
        // An enemy piece in between shields the pin.
        {"4r2k/8/8/4p3/8/8/4N3/4K3 w - -", White, 0},
        {"7k/8/8/8/q7/8/2B5/3K4 w - -", White, set_of({"c2"})},
        // Several pins at once, on lines and diagonals.
        {"k3r3/8/8/1b6/8/3N4/r1BK2Pq/8 w - -", White, set_of({"c2", "g2"})},
        // The queen pins along both kinds of line; a checker pins nothing.
        {"7k/8/8/8/8/8/3P4/q2RK2r w - -", White, set_of({"d1"})},
        {"4k3/4r3/8/8/8/8/8/4K3 w - -", White, 0},
        // Black's pins.
        {"4k3/3p4/8/1B6/8/8/8/4K3 b - -", Black, set_of({"d7"})},
        // Own pieces behind the king are not pinned.
        {"4k3/8/8/8/8/8/8/R3KN1r w - -", White, set_of({"f1"})},
    };
    for (const Case &c : cases) {
        Position pos = position_from(c.fen);
        EXPECT_EQ(find_pinned(pos, c.side), c.pinned) << c.fen;
    }
}

// The mirror image of a pin: the candidate is a piece of the given side standing alone between its
// own slider and the enemy king. With a bishop on a1, a pawn on c3 and the black king on h8,
// moving the pawn off the diagonal would uncover a check.
TEST_F(QueriesTest, DiscoveryCandidates) {
    struct Case {
        const char *fen;
        Bitboard candidates;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/4N3/4R2K w - -", set_of({"e2"})},
        {"4k3/8/8/8/8/4N3/4N3/4R2K w - -", 0},
        // The king can be a candidate too.
        {"4k3/8/8/8/8/8/4K3/4R3 w - -", set_of({"e2"})},
        {"7k/8/8/8/8/2P5/8/B3K3 w - -", set_of({"c3"})},
        // An enemy blocker spoils it.
        {"4k3/8/4n3/8/8/8/4N3/4R2K w - -", 0},
    };
    for (const Case &c : cases) {
        Position pos = position_from(c.fen);
        EXPECT_EQ(find_discovery_candidates(pos, White), c.candidates) << c.fen;
    }
}

// The target squares asked about are empty, so the query has to answer for squares where nothing
// stands to be captured. The attacks on d8 and a8 come from a king and from a slider reaching over
// a whole open file.
TEST_F(QueriesTest, IsAttackedBy) {
    Position pos = position_from("4k3/8/8/3p4/8/5n2/8/R3K3 w - -");
    EXPECT_TRUE(is_attacked_by(pos, sq("e4"), Black));   // pawn d5
    EXPECT_FALSE(is_attacked_by(pos, sq("c5"), Black));  // pawns attack forward only
    EXPECT_TRUE(is_attacked_by(pos, sq("d4"), Black));   // knight f3
    EXPECT_TRUE(is_attacked_by(pos, sq("g1"), Black));   // knight f3
    EXPECT_TRUE(is_attacked_by(pos, sq("d8"), Black));   // king e8
    EXPECT_TRUE(is_attacked_by(pos, sq("a8"), White));   // rook a1
    EXPECT_TRUE(is_attacked_by(pos, sq("d1"), White));
    EXPECT_FALSE(is_attacked_by(pos, sq("h8"), White));
}

// White's king on a5 and the rook on h5 have two pieces between them, the pawns on b5 and c5.
// Neither is pinned by the single-blocker rule, so the pinned set does not warn of the danger, yet
// the capture removes both pawns from the rank at once and opens it. legal_given_pins therefore
// has to treat en passant separately.
TEST_F(QueriesTest, EnPassantExposingTheKingIsIllegal) {
    Position pos = position_from("8/8/8/KPp4r/8/8/8/4k3 w - c6 ");
    // Without this the rejection by validate_move could come merely from the square being absent
    // after parsing, and the test would prove nothing about the exposed king.
    ASSERT_EQ(pos.en_passant_square, sq("c6"));
    Move ep = encode_move(sq("b5"), sq("c6")) | EnPassantFlag;
    EXPECT_FALSE(legal_given_pins(pos, ep, find_pinned(pos, White)));
    EXPECT_EQ(validate_move(pos, ep), MoveNone);
    // Without the rook it is fine.
    Position free = position_from("8/8/8/KPp5/8/8/8/4k3 w - c6 ");
    EXPECT_TRUE(legal_given_pins(free, ep, find_pinned(free, White)));
    // The same encoded move serves both positions, as it holds only squares and a flag. An
    // accepted move comes back unchanged.
    EXPECT_EQ(validate_move(free, ep), ep);
}

// The rook on e2 is pinned by the rook on e8. It may capture the pinning piece or stop at e5,
// because the king on e1 stays covered, but d2 leaves the file.
TEST_F(QueriesTest, PinnedPiecesMayMoveAlongTheirLine) {
    Position pos = position_from("4r2k/8/8/8/8/8/4R3/4K3 w - -");
    Bitboard pinned = find_pinned(pos, White);
    EXPECT_TRUE(legal_given_pins(pos, encode_move(sq("e2"), sq("e8")), pinned));
    EXPECT_TRUE(legal_given_pins(pos, encode_move(sq("e2"), sq("e5")), pinned));
    EXPECT_FALSE(legal_given_pins(pos, encode_move(sq("e2"), sq("d2")), pinned));
    // A king may not step onto an attacked square.
    Position king = position_from("3r3k/8/8/8/8/8/8/4K3 w - -");
    // The pinned set is passed as 0 because king moves are judged by whether the target square is
    // attacked: the rook on d8 covers d2 but not f2.
    EXPECT_FALSE(legal_given_pins(king, encode_move(sq("e1"), sq("d2")), 0));
    EXPECT_TRUE(legal_given_pins(king, encode_move(sq("e1"), sq("f2")), 0));
}

// Every row is tested twice, first by predicting the check from the position before the move and
// then by making the move and looking at the opponent's king. A wrong expectation in the table
// would thus fail both comparisons.
TEST_F(QueriesTest, GivesCheck) {
    struct Case {
        const char *fen;
        const char *from, *to;
        PieceType promotion;
        bool check;
    };
    // In the first en-passant row the rook on h5 and the king on a5 are separated by two pawns, so
    // the mover is no discovery candidate, yet both pawns leave the rank and the check appears. In
    // the second, taking the pawn off d5 opens the diagonal from c4 to g8. The castling rows
    // depend on where the rook lands: f1 or d1, facing a king on f8 or d8, while a king on e8 is
    // not checked from d1.
    const Case cases[] = {
        // A bishop between its queen and the king on a file.
        {"k7/8/8/8/B7/8/8/Q3K3 w - -", "a4", "d7", 0, true},
        {"k7/8/8/8/B7/8/8/Q3K3 w - -", "a4", "b5", 0, true},
        // A rook on a diagonal between its queen and the king.
        {"7k/8/8/8/8/2R5/8/Q3K3 w - -", "c3", "c4", 0, true},
        // Moving along the line uncovers nothing; leaving it does.
        {"4k3/8/8/8/4N3/8/8/3KR3 w - -", "e4", "c3", 0, true},
        {"4k3/8/8/8/4P3/8/8/3KR3 w - -", "e4", "e5", 0, false},
        {"4k3/8/8/8/8/8/4K3/4R3 w - -", "e2", "e3", 0, false},
        {"4k3/8/8/8/8/8/4K3/4R3 w - -", "e2", "d2", 0, true},
        // A queen blocking a rook's line that steps off it.
        {"4k3/8/4p3/8/4Q3/8/8/3KR3 w - -", "e4", "a4", 0, true},
        {"4k3/8/4p3/8/4Q3/8/8/3KR3 w - -", "e4", "e5", 0, false},
        // Direct checks.
        {"4k3/8/8/3N4/8/8/8/3K4 w - -", "d5", "f6", 0, true},
        {"4k3/8/8/3N4/8/8/8/3K4 w - -", "d5", "e7", 0, false},
        {"4k3/8/3P4/8/8/8/8/3K4 w - -", "d6", "d7", 0, true},
        {"4k3/8/8/8/8/8/8/3K3B w - -", "h1", "c6", 0, true},
        {"4k3/8/8/8/8/8/8/R2K4 w - -", "a1", "a8", 0, true},
        {"4k3/8/8/8/8/8/8/R2K4 w - -", "a1", "a7", 0, false},
        // En passant: direct, and through the captured pawn's square.
        {"8/8/8/k2pP2R/8/8/8/4K3 w - d6 ", "e5", "d6", 0, true},
        {"6k1/8/8/3pP3/2B5/8/8/4K3 w - d6 ", "e5", "d6", 0, true},
        {"8/8/2k5/3pP3/8/8/8/4K3 w - d6 ", "e5", "d6", 0, false},
        {"8/8/4k3/3pP3/8/8/8/4K3 w - d6 ", "e5", "d6", 0, false},
        // Promotions, also through the vacated square.
        {"k7/4P3/8/8/8/8/8/4K3 w - -", "e7", "e8", Queen, true},
        {"k7/4P3/8/8/8/8/8/4K3 w - -", "e7", "e8", Bishop, false},
        {"5n2/4P3/3k4/8/8/8/8/K7 w - -", "e7", "f8", Bishop, true},
        {"5n2/4P3/6k1/8/8/8/8/K7 w - -", "e7", "f8", Knight, true},
        {"5n2/4P3/6k1/8/8/8/8/K7 w - -", "e7", "f8", Rook, false},
        // Castling checks by the rook on its new square.
        {"5k2/8/8/8/8/8/8/4K2R w K -", "e1", "h1", 0, true},
        {"3k4/8/8/8/8/8/8/R3K3 w Q -", "e1", "a1", 0, true},
        {"4k3/8/8/8/8/8/8/R3K3 w Q -", "e1", "a1", 0, false},
    };
    for (const Case &c : cases) {
        Position pos = position_from(c.fen);
        Move m = legal_move(pos, c.from, c.to, c.promotion);
        Bitboard candidates = find_discovery_candidates(pos, pos.side_to_move);
        // gives_check takes the position before the move, so it must run ahead of make_move. The
        // candidates belong to that same position.
        EXPECT_EQ(gives_check(pos, m, candidates), c.check) << c.fen << " " << c.from << c.to;
        UndoState undo;
        make_move(pos, m, undo, candidates);
        // After make_move the side to move is the opponent, so in_check now asks about the king
        // that the move may have attacked.
        EXPECT_EQ(in_check(pos), c.check) << c.fen << " " << c.from << c.to;
    }
}

// The value is the material balance for the moving side after the captures that follow on the
// target square, where either side may stop when going on would lose. The numbers fit pawn 1,
// knight 3, rook 5 and queen 10: a pawn takes a knight and is retaken for 3 - 1 = 2, and a queen
// takes a guarded pawn for 1 - 10 = -9.
TEST_F(QueriesTest, ExchangeValue) {
    struct Case {
        const char *fen;
        const char *from, *to;
        int value;
    };
    // In the row with two white rooks on the d-file, d2 takes the pawn for 1 and the black rook
    // could retake for 5, only to be lost for 5 to the rook behind, so the result stays 1. Without
    // that second rook it is 1 - 5 = -4. A move to an empty square starts from 0 and can only
    // lose: the rook going to d4 is taken by the pawn on c5, giving -5.
    const Case cases[] = {
        {"4k3/8/4p3/3n4/4P3/8/8/4K3 w - -", "e4", "d5", 2},
        {"4k3/8/2p5/3p4/8/8/8/3QK3 w - -", "d1", "d5", -9},
        {"4k3/8/8/3r4/8/8/8/3QK3 w - -", "d1", "d5", 5},
        {"4k3/8/8/2p5/8/8/8/3RK3 w - -", "d1", "d4", -5},
        {"4k3/8/8/8/8/8/8/3RK3 w - -", "d1", "d4", 0},
        // The king may not recapture while the rook still guards c3.
        {"8/8/8/8/3k4/2n5/1P6/2R1K3 w - -", "b2", "c3", 3},
        {"8/8/8/8/3k4/2n5/1P6/4K3 w - -", "b2", "c3", 2},
        // X-rays: the rook behind the first one joins in.
        {"3rk3/8/8/3p4/8/8/3R4/3RK3 w - -", "d2", "d5", 1},
        {"3rk3/8/8/3p4/8/8/3R4/4K3 w - -", "d2", "d5", -4},
        {"4k3/8/8/3p4/8/5B2/8/Q3K3 b - -", "d5", "d4", -1},
        // The pawn recaptures first, then the queen behind the rook joins.
        {"4k3/8/2p5/3r4/8/8/3R4/3QK3 w - -", "d2", "d5", 1},
        {"4k3/8/2p5/3r4/8/8/3R4/4K3 w - -", "d2", "d5", 0},
        // An en-passant capture counts as capturing nothing.
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 ", "e5", "d6", 0},
    };
    for (const Case &c : cases) {
        Position pos = position_from(c.fen);
        EXPECT_EQ(exchange_value(pos, sq(c.from), sq(c.to)), c.value)
            << c.fen << " " << c.from << c.to;
        // The overload taking an encoded move must agree with the one taking two squares.
        EXPECT_EQ(exchange_value(pos, encode_move(sq(c.from), sq(c.to))), c.value);
    }
}

// Bare kings, or a single bishop or knight beside them, count as drawn. Two knights on one side,
// or a bishop on each side, do not, nor does a lone pawn or rook.
TEST_F(QueriesTest, DrawByMaterialAndFiftyMoves) {
    struct Case {
        const char *fen;
        bool drawn;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - -", true},    {"4k3/8/8/8/8/8/8/3BK3 w - -", true},
        {"4k3/8/8/8/8/8/8/3NK3 w - -", true},   {"4k3/8/8/8/8/8/8/2NNK3 w - -", false},
        {"3bk3/8/8/8/8/8/8/3BK3 w - -", false}, {"4k3/8/8/8/8/8/4P3/4K3 w - -", false},
        {"4k3/8/8/8/8/8/8/3RK3 w - -", false},
    };
    for (const Case &c : cases) EXPECT_EQ(is_drawn(position_from(c.fen)), c.drawn) << c.fen;

    // The clock is written directly to test both sides of the limit without playing a hundred
    // plies. A rook is on the board so that the material rule cannot be what declares the draw.
    Position quiet = position_from("4k3/8/8/8/8/8/8/R3K3 w - -");
    quiet.halfmove_clock = 99;
    EXPECT_FALSE(is_drawn(quiet));
    quiet.halfmove_clock = 100;
    EXPECT_TRUE(is_drawn(quiet));
    // Here the rook on a1 checks the king on e1, which delays the draw by one ply: 100 is not
    // enough, 101 is.
    Position check = position_from("4k3/8/8/8/8/8/8/r3K3 w - -");
    check.halfmove_clock = 100;
    EXPECT_FALSE(is_drawn(check));
    check.halfmove_clock = 101;
    EXPECT_TRUE(is_drawn(check));
}

// The rooks go out and back, so the position after ply 4 equals the start and the one after ply 5
// equals that after ply 1. One earlier occurrence inside the window is enough for a draw.
TEST_F(QueriesTest, DrawByRepetition) {
    Position pos = position_from("r3k3/8/8/8/8/8/8/R3K3 w - -");
    UndoState undo[8];
    const char *line[][2] = {{"a1", "a2"}, {"a8", "a7"}, {"a2", "a1"}, {"a7", "a8"}, {"a1", "a2"}};
    bool drawn[5];
    for (int i = 0; i < 5; i++) {
        make_move(pos, legal_move(pos, line[i][0], line[i][1]), undo[i]);
        drawn[i] = is_drawn(pos);
    }
    // The start position recurs after four plies, but the look-back only
    // reaches positions strictly inside the window; after the fifth ply
    // the position of ply one recurs and is found.
    EXPECT_FALSE(drawn[0] || drawn[1] || drawn[2] || drawn[3]);
    EXPECT_TRUE(drawn[4]);
    // The repeated position lies four plies back, and a clock of 4 no longer exceeds that
    // distance, so it drops out of the window although the board is the same.
    pos.halfmove_clock = 4;
    EXPECT_FALSE(is_drawn(pos));

    // Two plies back: found only when both counters exceed 2.
    Position p2 = position_from("r3k3/8/8/8/8/8/8/R3K3 w - -");
    make_move(p2, legal_move(p2, "a1", "a2"), undo[0]);
    // Two null moves hand the turn over and back, which recreates the position after the rook move
    // only two plies later. It also shows that null moves count towards game_ply.
    make_null_move(p2, undo[1]);
    make_null_move(p2, undo[2]);
    EXPECT_EQ(p2.game_ply, 3);
    EXPECT_TRUE(is_drawn(p2));
    // Only the clock is lowered while game_ply stays 3, so either counter on its own is enough to
    // end the look-back.
    p2.halfmove_clock = 2;
    EXPECT_FALSE(is_drawn(p2));
}

TEST_F(QueriesTest, FiftyMovesCountFromTheFenClock) {
    struct Case {
        const char *fen;
        bool drawn;
    };
    const Case cases[] = {
        {"7k/8/8/8/8/8/8/KR6 w - - 99 80", false},
        {"7k/8/8/8/8/8/8/KR6 w - - 100 80", true},
        {"7k/8/8/8/8/8/8/KR6 w - - 150 80", true},
        // In check at 100 the last move may have been mate: not yet.
        {"7k/8/8/8/8/8/8/Kr6 w - - 100 80", false},
        {"7k/8/8/8/8/8/8/Kr6 w - - 101 80", true},
    };
    for (const Case &c : cases) EXPECT_EQ(is_drawn(position_from(c.fen)), c.drawn) << c.fen;

    // The count goes on from the FEN's clock.
    Position pos = position_from("7k/8/8/8/8/8/8/KR6 w - - 98 80");
    UndoState undo[2];
    make_move(pos, legal_move(pos, "a1", "a2"), undo[0]);
    EXPECT_FALSE(is_drawn(pos));
    make_move(pos, legal_move(pos, "h8", "g8"), undo[1]);
    EXPECT_TRUE(is_drawn(pos));
}

// With a clock of 60 and one move played, the clock alone would allow a look-back far beyond the
// first known position. The number of plies played since the FEN has to limit it as well.
TEST_F(QueriesTest, RepetitionsOnlyAmongPositionsPlayedSinceTheFen) {
    // Whatever the FEN's clock, the look-back reaches only the positions
    // played since it: the same findings as from a clock of 0, ply by ply.
    const char *line[][2] = {{"a1", "a2"}, {"a8", "a7"}, {"a2", "a1"}, {"a7", "a8"}, {"a1", "a2"}};
    // Entry 0 is the answer before any move, and entry i + 1 the answer after move i.
    const bool expected[6] = {false, false, false, false, false, true};
    // The largest clock, 90, reaches only 95 after five plies, so the fifty-move rule cannot
    // produce a draw that would be mistaken for a repetition.
    for (int clock : {0, 1, 5, 60, 90}) {
        Position pos = position_from("r3k3/8/8/8/8/8/8/R3K3 w - - " + std::to_string(clock) + " 1");
        UndoState undo[5];
        EXPECT_EQ(is_drawn(pos), expected[0]) << "clock " << clock << " at the root";
        for (int i = 0; i < 5; i++) {
            make_move(pos, legal_move(pos, line[i][0], line[i][1]), undo[i]);
            EXPECT_EQ(is_drawn(pos), expected[i + 1]) << "clock " << clock << " ply " << i + 1;
        }
    }
}

// Moves are built by hand so that they can be wrong in ways a generator would not produce. A
// promotion piece is placed in the move shifted left by 12, and castling is encoded as king to own
// rook's square plus CastleFlag. The wrapping case rests on square numbers: h2 is 15 and a4 is 24,
// a difference of 9, the same as a real pawn capture towards the h-file, so arithmetic alone
// cannot reject it.
TEST_F(QueriesTest, ValidateMoveRejectsWhatIsNotLegal) {
    struct Case {
        const char *fen;
        Move move;
        bool valid;
        const char *what;
    };
    // The table keeps pointers into this string, so it has to live until the loop over the cases
    // has ended.
    const std::string s = StartFen;
    // One case a line, however long: the table reads down the columns.
    // clang-format off
    const Case cases[] = {
        {s.c_str(), encode_move(sq("e2"), sq("e4")), true, "double step"},
        {s.c_str(), encode_move(sq("g1"), sq("f3")), true, "knight"},
        {s.c_str(), MoveNone, false, "no move"},
        {s.c_str(), MoveNull, false, "null move"},
        {s.c_str(), encode_move(sq("e7"), sq("e5")), false, "enemy piece"},
        {s.c_str(), encode_move(sq("e3"), sq("e4")), false, "empty origin"},
        {s.c_str(), encode_move(sq("d1"), sq("d2")), false, "own piece on target"},
        {s.c_str(), encode_move(sq("f1"), sq("c4")), false, "blocked bishop"},
        {s.c_str(), encode_move(sq("g1"), sq("g3")), false, "knight on a rook line"},
        {s.c_str(), encode_move(sq("e2"), sq("e4")) | Queen << 12, false, "promotion flag on a push"},
        {s.c_str(), encode_move(sq("g1"), sq("f3")) | Knight << 12, false, "promotion flag on a knight"},
        {s.c_str(), encode_move(sq("e2"), sq("e4")) | 1 << 20, false, "stray high bit"},
        {s.c_str(), encode_move(sq("e2"), sq("d3")), false, "pawn capture of nothing"},
        {s.c_str(), encode_move(sq("e1"), sq("h1")) | CastleFlag, false, "castling through pieces"},
        {s.c_str(), encode_move(sq("e2"), sq("e3")) | EnPassantFlag, false, "en passant without a square"},
        {"4k3/8/8/8/8/4P3/8/4K3 w - -", encode_move(sq("e3"), sq("e5")), false, "double step from rank 3"},
        {"4k3/8/8/8/8/4p3/4P3/4K3 w - -", encode_move(sq("e2"), sq("e4")), false, "double step blocked"},
        {"4k3/8/8/8/8/8/7P/4K3 w - -", encode_move(sq("h2"), sq("a4")), false, "capture wrapping the edge"},
        {"4k3/8/8/p7/8/8/7P/4K3 w - -", encode_move(sq("h2"), sq("a4")), false, "capture wrapping onto a pawn"},
        {"4k3/8/8/8/8/8/p7/1N2K3 b - -", encode_move(sq("a2"), sq("b1")) | Queen << 12, true, "capture promotion"},
        {"4k3/8/8/8/8/8/p7/1N2K3 b - -", encode_move(sq("a2"), sq("b1")), false, "promotion without a piece"},
        {"4k3/8/8/8/8/8/p7/1N2K3 b - -", encode_move(sq("a2"), sq("b1")) | King << 12, false, "promotion to a king"},
        {"4k3/8/8/8/8/8/p7/1N2K3 b - -", encode_move(sq("a2"), sq("a1")) | Pawn << 12, false, "promotion to a pawn"},
        {"4r2k/8/8/8/8/8/4N3/4K3 w - -", encode_move(sq("e2"), sq("c3")), false, "pinned knight"},
        {"3r3k/8/8/8/8/8/8/4K3 w - -", encode_move(sq("e1"), sq("d2")), false, "king into check"},
        // Castling.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", encode_move(sq("e1"), sq("h1")) | CastleFlag, true, "O-O"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", encode_move(sq("e1"), sq("a1")) | CastleFlag, true, "O-O-O"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq -", encode_move(sq("e1"), sq("h1")) | CastleFlag, false, "no right"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", encode_move(sq("e1"), sq("g1")) | CastleFlag, false, "not the rook square"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", encode_move(sq("e1"), sq("h1")), false, "rook square without flag"},
        {"r3k2r/8/8/8/8/8/5b2/R3K2R w KQkq -", encode_move(sq("e1"), sq("h1")) | CastleFlag, false, "in check"},
        {"r3k2r/8/8/8/8/8/8/R3K1bR w KQkq -", encode_move(sq("e1"), sq("h1")) | CastleFlag, false, "path occupied"},
        {"r3k2r/8/8/8/8/8/6p1/R3K2R w KQkq -", encode_move(sq("e1"), sq("h1")) | CastleFlag, false, "crossing an attacked square"},
        // b1 may be attacked: only the king's squares matter.
        {"r3k2r/8/8/8/8/n7/8/R3K2R w KQkq -", encode_move(sq("e1"), sq("a1")) | CastleFlag, true, "b1 attacked"},
        // Chess960: king c1, rook b1; an enemy rook on a1 would attack the
        // king once the rook has left for d1.
        {"4k3/8/8/8/8/8/8/rRK5 w B -", encode_move(sq("c1"), sq("b1")) | CastleFlag, false, "uncovered a1 rook"},
        {"4k3/8/8/8/8/8/8/qRK5 w B -", encode_move(sq("c1"), sq("b1")) | CastleFlag, false, "uncovered a1 queen"},
        {"4k3/8/8/8/8/8/8/nRK5 w B -", encode_move(sq("c1"), sq("b1")) | CastleFlag, true, "a1 knight is harmless"},
        {"k7/8/8/8/8/8/8/4RKR1 w G -", encode_move(sq("f1"), sq("g1")) | CastleFlag, true, "king and rook swap"},
        // En passant.
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 ", encode_move(sq("e5"), sq("d6")) | EnPassantFlag, true, "en passant"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 ", encode_move(sq("e5"), sq("d6")), false, "en passant without flag"},
        {"4k3/8/8/3p3P/8/8/8/4K3 w - d6 ", encode_move(sq("h5"), sq("d6")) | EnPassantFlag, false, "far pawn"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 ", encode_move(sq("e5"), sq("d6")) | EnPassantFlag | CastleFlag, false,
         "two flags"},
    };
    // clang-format on
    for (const Case &c : cases) {
        Position pos;
        // A FEN that fails to parse ends the test here, before validate_move would be asked about
        // a position that was not set up.
        ASSERT_TRUE(set_from_fen(pos, c.fen)) << c.what;
        // The answer is the move itself or MoveNone, so the comparison also catches a validator
        // that accepts a move but alters its flags.
        EXPECT_EQ(validate_move(pos, c.move), c.valid ? c.move : MoveNone) << c.what;
    }
}

// Positions from random games; the start positions include Chess960 ones
// and positions full of castling, en passant and promotions.
template <class Visitor>
void random_positions(int games, uint32_t seed, Visitor visit) {
    // Letters such as GEge name the files of the castling rooks, needed where king and rooks do
    // not start on their usual squares. In that row the rooks stand on e and g with the king on f
    // between them.
    const char *const starts[] = {
        StartFen,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 ",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -",
        "bqnbrkrn/pppppppp/8/8/8/8/PPPPPPPP/BQNBRKRN w GEge -",
        "rkrnbbqn/pppppppp/8/8/8/8/PPPPPPPP/RKRNBBQN w CAca -",
        "1r1k2r1/ppp1qppp/2np1n2/4p3/4P3/2NP1N2/PPP1QPPP/1R1K2R1 w GBgb -",
    };
    // One generator runs through all starts and games, so a given seed and move order replay the
    // same games on every run. Its raw output is used with a remainder because the standard fixes
    // that sequence, whereas the library's distributions may differ between implementations.
    std::mt19937 rng(seed);
    for (const char *fen : starts)
        for (int g = 0; g < games; g++) {
            Position pos;
            // A fatal assertion only returns from the function it stands in, and that function
            // must return void. A failure here ends random_positions, not the test that called it.
            ASSERT_TRUE(set_from_fen(pos, fen));
            for (int ply = 0; ply < 120; ply++) {
                MoveListEntry list[MaxMoves];
                int n = collect_legal_moves(pos, list);
                // No legal move means mate or stalemate, which ends the game. Draws are not looked
                // at, so play may run on past one up to 120 plies.
                if (n == 0) break;
                // The visitor sees the position before the next move is chosen. That move is then
                // taken from the same list, so a visitor must leave both position and list as they
                // are.
                visit(pos, list, n);
                std::vector<Move> rare;
                for (int i = 0; i < n; i++)
                    if (is_castle(list[i].move) || is_en_passant(list[i].move) ||
                        move_promotion(list[i].move))
                        rare.push_back(list[i].move);
                // When castling, en passant or promotion is possible, about half the choices are
                // made among those moves alone; otherwise they would seldom be played. With 2 such
                // moves among 40, one of them is picked in roughly 52 of 100 cases. The other half
                // draws from the full list, which still contains them.
                Move m = !rare.empty() && rng() % 2 ? rare[rng() % rare.size()]
                                                    : list[rng() % unsigned(n)].move;
                UndoState undo;
                make_move(pos, m, undo);
                // After a move that sets the clock to zero no earlier position can come back, so
                // the count that bounds the repetition look-back may start again.
                if (pos.halfmove_clock == 0) pos.game_ply = 0;
            }
        }
}

// Against brute force: a pseudo-legal move is legal exactly when the
// mover's king is safe afterwards, and a move checks exactly when the
// opponent is in check afterwards.
TEST_F(QueriesTest, LegalityAndChecksAgreeWithMakingTheMove) {
    // Counts the legal moves compared, so that the test cannot pass by having visited almost
    // nothing.
    int tested = 0;
    // Eight starts with four games each make 32 games of at most 120 plies. The legal list offered
    // by random_positions is ignored, because the point is to judge moves that may be illegal.
    random_positions(4, 1234, [&](const Position &pos, const MoveListEntry *, int) {
        MoveListEntry list[MaxMoves];
        int n = 0;
        // Evasions form the whole list when in check. Otherwise quiet moves are appended behind
        // the captures, which is why their count is added to n.
        if (in_check(pos)) {
            n = generate_check_evasions(pos, list);
        } else {
            n = generate_captures(pos, list);
            n += generate_quiet_moves(pos, list + n);
        }
        // Both sets depend only on the position before the move, so one computation serves all
        // moves in the list.
        Bitboard pinned = find_pinned(pos, pos.side_to_move);
        Bitboard candidates = find_discovery_candidates(pos, pos.side_to_move);
        for (int i = 0; i < n; i++) {
            Move m = list[i].move;
            // Each move is made on a fresh copy, since pos must stay unchanged for the next move
            // and for the game itself.
            Position after = pos;
            UndoState undo;
            make_move(after, m, undo, candidates);
            // The king square is read from the position after the move because the king itself may
            // have moved. By then side_to_move is the opponent, which makes it the attacking
            // colour.
            bool safe =
                !is_attacked_by(after, after.king_square[pos.side_to_move], after.side_to_move);
            ASSERT_EQ(legal_given_pins(pos, m, pinned), safe) << to_fen(pos) << " move " << m;
            // gives_check is compared for legal moves only; those that leave the own king attacked
            // have already served their purpose.
            if (!safe) continue;
            ASSERT_EQ(gives_check(pos, m, candidates), in_check(after))
                << to_fen(pos) << " move " << m;
            tested++;
        }
    });
    EXPECT_GT(tested, 20000);
}

// validate_move accepts exactly the legal moves: every origin, destination
// and flag combination is tried.
TEST_F(QueriesTest, ValidateMoveAcceptsExactlyTheLegalMoves) {
    int positions = 0;
    random_positions(1, 99, [&](const Position &pos, const MoveListEntry *list, int n) {
        // Positions in check are left out of this comparison and of the count below, so the result
        // covers only positions where the mover is not in check.
        if (in_check(pos)) return;
        positions++;
        std::vector<Move> legal;
        for (int i = 0; i < n; i++) legal.push_back(list[i].move);
        // Both lists are sorted because generation order and the order of the loops below differ.
        // Comparing them whole then reveals missing, surplus and duplicate moves alike.
        std::sort(legal.begin(), legal.end());
        std::vector<Move> accepted;
        // Nine flag values with 64 origins and 64 targets make 36,864 candidates per position.
        // King and Pawn are included as promotion pieces that must be refused. Flags are tried one
        // at a time, not in pairs.
        const int flags[] = {0,          Knight << 12, Bishop << 12,
                             Rook << 12, Queen << 12,  EnPassantFlag,
                             CastleFlag, King << 12,   Pawn << 12};
        for (Square from = 0; from < 64; from++)
            for (Square to = 0; to < 64; to++)
                for (int f : flags) {
                    Move m = encode_move(from, to) | f;
                    Move v = validate_move(pos, m);
                    ASSERT_TRUE(v == MoveNone || v == m);
                    if (v != MoveNone) accepted.push_back(m);
                }
        std::sort(accepted.begin(), accepted.end());
        ASSERT_EQ(accepted, legal) << to_fen(pos);
    });
    // One game from each of the eight starts gives at most 960 positions, and more than 300 of
    // them must have been compared.
    EXPECT_GT(positions, 300);
}

// A thread's copy of a position skips the key history before the last
// irreversible move: from there on, every further move finds the same
// repetitions in the copy as in the original.
TEST_F(QueriesTest, SearchCopyFindsTheSameRepetitions) {
    // The pawn on a2 is there to be captured: that capture is the irreversible move which
    // separates the history that matters from the history that does not.
    Position pos = position_from("r3k3/8/8/8/8/8/p7/R3K3 w - - 0 1");
    UndoState undo[16];
    int n = 0;
    // The kings step out and back, which already repeats the start position, before the rook takes
    // on a2. These older positions must have no influence on what follows.
    const char *before[][2] = {
        {"e1", "d1"}, {"e8", "d8"}, {"d1", "e1"}, {"d8", "e8"}, {"a1", "a2"}};
    for (const auto &m : before) make_move(pos, legal_move(pos, m[0], m[1]), undo[n++]);
    ASSERT_EQ(pos.halfmove_clock, 0);  // the rook took on a2
    // The rooks return to the position after the capture in four plies, and the fifth repeats the
    // first, so the answers change from not drawn to drawn within this line.
    const char *after[][2] = {{"a8", "a7"}, {"a2", "a1"}, {"a7", "a8"}, {"a1", "a2"},
                              {"a8", "a7"}, {"e1", "d1"}, {"a7", "a8"}, {"d1", "e1"}};
    for (const auto &m : after) {
        Position copy;
        // Filling the target with a nonzero pattern makes a field that copy_position fails to set
        // stand out, instead of happening to hold a plausible zero. The cast to void pointer keeps
        // compilers from warning about overwriting a class object as raw bytes.
        std::memset(static_cast<void *>(&copy), 0xAB, sizeof copy);
        // A new copy is taken before every move, so copying is tested at each distance from the
        // capture, while pos alone carries the full history through the whole line.
        copy_position(copy, pos);
        EXPECT_TRUE(is_consistent(copy));
        EXPECT_EQ(to_fen(copy), to_fen(pos));
        Move move = legal_move(pos, m[0], m[1]);
        UndoState u;
        make_move(copy, move, u);
        make_move(pos, move, undo[n++]);
        EXPECT_EQ(copy.key, pos.key) << m[0] << m[1];
        EXPECT_EQ(is_drawn(copy), is_drawn(pos)) << m[0] << m[1];
    }
    // Makes sure the line really ends in a repetition; otherwise the comparisons could all have
    // agreed on "not drawn".
    EXPECT_TRUE(is_drawn(pos));
}

}  // namespace
