// PGN text of short games.
#include "tools/match/pgn.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Builds games from coordinate moves and checks the text that pgn_text makes of them. game_from
// reads the FEN into game.start and plays the moves on a copy, because a word can be matched only
// against the legal moves of the position it is played in, while game.start has to stay at the
// beginning. The checks in it are EXPECT, as the fatal ASSERT forms cannot be used in a function
// that returns a value.
PgnGame game_from(const std::string &fen, std::initializer_list<const char *> words) {
    init_rules_tables();
    PgnGame game;
    EXPECT_TRUE(board_from_fen(game.start, fen));
    GameBoard board = game.start;
    for (const char *word : words) {
        Move m = find_legal_move(board.pos, word);
        EXPECT_NE(m, MoveNone) << word;
        game.moves.push_back(m);
        play_move(board, m);
    }
    return game;
}

TEST(MatchPgn, ShortGameWithEveryTag) {
    PgnGame game = game_from(StartFen, {"f2f3", "e7e5", "g2g4", "d8h4"});
    game.event = "Test";
    game.site = "?";
    game.date = "2024.05.01";
    game.round = "7";
    game.white = "new";
    // Quotes inside a tag value must come out with a backslash, or they would end the value early.
    game.black = "old \"v2\"";
    game.result = "0-1";
    game.time_control = "10+0.1";
    game.termination = "normal";
    game.comment = "Black mates";
    // The moves are written in short notation, so d8h4 becomes Qh4#, and PlyCount counts
    // half-moves. SetUp and FEN appear even for the normal start position.
    EXPECT_EQ(pgn_text(game),
              "[Event \"Test\"]\n"
              "[Site \"?\"]\n"
              "[Date \"2024.05.01\"]\n"
              "[Round \"7\"]\n"
              "[White \"new\"]\n"
              "[Black \"old \\\"v2\\\"\"]\n"
              "[Result \"0-1\"]\n"
              "[SetUp \"1\"]\n"
              "[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\"]\n"
              "[TimeControl \"10+0.1\"]\n"
              "[Termination \"normal\"]\n"
              "[PlyCount \"4\"]\n"
              "\n"
              "1. f3 e5 2. g4 Qh4# {Black mates} 0-1\n"
              "\n");
}

TEST(MatchPgn, BlackToMoveCastlingAndPromotion) {
    // Black moves first at move 30, so the text opens with "30..." and White's reply starts 31.
    // The promotion carries no check sign because the castled rook on d8 shields the king on c8.
    PgnGame game =
        game_from("r3k3/6P1/8/8/8/8/8/4K2R b Kq - 3 30", {"e8c8", "g7g8q", "c8b7", "e1g1"});
    game.result = "*";
    const std::string text = pgn_text(game);
    EXPECT_NE(text.find("[FEN \"r3k3/6P1/8/8/8/8/8/4K2R b Kq - 3 30\"]"), std::string::npos);
    EXPECT_NE(text.find("\n30... O-O-O 31. g8=Q Kb7 32. O-O *\n"), std::string::npos) << text;
}

TEST(MatchPgn, LongGamesWrapBeforeEightyColumns) {
    // These four half-moves lead back to the same placement, so they can be repeated for as long
    // as needed: 30 rounds give 120 half-moves.
    std::initializer_list<const char *> shuffle = {"g1f3", "g8f6", "f3g1", "f6g8"};
    PgnGame game = game_from(StartFen, {});
    GameBoard board = game.start;
    for (int round = 0; round < 30; round++)
        for (const char *word : shuffle) {
            Move m = find_legal_move(board.pos, word);
            game.moves.push_back(m);
            play_move(board, m);
        }
    game.result = "1/2-1/2";
    std::istringstream lines(pgn_text(game));
    int movetext_lines = 0;
    bool in_moves = false;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 79u) << line;
        // The first empty line ends the tags. The flag is set after this test, so that line is not
        // counted as movetext.
        if (in_moves && !line.empty()) {
            movetext_lines++;
            EXPECT_NE(line.back(), '.') << "a move number left without its move: " << line;
        }
        if (line.empty()) in_moves = true;
    }
    // Sixty full moves take about 710 characters, which needs at least nine lines of 79, so more
    // than five shows that the text was really wrapped.
    EXPECT_GT(movetext_lines, 5);
}

}  // namespace
