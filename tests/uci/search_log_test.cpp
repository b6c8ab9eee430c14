/*
 * Checks the search log at two levels: the text of its scores, times and variation lines, and the
 * blocks written to a file. The text tests call the formatting functions directly and compare
 * whole strings, so column widths count. The file tests go through the order a search uses, which
 * is open, start, lines, end and close, and then read the file back. The log is state shared
 * behind those calls, so each test that opens it also closes it before reading or ending.
 */
#include "uci/search_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "search/search.h"
#include "support/files.h"
#include "support/test_init.h"
#include "uci/uci.h"

namespace {

// Sets up the tables before reading the FEN, so each test that takes its position from here can
// run alone or in any order.
Position start_position() {
    init_test_tables();
    Position pos{};
    EXPECT_TRUE(set_from_fen(pos, StartFen));
    return pos;
}

std::string temp_directory() {
    std::string pattern = ::testing::TempDir() + "vorpelt_log_XXXXXX";
    char *made = ::mkdtemp(&pattern[0]);
    EXPECT_NE(made, nullptr);
    return pattern;
}

}  // namespace

// A pawn is 204 units, so 102 is +0.50, and 29799 / 204 gives +146.07 with the rest cut off. From
// 29800 on the value is a mate, counted in plies from 30000 and shown in moves: 29997 is 3 plies
// away, hence #2. The sign stays even on -0.00.
TEST(SearchLogText, Scores) {
    struct Case {
        Value value;
        const char *text;
    } cases[] = {
        {0, "+0.00"},  {102, "+0.50"},  {-51, "-0.25"},     {204, "+1.00"},      {1, "+0.00"},
        {-1, "-0.00"}, {-204, "-1.00"}, {29799, "+146.07"}, {-29799, "-146.07"}, {29999, "#1"},
        {29997, "#2"}, {-29998, "-#1"}, {-29996, "-#2"},    {29800, "#100"},     {-29800, "-#100"},
    };
    for (const Case &c : cases) EXPECT_EQ(score_to_log_text(c.value), c.text) << c.value;
}

// Milliseconds are cut, not rounded: 59999 is still 00:59. Hours appear from 3600000 on and are
// not padded, so 3725000, which is 3725 seconds, reads 1:02:05.
TEST(SearchLogText, Times) {
    struct Case {
        int ms;
        const char *text;
    } cases[] = {
        {0, "00:00"},       {999, "00:00"},       {59999, "00:59"},     {75000, "01:15"},
        {3599999, "59:59"}, {3600000, "1:00:00"}, {3725000, "1:02:05"}, {36000000, "10:00:00"},
    };
    for (const Case &c : cases) EXPECT_EQ(time_to_log_text(c.ms), c.text) << c.ms;
}

