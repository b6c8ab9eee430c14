/*
 * Checks how UCI text becomes moves, a root position and search limits. Helpers wrap a line in a
 * LineTokenizer and pass it to handle_position or parse_go, while two tests send whole lines
 * through handle_command. Results of "position" are read back from the shared RootPosition and
 * compared with a position built from the expected FEN; results of "go" come back in a
 * GoParameters. Because RootPosition outlives a test, the fixture resets it first, and table rows
 * that depend on a known start set it again themselves.
 */
#include "uci/commands.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "core/queries.h"
#include "support/fen.h"
#include "support/test_init.h"
#include "uci/uci.h"

namespace {

// Takes the first word off before calling handle_position, which expects the tokenizer to stand
// just behind "position". The outcome is left in RootPosition, so set up that position before the
// call if the old one matters.
void position_command(const std::string &line) {
    LineTokenizer tokens(line);
    EXPECT_EQ(tokens.next_token(), "position");
    handle_position(tokens);
}

// The arguments come without the word "go". pos matters only for "searchmoves", whose words are
// checked against the legal moves of that position.
GoParameters go_command(const std::string &arguments, const Position &pos) {
    LineTokenizer tokens(arguments);
    GoParameters go;
    parse_go(pos, tokens, go);
    return go;
}

std::vector<Move> search_moves(const GoParameters &go) {
    std::vector<Move> moves;
    // The list carries no length: the walk relies on a MoveNone behind the last move, even when
    // the list is full.
    for (const Move *m = go.search_moves; *m != MoveNone; m++) moves.push_back(*m);
    return moves;
}

// Same board, side, rights, en-passant square and keys.
void expect_same_position(const Position &a, const Position &b) {
    // The square's number goes into the message because a failed board comparison would otherwise
    // not tell which square differs.
    for (Square s = A1; s <= H8; s++) EXPECT_EQ(a.board[s], b.board[s]) << "square " << s;
    EXPECT_EQ(a.side_to_move, b.side_to_move);
    EXPECT_EQ(a.castling_rights, b.castling_rights);
    EXPECT_EQ(a.en_passant_square, b.en_passant_square);
    // The keys are compared as well as the board, so a key that drifted while moves were played
    // shows up against one built from the FEN. The halfmove clock and game_ply are left out, so
    // the counters at the end of an expected FEN are not tested here.
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.pawn_key, b.pawn_key);
    EXPECT_EQ(a.material_key, b.material_key);
}

class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        init_test_tables();
        // Tests that pass RootPosition to go_command without setting it depend on this reset: they
        // expect e2e4, d2d4 and g1f3 to be legal in it and e7e5 not to be.
        reset_root_position();
    }
};

}  // namespace

