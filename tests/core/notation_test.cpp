/*
 * Checks the text form of squares and moves: square names are converted both ways, while moves are
 * only written, from a table that pairs each encoded move with a castling mode and its expected
 * UCI string.
 */
#include "core/notation.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fen.h"
#include "support/test_init.h"

namespace {

// Restores the global notation switch whatever a test does with it.
struct Chess960Guard {
    // Captured on construction, so the guard must be declared before the test first assigns the
    // switch.
    bool saved = Chess960Mode;
    ~Chess960Guard() { Chess960Mode = saved; }
};

// The target is the rook's square, not the king's landing square: castle(E1, H1) prints as e1g1 in
// standard mode and e1h1 in Chess960.
constexpr Move castle(Square king, Square rook) { return encode_move(king, rook) | CastleFlag; }

TEST(SquareNames, RoundTrip) {
    EXPECT_EQ(square_name(A1), "a1");
    EXPECT_EQ(square_name(H8), "h8");
    EXPECT_EQ(square_name(E4), "e4");
    for (Square s = A1; s <= H8; ++s) EXPECT_EQ(parse_square(square_name(s)), s);
    EXPECT_EQ(parse_square("e4q"), E4);  // only the first two characters count
    // Too short, file or rank out of range, upper case, and rank before file.
    for (const char *bad : {"", "e", "i1", "a0", "a9", "E4", "4e"})
        EXPECT_EQ(parse_square(bad), NoSquare) << bad;
}

struct UciCase {
    Move move;
    bool chess960;
    const char *text;
};

TEST(UciNotation, Moves) {
    Chess960Guard guard;
    const UciCase cases[] = {
        {MoveNone, false, "(none)"},
        {MoveNull, false, "0000"},
        {encode_move(E2, E4), false, "e2e4"},
        {castle(E1, H1), false, "e1g1"},
        {castle(E1, A1), false, "e1c1"},
        {castle(E8, H8), false, "e8g8"},
        {castle(E8, A8), false, "e8c8"},
        {castle(E1, H1), true, "e1h1"},
        {castle(E8, A8), true, "e8a8"},
        // A king that did not start on e castles king-to-rook either way.
        {castle(F1, H1), false, "f1h1"},
        {castle(B8, A8), false, "b8a8"},
        {encode_promotion(B7, B8, Knight), false, "b7b8n"},
        {encode_promotion(A2, B1, Queen), false, "a2b1q"},
        {encode_promotion(G7, H8, Rook), true, "g7h8r"},
        {encode_promotion(C7, C8, Bishop), false, "c7c8b"},
        {encode_move(D5, E6) | EnPassantFlag, false, "d5e6"},
    };
    for (const UciCase &c : cases) {
        // move_to_uci takes no mode argument, so the global must be set before each call.
        Chess960Mode = c.chess960;
        EXPECT_EQ(move_to_uci(c.move), c.text);
    }
}

}  // namespace
