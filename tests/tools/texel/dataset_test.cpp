// Reading games and picking the positions the evaluation is fitted to.
#include "tools/texel/dataset.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/position.h"
#include "support/test_init.h"

namespace {

std::vector<PgnGame> games_of(const std::string &text) {
    std::istringstream in(text);
    return read_pgn_games(in);
}

TEST(TexelPgn, ReadsMovesPastCommentsVariationsAndNumbers) {
    const std::string pgn =
        "[Event \"x\"]\n"
        "[Result \"1-0\"]\n"
        "\n"
        "1.e4 e5 2. Nf3 {a comment\n"
        "over two lines} Nc6 (2... d6 3. d4 (3. Bc4) exd4) 3. Bb5 $1 a6 ; rest of line\n"
        "4. O-O 1-0\n"
        "\n"
        "[Event \"y\"]\n"
        "[SetUp \"1\"]\n"
        "[FEN \"4k3/P7/8/8/8/8/8/4K3 w - - 0 1\"]\n"
        "[Result \"1/2-1/2\"]\n"
        "\n"
        "1. a8=Q+ Kd7 1/2-1/2\n"
        "[Event \"z\"]\n"
        "[Result \"*\"]\n"
        "\n"
        "1. d4 *\n";
    std::vector<PgnGame> games = games_of(pgn);
    ASSERT_EQ(games.size(), 3u);
    EXPECT_EQ(games[0].result, 1.0);
    EXPECT_EQ(games[0].moves,
              (std::vector<std::string>{"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "O-O"}));
    EXPECT_EQ(games[0].fen, StartFen);
    EXPECT_EQ(games[1].result, 0.5);
    EXPECT_EQ(games[1].fen, "4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(games[1].moves, (std::vector<std::string>{"a8=Q+", "Kd7"}));
    EXPECT_LT(games[2].result, 0);
}

PgnGame game(const std::string &fen, std::vector<std::string> moves, double result = 1.0) {
    PgnGame g;
    g.fen = fen;
    g.moves = std::move(moves);
    g.result = result;
    return g;
}

TEST(TexelPick, KeepsOnlyQuietPositions) {
    init_test_tables();
    PickRules rules;
    rules.skip_plies = 0;
    struct Case {
        const char *what;
        const char *fen;
        std::vector<std::string> moves;
        int picked;
        int error_ply;
    };
    const Case cases[] = {
        {"a quiet move from a quiet position", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", {"Kd2"}, 1, -1},
        {"in check", "4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", {"Kxe2"}, 0, -1},
        // An even exchange: only the move itself is noisy.
        {"the move played captures", "4k3/8/8/8/2p5/3p4/4P3/4K3 w - - 0 1", {"exd3"}, 0, -1},
        {"a capture wins material", "4k3/8/8/8/8/3b4/4P3/4K3 w - - 0 1", {"Kf1"}, 0, -1},
        {"a promotion", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", {"a8=Q+"}, 0, -1},
        {"reached by a capture",
         "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1",
         {"exd5", "Kd7", "Kd2"},
         1,
         -1},
        {"castling is quiet", "4k3/8/8/8/8/8/8/4K2R w K - 0 1", {"O-O", "Kd7"}, 2, -1},
        {"an unreadable move stops the game",
         "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
         {"Kd2", "Qh5", "Kd7"},
         1,
         1},
    };
    for (const Case &c : cases) {
        int error_ply = 0;
        std::vector<LabelledPosition> picked =
            pick_quiet_positions(game(c.fen, c.moves), rules, error_ply);
        EXPECT_EQ(int(picked.size()), c.picked) << c.what;
        EXPECT_EQ(error_ply, c.error_ply) << c.what;
    }
    // After "exd5 Kd7" only the position before Kd2 is quiet: the one
    // before Kd7 was reached by a capture.
    int error_ply = 0;
    std::vector<LabelledPosition> p = pick_quiet_positions(
        game("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", {"exd5", "Kd7", "Kd2"}), rules, error_ply);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].fen.substr(0, p[0].fen.find(' ')), "8/3k4/8/3P4/8/8/8/4K3");
}

TEST(TexelPick, SkipsTheFirstPliesCapsAGameAndNeedsAResult) {
    init_test_tables();
    const std::vector<std::string> shuffle = {"Kd2", "Kd7", "Ke1", "Ke8",
                                              "Kd2", "Kd7", "Ke1", "Ke8"};
    const char *fen = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
    int error_ply = 0;
    PickRules rules;
    rules.skip_plies = 3;
    rules.per_game = 100;
    EXPECT_EQ(pick_quiet_positions(game(fen, shuffle), rules, error_ply).size(), 5u);
    rules.per_game = 2;
    std::vector<LabelledPosition> capped =
        pick_quiet_positions(game(fen, shuffle, 0.0), rules, error_ply);
    ASSERT_EQ(capped.size(), 2u);
    EXPECT_EQ(capped[0].result, 0.0);
    EXPECT_TRUE(pick_quiet_positions(game(fen, shuffle, -1), rules, error_ply).empty());
}

TEST(TexelPositions, WriteAndReadBackPassingOverBadLines) {
    init_test_tables();
    std::vector<LabelledPosition> written = {{"4k3/8/8/8/8/8/4P3/4K3 w - -", 1.0},
                                             {"4k3/8/8/8/8/8/4P3/4K3 b - -", 0.5},
                                             {"4k3/8/8/8/8/8/4P3/3K4 w - -", 0.0}};
    std::stringstream text;
    write_positions(text, written);
    text << "no result here\n"
         << "8/8/8/8/8/8/8/8 w - - [1.0]\n"  // no kings
         << "4k3/8/8/8/8/8/4P3/4K3 w - - [2.0]\n";
    long long bad = 0;
    std::vector<LabelledPosition> read = read_positions(text, bad);
    EXPECT_EQ(bad, 3);
    ASSERT_EQ(read.size(), written.size());
    for (size_t i = 0; i < read.size(); i++) {
        EXPECT_EQ(read[i].fen, written[i].fen);
        EXPECT_EQ(read[i].result, written[i].result);
    }
}

}  // namespace