// move_from_uci only translates and does not ask whether the move is legal. Castling is encoded as
// the king moving to its rook's square: with the right to castle, both e1g1 and e1h1 give E1 to H1
// with CastleFlag. A token that is too short or names a square off the board gives MoveNone, while
// an unknown promotion letter is dropped, so a7a8k equals a7a8.
TEST_F(Commands, MoveTokensInCoordinateNotation) {
    const char *castles = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";
    const char *castles_black = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 0 1";
    const char *promotion = "1n6/P7/8/8/8/8/k6K/8 w - - 0 1";
    // Black pawns stand on both d5 and f5, but only f6 is the en-passant square. So e5f6 gets the
    // flag and e5d6 stays a plain move.
    const char *en_passant = "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3";
    // Only the queen-side rights exist here, so e1c1 becomes castling while e1g1 remains an
    // ordinary king move to G1.
    const char *no_rook = "r3k3/8/8/8/8/8/8/R3K3 w Qq - 0 1";
    // The kings stand on the d-file with rooks on b and g, so castling is written as the king's
    // square followed by the rook's: d1g1 and d1b1.
    const char *chess960 = "1r1k2r1/ppp1qppp/2np1n2/4p3/4P3/2NP1N2/PPP1QPPP/1R1K2R1 w GBgb - 0 1";
    struct Case {
        const char *fen;
        const char *token;
        Move move;
    } cases[] = {
        {StartFen, "e2e4", encode_move(E2, E4)},
        {StartFen, "g1f3", encode_move(G1, F3)},
        {StartFen, "e2e4q", encode_promotion(E2, E4, Queen)},  // a letter on any pawn move
        {StartFen, "e2", MoveNone},
        {StartFen, "", MoveNone},
        {StartFen, "e2e", MoveNone},
        {StartFen, "i2e4", MoveNone},
        {StartFen, "e0e4", MoveNone},
        {StartFen, "e2e9", MoveNone},
        {StartFen, "E2E4", MoveNone},
        {StartFen, "\xff\xfe\xfd\xfc", MoveNone},
        {promotion, "a7a8q", encode_promotion(A7, A8, Queen)},
        {promotion, "a7b8N", encode_promotion(A7, B8, Knight)},
        {promotion, "a7a8r", encode_promotion(A7, A8, Rook)},
        {promotion, "a7a8B", encode_promotion(A7, A8, Bishop)},
        {promotion, "a7a8k", encode_move(A7, A8)},
        {promotion, "a7a8", encode_move(A7, A8)},
        {castles, "e1g1", encode_move(E1, H1) | CastleFlag},
        {castles, "e1h1", encode_move(E1, H1) | CastleFlag},
        {castles, "e1c1", encode_move(E1, A1) | CastleFlag},
        {castles, "e1a1", encode_move(E1, A1) | CastleFlag},
        {castles, "e1f1", encode_move(E1, F1)},
        {castles_black, "e8g8", encode_move(E8, H8) | CastleFlag},
        {castles_black, "e8a8", encode_move(E8, A8) | CastleFlag},
        {castles, "e8g8", encode_move(E8, G8)},  // not the side to move's king
        {no_rook, "e1g1", encode_move(E1, G1)},
        {no_rook, "e1c1", encode_move(E1, A1) | CastleFlag},
        {chess960, "d1g1", encode_move(D1, G1) | CastleFlag},
        {chess960, "d1b1", encode_move(D1, B1) | CastleFlag},
        {en_passant, "e5f6", encode_move(E5, F6) | EnPassantFlag},
        {en_passant, "e5d6", encode_move(E5, D6)},
    };
    for (const Case &c : cases) {
        Position pos = position_from(c.fen);
        EXPECT_EQ(move_from_uci(pos, c.token), c.move) << c.fen << "  " << c.token;
    }
}

TEST_F(Commands, LegalMoveTokensOnly) {
    Position start = position_from(StartFen);
    EXPECT_EQ(legal_move_from_uci(start, "e2e4"), encode_move(E2, E4));
    // Each token fails for its own reason. For example, e1g1 is blocked by the bishop and knight,
    // e2e4q carries a promotion letter short of the last rank, and e7e5 moves a piece of the side
    // not to move.
    for (const char *token : {"e2e5", "e2e4q", "e1g1", "a1a3", "e7e5", "h8h8", "zzzz"})
        EXPECT_EQ(legal_move_from_uci(start, token), MoveNone) << token;
    Position promotion = position_from("1n6/P7/8/8/8/8/k6K/8 w - - 0 1");
    // Without a letter the token translates to a plain A7 to A8 move. The legal moves there are
    // promotions, so nothing matches and no queen is assumed.
    EXPECT_EQ(legal_move_from_uci(promotion, "a7a8"), MoveNone);
    EXPECT_EQ(legal_move_from_uci(promotion, "a7b8q"), encode_promotion(A7, B8, Queen));
}

