// Game ends by the rules, the FEN reader and the bestmove matcher, on
// small positions.
#include "tools/match/rules.h"

#include <gtest/gtest.h>

#include "core/notation.h"

namespace {

GameBoard board_of(const std::string &fen) {
    init_rules_tables();
    GameBoard board;
    EXPECT_TRUE(board_from_fen(board, fen)) << fen;
    return board;
}

void play(GameBoard &board, const std::string &word) {
    Move m = find_legal_move(board.pos, word);
    ASSERT_NE(m, MoveNone) << word << " in " << board_fen(board);
    play_move(board, m);
}

TEST(MatchRules, EndOfGameInAPosition) {
    const struct {
        const char *fen;
        RulesEnd end;
    } cases[] = {
        {StartFen, RulesEnd::None},
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", RulesEnd::Checkmate},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", RulesEnd::Stalemate},
        // Fifty moves without a capture or pawn move, but a mate comes first.
        {"8/8/4k3/8/8/3K4/R7/8 w - - 100 80", RulesEnd::FiftyMoves},
        {"8/8/4k3/8/8/3K4/R7/8 w - - 99 80", RulesEnd::None},
        {"3R2k1/5ppp/8/8/8/8/8/6K1 b - - 100 70", RulesEnd::Checkmate},
        // Material that can never mate.
        {"8/8/4k3/8/8/3K4/8/8 w - - 0 1", RulesEnd::DeadPosition},
        {"8/8/4k3/8/8/3K4/8/1N6 b - - 0 1", RulesEnd::DeadPosition},
        {"8/8/4k3/8/8/3K4/8/2B5 w - - 0 1", RulesEnd::DeadPosition},
        {"5b2/8/4k3/8/8/3K4/8/2B5 w - - 0 1", RulesEnd::DeadPosition},  // both on dark squares
        {"8/8/4k3/8/8/3KB3/8/2B5 w - - 0 1", RulesEnd::DeadPosition},   // a pair on dark squares
        {"2b5/8/4k3/8/8/3K4/8/2B5 w - - 0 1", RulesEnd::None},          // opposite colours
        {"8/8/4k3/8/8/3K4/8/1NN5 w - - 0 1", RulesEnd::None},
        {"8/8/4k3/8/8/3K4/8/1NB5 w - - 0 1", RulesEnd::None},
        {"8/8/4k3/8/8/3K4/7P/8 w - - 0 1", RulesEnd::None},
        {"8/8/4k3/8/8/3K4/8/7r w - - 0 1", RulesEnd::None},
    };
    for (const auto &c : cases) EXPECT_EQ(rules_end(board_of(c.fen)), c.end) << c.fen;
}

TEST(MatchRules, ThirdOccurrenceDrawsNotTheSecond) {
    GameBoard board = board_of(StartFen);
    const char *shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int round = 0; round < 2; round++)
        for (const char *word : shuffle) {
            EXPECT_EQ(rules_end(board), RulesEnd::None) << round << " " << word;
            play(board, word);
        }
    EXPECT_EQ(rules_end(board), RulesEnd::Repetition);
}

TEST(MatchRules, AnEnPassantChanceMakesAPositionDifferent) {
    // After d2d4 Black could take en passant; the same placement later,
    // without that chance, is another position.
    GameBoard board = board_of("4k1n1/8/8/8/4p3/8/3P4/4K1N1 w - - 0 1");
    play(board, "d2d4");
    const char *shuffle[] = {"g8f6", "g1f3", "f6g8", "f3g1"};
    for (int round = 0; round < 2; round++)
        for (const char *word : shuffle) play(board, word);
    EXPECT_EQ(rules_end(board), RulesEnd::None);
    play(board, "g8f6");
    EXPECT_EQ(rules_end(board), RulesEnd::Repetition);
}

TEST(MatchRules, FiftyMoveCountGoesOnThroughCastling) {
    GameBoard board = board_of("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 99 60");
    play(board, "e1g1");
    EXPECT_EQ(board.pos.halfmove_clock, 100);
    EXPECT_EQ(rules_end(board), RulesEnd::FiftyMoves);

    board = board_of("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 99 60");
    play(board, "a1a8");  // a capture starts the count again
    EXPECT_EQ(board.pos.halfmove_clock, 0);
    EXPECT_EQ(rules_end(board), RulesEnd::None);
}

