// Reading opening files: FEN and EPD lines, and what is skipped.
#include "tools/match/openings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

// These tests feed opening text, in memory or from disk, to the reader and check which positions
// it keeps, how it writes them back as FEN and which lines it reports. The rules tables are set up
// before any text is read. A second part checks the order in which openings are handed out for a
// given seed.
OpeningList read_text(const std::string &text) {
    init_rules_tables();
    std::istringstream in(text);
    return read_openings(in);
}

TEST(MatchOpenings, FenAndEpdLinesAndWhatIsSkipped) {
    const OpeningList list = read_text(
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1\n"                    // 1 FEN
        "\n"                                                                              // 2 blank
        "# a comment\n"                                                                   // 3
        "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - hmvc 2; fmvn 3;\n"  // 4
        "rnbqkb1r/pppppppp/5n2/8/3P4/8/PPP1PPPP/RNBQKBNR w KQkq - bm c4; id \"x\";\r\n"   // 5
        "this is not a position\n"                                                        // 6
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq\n"  // 7 three fields
        "4k2R/8/8/8/8/8/8/4K3 w - - 0 1\n"                      // 8 wrong side in check
        "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\n"                      // 9 stalemate already
        "\x01\x02\xff garbage\n"                                // 10
        "8/8/4k3/8/8/3K4/4R3/8 b - - 12 40");                   // 11 no line feed
    ASSERT_EQ(list.openings.size(), 4u);
    EXPECT_EQ(list.openings[0].fen, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_EQ(list.openings[1].fen,
              "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    EXPECT_EQ(list.openings[2].fen, "rnbqkb1r/pppppppp/5n2/8/3P4/8/PPP1PPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(list.openings[3].fen, "8/8/4k3/8/8/3K4/4R3/8 b - - 12 40");
    EXPECT_EQ(list.openings[3].board.pos.halfmove_clock, 12);
    EXPECT_EQ(list.openings[3].board.fullmove_number, 40);

    ASSERT_EQ(list.warnings.size(), 5u);
    const char *skipped[] = {"6:", "7:", "8:", "9:", "10:"};
    for (size_t i = 0; i < 5; i++)
        EXPECT_EQ(list.warnings[i].rfind(skipped[i], 0), 0u) << list.warnings[i];
}

TEST(MatchOpenings, NothingUsableIsAnEmptyList) {
    EXPECT_TRUE(read_text("").openings.empty());
    const OpeningList junk = read_text(std::string(100000, 'x') + "\n\n\n");
    EXPECT_TRUE(junk.openings.empty());
    // One very long bad line gives a single warning, and the empty lines after it add none.
    EXPECT_EQ(junk.warnings.size(), 1u);
}

TEST(MatchOpenings, TheRepositorySetReadsCleanly) {
    init_rules_tables();
    OpeningList list;
    ASSERT_TRUE(load_openings(VORPELT_SOURCE_DIR "/tests/data/openings.epd", list));
    EXPECT_EQ(list.openings.size(), 766u);
    EXPECT_TRUE(list.warnings.empty());
    EXPECT_FALSE(load_openings(VORPELT_SOURCE_DIR "/tests/data/no-such-file.epd", list));
}

TEST(MatchOpenings, OrderIsTheFileOrUnlessShuffled) {
    // Seed 0 means no shuffling.
    const std::vector<int> plain = opening_order(50, 0);
    for (int i = 0; i < 50; i++) EXPECT_EQ(plain[size_t(i)], i);

    const std::vector<int> shuffled = opening_order(50, 12345);
    EXPECT_NE(shuffled, plain);
    EXPECT_EQ(opening_order(50, 12345), shuffled);
    EXPECT_NE(opening_order(50, 54321), shuffled);
    std::vector<int> sorted = shuffled;
    std::sort(sorted.begin(), sorted.end());
    // Sorting gives back 0 to 49, so the shuffle neither drops nor repeats an opening.
    EXPECT_EQ(sorted, plain);
}

}  // namespace