// The en-passant square is part of the comparison. After e2e4 the expected FEN has none, since no
// black pawn could take on e3; after e4e5 d7d5 it has to be there, or e5d6 would not be found
// legal and the list would end early.
TEST_F(Commands, PositionPlaysMovesFromStartOrFen) {
    struct Case {
        const char *command;
        const char *fen;
    } cases[] = {
        {"position startpos", StartFen},
        {"position startpos moves", StartFen},
        {"position startpos moves e2e4 e7e5",
         "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2"},
        {"position   startpos  moves\te2e4   e7e5  ",
         "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2"},
        {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1",
         "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4"},
        {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1h1",
         "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4"},
        {"position startpos moves e2e4 a7a6 e4e5 d7d5 e5d6",
         "rnbqkbnr/1pp1pppp/p2P4/8/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 3"},
        {"position fen 1n6/P7/8/8/8/8/k6K/8 w - - 0 1 moves a7b8n",
         "1N6/8/8/8/8/8/k6K/8 b - - 0 1"},
        {"position fen 8/8/8/8/8/8/k6K/8 w - -", "8/8/8/8/8/8/k6K/8 w - - 0 1"},
        // The move list ends at the first token that is no legal move.
        {"position startpos moves e2e4 e2e4 e7e5",
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
        {"position startpos moves e2e4 junk e7e5",
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
        {"position startpos moves e2e4 e7e5 e1g1 d2d4",
         "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2"},
        {"position startpos moves e7e5", StartFen},
        {"position startpos moves e2", StartFen},
        // No "moves" right after the position: nothing is played.
        {"position startpos e2e4 e7e5", StartFen},
        {"position startpos foo moves e2e4", StartFen},
    };
    for (const Case &c : cases) {
        // Two bare kings match no expected row, so a command that wrongly left the position
        // untouched cannot pass by luck.
        set_from_fen(RootPosition, "8/8/8/3k4/8/3K4/8/8 w - - 0 1");
        position_command(c.command);
        expect_same_position(RootPosition, position_from(c.fen));
        EXPECT_TRUE(is_consistent(RootPosition)) << c.command;
    }
}

// With no new position given, "moves" is played on the old one, even behind an unknown word such
// as "foo". After the word "fen" it is different: an empty or rejected FEN also discards the moves
// that follow.
TEST_F(Commands, PositionWithoutANewPositionKeepsTheOldOne) {
    const char *previous = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
    struct Case {
        const char *command;
        const char *fen;
    } cases[] = {
        {"position", previous},
        {"position   ", previous},
        {"position foo", previous},
        {"position foo moves e2e4", "4k3/8/8/8/4P3/8/8/4K3 b - - 0 1"},
        {"position moves e2e4", "4k3/8/8/8/4P3/8/8/4K3 b - - 0 1"},
        {"position fen", previous},
        {"position fen moves e2e4", previous},
        // A rejected FEN keeps the old position and plays nothing on it.
        {"position fen rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves e2e4",
         previous},
        {"position fen 8/8/8/8/8/8/8/8 w - - moves e2e4", previous},
        {"position fen hello world moves e2e4", previous},
    };
    for (const Case &c : cases) {
        // Set again for each row, because the rows that play e2e4 change RootPosition. The pawn on
        // e2 makes e2e4 legal in the old position, so a move played by mistake would be visible.
        set_from_fen(RootPosition, previous);
        position_command(c.command);
        expect_same_position(RootPosition, position_from(c.fen));
    }
}

// A rejected FEN marks the position until a valid one arrives; an illegal
// move token is no rejection (the moves before it stand), and neither
// "position" without a position nor moves after it lift the mark.
TEST_F(Commands, RejectedFenMarksThePositionUntilAValidOne) {
    // The steps form one chain and their order matters, since the mark carries over from row to
    // row. In the fourth step e2e4 would be legal in the held position, yet the board must stay as
    // it was: while marked, no moves are played.
    const char *previous = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
    struct Step {
        const char *command;
        bool rejected;
    } steps[] = {
        {"position fen 4k3/8/8/8/8/8/PPPPPPPP/QQ2K3 w - - 0 1", true},
        {"position", true},
        {"position foo moves e2e4", true},
        {"position moves e2e4", true},
        {"position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", false},
        {"position fen 4k3/8/8/8/8/8/4K3 w - - moves e2e4", true},
        {"position startpos", false},
        {"position fen", true},
        {"position startpos moves e2e4 e7e5 zz99", false},
        {"position fen hello world moves e2e4", true},
        {"ucinewgame", false},
    };
    set_from_fen(RootPosition, previous);
    Position held = RootPosition;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.command);
        // Output of the command is swallowed to keep the test log readable. GoogleTest allows one
        // capture of standard output at a time, so it has to be ended in every round before the
        // next begins.
        testing::internal::CaptureStdout();
        SilentHost host;
        handle_command(step.command, host);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(root_position_rejected(), step.rejected);
        // While marked, the position held is the last one accepted.
        if (step.rejected) expect_same_position(RootPosition, held);
        // Taken after the checks, so that the next step is compared with the state this one left.
        // After a rejected step this changes nothing in the compared fields.
        held = RootPosition;
    }
}