TEST(MatchRules, FenCountersAreKept) {
    GameBoard board = board_of("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 7 42");
    EXPECT_EQ(board_fen(board), "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 7 42");
    play(board, "e8d8");
    EXPECT_EQ(board_fen(board), "r2k3r/8/8/8/8/8/8/R3K2R w KQ - 8 43");
    EXPECT_EQ(board_fen(board_of("8/8/4k3/8/8/3K4/8/8 w - -")), "8/8/4k3/8/8/3K4/8/8 w - - 0 1");
    // An en-passant square in the last field is still read.
    EXPECT_EQ(board_fen(board_of("4k3/8/8/3pP3/8/8/8/4K3 w - d6")),
              "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
}

TEST(MatchRules, BadFensAreRefusedAndChangeNothing) {
    init_rules_tables();
    const char *bad[] = {
        "",
        "garbage",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq",  // three fields
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - x 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 extra",
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "8/8/8/8/8/8/8/8 w - - 0 1",        // no kings
        "8/8/4k3/8/8/3K4/8/4K3 w - - 0 1",  // two white kings
        "P7/8/4k3/8/8/3K4/8/8 w - - 0 1",   // a pawn on the last rank
        "4k2R/8/8/8/8/8/8/4K3 w - - 0 1",   // the side not to move is in check
    };
    for (const char *fen : bad) {
        GameBoard board = board_of("4k3/8/8/8/8/8/8/4K3 w - - 3 9");
        EXPECT_FALSE(board_from_fen(board, fen)) << fen;
        EXPECT_EQ(board_fen(board), "4k3/8/8/8/8/8/8/4K3 w - - 3 9") << fen;
    }
}

TEST(MatchRules, BestmoveWordsAgainstTheLegalMoves) {
    const struct {
        const char *fen;
        const char *word;
        const char *found;  // move_to_uci of the move found, or nullptr for none
    } cases[] = {
        {StartFen, "e2e4", "e2e4"},
        {StartFen, "e2e5", nullptr},
        {StartFen, "e7e5", nullptr},
        {StartFen, "E2E4", nullptr},
        {StartFen, "e2e4q", nullptr},
        {StartFen, "e2", nullptr},
        {StartFen, "", nullptr},
        {StartFen, "0000", nullptr},
        {StartFen, "(none)", nullptr},
        // Castling either as the king's step or as the king taking its rook.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "e1g1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1h1", "e1g1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", "e1c1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1a1", "e1c1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8h8", "e8g8"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", "e1g1", nullptr},  // no right
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", "e1h1", nullptr},
        {"r3k2r/8/8/8/8/8/8/R2QK2R w KQkq - 0 1", "e1c1", nullptr},  // blocked
        // Promotions need their piece letter, in lower case.
        {"8/P6k/8/8/8/8/8/K7 w - - 0 1", "a7a8q", "a7a8q"},
        {"8/P6k/8/8/8/8/8/K7 w - - 0 1", "a7a8n", "a7a8n"},
        {"8/P6k/8/8/8/8/8/K7 w - - 0 1", "a7a8", nullptr},
        {"8/P6k/8/8/8/8/8/K7 w - - 0 1", "a7a8k", nullptr},
        {"8/P6k/8/8/8/8/8/K7 w - - 0 1", "a7a8Q", nullptr},
        // En passant, and a move that would leave the king in check.
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "e5d6"},
        {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", "e1e2", "e1e2"},
        {"4k3/8/8/8/8/4r3/3P4/4K3 w - - 0 1", "e1e2", nullptr},
    };
    for (const auto &c : cases) {
        GameBoard board = board_of(c.fen);
        Move m = find_legal_move(board.pos, c.word);
        if (c.found)
            EXPECT_EQ(move_to_uci(m), c.found) << c.fen << " " << c.word;
        else
            EXPECT_EQ(m, MoveNone) << c.fen << " " << c.word;
    }
}

}  // namespace