TEST(SearchLogText, VariationLineFields) {
    Position pos = start_position();
    const Move pv[] = {encode_move(E2, E4), encode_move(E7, E5), MoveNone};
    EXPECT_EQ(format_log_line(pos, 7, 75000, 1234567, 102, pv),
              " 7     +0.50   01:15    1234k e4 e5 ");
    // The node field is eight columns wide. Counts are exact below a million, in thousands below a
    // thousand million and in millions from there, each cut down: 999999999 gives 999999k.
    struct Case {
        uint64_t nodes;
        const char *field;
    } cases[] = {
        {0, "       0"},         {999999, "  999999"},     {1000000, "   1000k"},
        {999999999, " 999999k"}, {1000000000, "   1000M"}, {123456789012ULL, " 123456M"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(format_log_line(pos, 12, 3725000, c.nodes, -29998, pv),
                  std::string("12       -#1 1:02:05 ") + c.field + " e4 e5 ")
            << c.nodes;
}

TEST(SearchLogText, LongVariationsWrapUnderTheirStart) {
    Position pos = start_position();
    const Move cycle[4] = {encode_move(G1, F3), encode_move(G8, F6), encode_move(F3, G1),
                           encode_move(F6, G8)};
    std::vector<Move> pv;
    for (int i = 0; i < 28; i++) pv.push_back(cycle[i % 4]);
    pv.push_back(MoveNone);
    // Twelve moves of four characters fill 48 columns; the thirteenth
    // would pass 50 and starts a continuation line.
    std::string four = "Nf3 Nf6 Ng1 Ng8 ";
    // Thirty blanks are the width of the depth, score, time and node columns that format_log_line
    // puts before the moves, so continued moves line up below the first.
    std::string indent = "\n" + std::string(30, ' ');
    // The 28 moves fall into lines of 12, 12 and 4.
    EXPECT_EQ(line_to_san(pos, pv.data()),
              four + four + four + indent + four + four + four + indent + four);

    // A null move passes the turn, which is why d2d4 after it is again a move for White.
    const Move with_null[] = {encode_move(E2, E4), MoveNull, encode_move(D2, D4), MoveNone};
    EXPECT_EQ(line_to_san(pos, with_null), "e4 (null) d4 ");
    const Move empty[] = {MoveNone};
    EXPECT_EQ(line_to_san(pos, empty), "");
}

TEST(SearchLogFile, AppendsCompleteBlocks) {
    Position pos = start_position();
    std::string path = temp_directory() + "/log.txt";
    { std::ofstream(path) << "earlier\n"; }

    for (int search = 0; search < 2; search++) {
        ASSERT_TRUE(open_search_log(path));
        EXPECT_TRUE(search_log_is_open());
        log_search_start(pos, search == 0, false, 60000, 1000, 40);
        log_line("first line");
        log_search_end(pos, encode_move(E2, E4), encode_move(E7, E5));
        close_search_log();
        EXPECT_FALSE(search_log_is_open());
    }

    std::istringstream lines(read_file(path));
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    // One earlier line and two blocks of eight: the second opening must append, not truncate.
    ASSERT_EQ(got.size(), 1u + 2 * 8);
    EXPECT_EQ(got[0], "earlier");
    for (int search = 0; search < 2; search++) {
        const std::string *block = &got[1 + 8 * search];
        EXPECT_EQ(block[0], "Searching: " + to_fen(pos));
        EXPECT_EQ(block[1], std::string("infinite: ") + (search == 0 ? "1" : "0") +
                                " ponder: 0 time: 60000 increment: 1000 moves to go: 40");
        EXPECT_EQ(block[2], "first line");
        // The node count and speed are not set by this test, so only their labels are compared.
        EXPECT_EQ(block[3].rfind("Nodes: ", 0), 0u);
        EXPECT_EQ(block[4].rfind("Nodes/second: ", 0), 0u);
        EXPECT_EQ(block[5], "Best move: e4");
        EXPECT_EQ(block[6], "Ponder move: e5");
        EXPECT_EQ(block[7], "");
    }
}

TEST(SearchLogFile, MissingMovesAndUnopenableFiles) {
    Position pos = start_position();
    std::string path = temp_directory() + "/none.txt";
    ASSERT_TRUE(open_search_log(path));
    // Without a best move there is no position in which the ponder move could be named, so
    // "(none)" is expected for it too, although e7e5 is passed.
    log_search_end(pos, MoveNone, encode_move(E7, E5));
    close_search_log();
    std::string text = read_file(path);
    EXPECT_NE(text.find("Best move: (none)\nPonder move: (none)\n\n"), std::string::npos) << text;

    // A directory that does not exist: nothing is opened, nothing breaks.
    EXPECT_FALSE(open_search_log(temp_directory() + "/missing/dir/log.txt"));
    EXPECT_FALSE(search_log_is_open());
    // With no log open these calls must do nothing, so a search needs no check of its own after a
    // failed opening.
    log_search_start(pos, true, true, 0, 0, 0);
    log_line("lost");
    log_search_end(pos, encode_move(E2, E4), MoveNone);
    close_search_log();
    EXPECT_FALSE(open_search_log(""));
}