// Pawn moves and captures restart the count. In the second line e2e4 sets it back to 0, then b8c6
// and f3g1 bring it to 2; in the third, e4d5 restarts it and g8f6 makes it 1.
TEST_F(Commands, GamePlyCountsOnlyMovesSinceTheLastIrreversibleOne) {
    position_command("position startpos moves g1f3 g8f6 b1c3");
    EXPECT_EQ(RootPosition.game_ply, 3);
    position_command("position startpos moves g1f3 g8f6 e2e4 b8c6 f3g1");
    EXPECT_EQ(RootPosition.game_ply, 2);
    position_command("position startpos moves e2e4 d7d5 e4d5 g8f6");
    EXPECT_EQ(RootPosition.game_ply, 1);
}

TEST_F(Commands, LongRunsOfReversibleMovesKeepRepetitionsVisible) {
    std::string command = "position startpos moves e2e4 e7e5";
    const char *shuffle[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    // Four plies bring both knights home. 301 is 75 full rounds plus one move, so the run ends
    // just after g1f3 with Black to move.
    for (int i = 0; i < 301; i++) command += std::string(" ") + shuffle[i % 4];
    position_command(command);

    // All 301 knight moves were played: White's knight stands on f3.
    EXPECT_EQ(RootPosition.board[F3], WhiteKnight);
    EXPECT_EQ(RootPosition.side_to_move, Black);
    EXPECT_EQ(RootPosition.halfmove_clock, 301);
    // The clock runs on to 301, but the stored history must stay bounded: older keys have to be
    // dropped while the recent ones needed to find repetitions are kept.
    EXPECT_LE(RootPosition.game_ply, 100);
    EXPECT_TRUE(is_consistent(RootPosition));
    // The same position stood here four plies ago, and the draw test sees
    // it even with the fifty-move rule out of the way.
    EXPECT_EQ(RootPosition.key_history[RootPosition.game_ply - 4], RootPosition.key);
    // The fifty-move rule needs 100 plies, so at 99 only the repetition can make this a draw.
    RootPosition.halfmove_clock = 99;
    EXPECT_TRUE(is_drawn(RootPosition));

    position_command("position startpos moves g1f3 g8f6 f3g1 f6g8 g1f3");
    // The position after the first g1f3 returns after the fifth ply. This second occurrence is
    // already enough for is_drawn, which does not wait for a third.
    EXPECT_TRUE(is_drawn(RootPosition));
    // With e7e6 in place of f6g8 the pawn has moved for good, so no earlier position can come
    // back.
    position_command("position startpos moves g1f3 g8f6 f3g1 e7e6 g1f3");
    EXPECT_FALSE(is_drawn(RootPosition));
}

TEST_F(Commands, GoWithoutArgumentsIsAllZero) {
    GoParameters go = go_command("", RootPosition);
    EXPECT_FALSE(go.infinite);
    EXPECT_FALSE(go.ponder);
    // An OR of integers is 0 only if each of them is 0, so positive and negative values cannot
    // cancel out as they could in a sum.
    EXPECT_EQ(go.time[White] | go.time[Black] | go.inc[White] | go.inc[Black], 0);
    EXPECT_EQ(go.moves_to_go | go.depth | go.nodes | go.move_time | go.mate, 0);
    EXPECT_EQ(go.search_moves[0], MoveNone);
}

TEST_F(Commands, GoReadsEveryKeyword) {
    // "ponder" stands alone and takes no number, so the "mate 4" behind it must still be read. The
    // values all differ, which exposes a number stored in the wrong field or for the wrong colour.
    GoParameters go = go_command(
        "wtime 60000 btime 30000 winc 1000 binc 500 movestogo 40 depth 12 nodes 777 ponder mate 4",
        RootPosition);
    EXPECT_EQ(go.mate, 4);
    EXPECT_EQ(go.time[White], 60000);
    EXPECT_EQ(go.time[Black], 30000);
    EXPECT_EQ(go.inc[White], 1000);
    EXPECT_EQ(go.inc[Black], 500);
    EXPECT_EQ(go.moves_to_go, 40);
    EXPECT_EQ(go.depth, 12);
    EXPECT_EQ(go.nodes, 777);
    EXPECT_TRUE(go.ponder);
    EXPECT_FALSE(go.infinite);
    EXPECT_EQ(go.move_time, 0);
}

// A number is read from its leading digits and held within the int range: 9abc gives 9, and a word
// without digits gives 0. The word after a keyword is used up in any case, so "depth depth 3"
// leaves a stray 3, which is skipped. When a keyword is repeated, the last one counts.
TEST_F(Commands, GoNumbers) {
    struct Case {
        const char *arguments;
        int depth;
        // A nonzero movetime, even -1, also switches infinite on, and a later "movetime 0"
        // switches it off again. Code that reads infinite therefore has to look at move_time too.
        bool infinite;
        int move_time;
    } cases[] = {
        {"depth", 0, false, 0},
        {"depth 5 depth 7", 7, false, 0},
        {"depth x", 0, false, 0},
        {"depth -3", -3, false, 0},
        {"depth 9abc", 9, false, 0},
        {"depth 99999999999", INT_MAX, false, 0},
        {"depth -99999999999", INT_MIN, false, 0},
        {"foo 12 depth 4 bar", 4, false, 0},
        {"depth depth 3", 0, false, 0},  // "depth" read as the number
        {"movetime 5000", 0, true, 5000},
        {"movetime -1", 0, true, -1},
        {"movetime 0", 0, false, 0},
        {"movetime", 0, false, 0},
        {"infinite", 0, true, 0},
        {"movetime 5000 movetime 0", 0, false, 0},
    };
    for (const Case &c : cases) {
        GoParameters go = go_command(c.arguments, RootPosition);
        EXPECT_EQ(go.depth, c.depth) << c.arguments;
        EXPECT_EQ(go.infinite, c.infinite) << c.arguments;
        EXPECT_EQ(go.move_time, c.move_time) << c.arguments;
    }
}

TEST_F(Commands, GoMateNumbers) {
    // Read as every number of "go": the next word, whatever it is.
    struct Case {
        const char *arguments;
        int mate;
        // Shows whether "mate" takes exactly one word: in "mate 2 depth 3" the depth is still
        // read, but in "mate depth 3" the keyword is gone and depth stays 0.
        int depth;
    } cases[] = {
        {"mate 3", 3, 0},
        {"mate", 0, 0},
        {"mate x", 0, 0},
        {"mate -2", -2, 0},
        {"mate 0", 0, 0},
        {"mate 2 depth 3", 2, 3},
        {"depth 3 mate 2", 2, 3},
        {"mate depth 3", 0, 0},  // "depth" read as the number
        {"mate 99999999999", INT_MAX, 0},
        {"infinite mate 5", 5, 0},
    };
    for (const Case &c : cases) {
        GoParameters go = go_command(c.arguments, RootPosition);
        EXPECT_EQ(go.mate, c.mate) << c.arguments;
        EXPECT_EQ(go.depth, c.depth) << c.arguments;
    }
}

// "searchmoves" takes all words up to the end of the line and drops those that are no legal move,
// where the list of "position" stops at the first one. Limits must therefore come before it: in
// "depth 5 searchmoves e2e4 d2d4 depth 9" the depth stays 5.
TEST_F(Commands, SearchMovesKeepOnlyLegalMoves) {
    const Move e4 = encode_move(E2, E4), d4 = encode_move(D2, D4);
    struct Case {
        const char *arguments;
        std::vector<Move> moves;
        int depth;
    } cases[] = {
        {"searchmoves e2e4 d2d4", {e4, d4}, 0},
        {"searchmoves", {}, 0},
        {"depth 5 searchmoves e2e4 d2d4 depth 9", {e4, d4}, 5},
        {"searchmoves e2e5 e2e4 xx e7e5 e2 a1a1q d2d4", {e4, d4}, 0},
        {"searchmoves junk", {}, 0},
        {"searchmoves e2e4 searchmoves d2d4", {e4, d4}, 0},
    };
    for (const Case &c : cases) {
        GoParameters go = go_command(c.arguments, RootPosition);
        EXPECT_EQ(search_moves(go), c.moves) << c.arguments;
        EXPECT_EQ(go.depth, c.depth) << c.arguments;
    }
}

TEST_F(Commands, SearchMovesListNeverOverflows) {
    std::string arguments = "searchmoves";
    // Both moves remain legal throughout, since the words are only checked and not played.
    // Duplicates are kept, so two moves are enough to fill the list.
    for (int i = 0; i < 600; i++) arguments += i % 2 ? " e2e4" : " g1f3";
    GoParameters go = go_command(arguments, RootPosition);
    EXPECT_EQ(search_moves(go).size(), size_t(MaxSearchMoves));
    // The array needs one entry beyond MaxSearchMoves for the closing MoveNone, or a reader of a
    // full list would run past its end.
    EXPECT_EQ(go.search_moves[MaxSearchMoves], MoveNone);
}

TEST_F(Commands, SearchMovesAreReadInTheGivenPosition) {
    // The white king blocks e1 and f1 is empty, so neither pawn move is legal and only the king
    // move remains.
    Position pos = position_from("4k3/8/8/8/8/8/4p3/4K3 b - - 0 1");
    GoParameters go = go_command("searchmoves e2e1q e2f1n e8d8", pos);
    EXPECT_EQ(search_moves(go), (std::vector<Move>{encode_move(E8, D8)}));
    Position promote = position_from("4k3/8/8/8/8/8/3p4/7K b - - 0 1");
    // The bare d2d1 is dropped for want of a promotion letter, while the two promotions stay in
    // the order given.
    go = go_command("searchmoves d2d1q d2d1 d2d1n", promote);
    EXPECT_EQ(search_moves(go), (std::vector<Move>{encode_promotion(D2, D1, Queen),
                                                   encode_promotion(D2, D1, Knight)}));
}

// Quitting is the caller's business: the handler only says so, and the
// commands before it leave the loop running.
TEST_F(Commands, OnlyQuitEndsTheCommandLoop) {
    const struct {
        const char *line;
        bool go_on;
    } cases[] = {
        {"quit", false}, {"  quit", false},  {"quit now", false},         {"isready", true},
        {"", true},      {"quitting", true}, {"position startpos", true}, {"key", true},
    };
    // The first word must match as a whole, so "quit now" ends the loop and "quitting" does not.
    // Input read during a search is looser: there the leading letters "quit" are enough.
    for (const auto &c : cases) EXPECT_EQ(handle_command(c.line), c.go_on) << c.line;
}
