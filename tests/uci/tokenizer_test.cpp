/*
 * Checks how a command line is cut into words and how a word is read as a number. A LineTokenizer
 * moves forward through its line: next_token takes one word, rest_of_line takes whatever remains,
 * and at_end tells whether another word follows. parse_int stands apart and works on a single
 * text.
 */
#include "uci/tokenizer.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Relies on at_end turning true right after the last word; otherwise trailing blanks would add an
// empty token to the result.
std::vector<std::string> all_tokens(const std::string &line) {
    LineTokenizer tokens(line);
    std::vector<std::string> result;
    while (!tokens.at_end()) result.push_back(tokens.next_token());
    return result;
}

}  // namespace

TEST(Tokenizer, SplitsOnEverySortOfWhitespace) {
    EXPECT_EQ(all_tokens("go  wtime\t100\vbtime\f200\r"),
              (std::vector<std::string>{"go", "wtime", "100", "btime", "200"}));
    EXPECT_TRUE(all_tokens("").empty());
    // Leading blanks only: the first token is empty and the line is over.
    const std::string three_blanks = "   ";
    LineTokenizer blanks(three_blanks);
    EXPECT_EQ(blanks.next_token(), "");
    EXPECT_TRUE(blanks.at_end());
}

TEST(Tokenizer, AtEndRightAfterLastTokenDespiteTrailingBlanks) {
    const std::string line = "  isready   ";
    LineTokenizer tokens(line);
    EXPECT_FALSE(tokens.at_end());
    EXPECT_EQ(tokens.next_token(), "isready");
    EXPECT_TRUE(tokens.at_end());
    // Asking again past the end is allowed and gives an empty token each time.
    EXPECT_EQ(tokens.next_token(), "");
    EXPECT_TRUE(tokens.at_end());
}

TEST(Tokenizer, RestOfLineKeepsInnerAndTrailingBlanks) {
    const std::string line = "value   my  book.bin  ";
    LineTokenizer tokens(line);
    EXPECT_EQ(tokens.next_token(), "value");
    // Only the blanks between the last token taken and the rest are dropped.
    EXPECT_EQ(tokens.rest_of_line(), "my  book.bin  ");
    EXPECT_TRUE(tokens.at_end());

    const std::string value_only = "value";
    LineTokenizer empty(value_only);
    empty.next_token();
    EXPECT_EQ(empty.rest_of_line(), "");
}

// Leading blanks and one sign are accepted, and reading stops at the first character that is not a
// digit. Without a digit directly after the sign the result is 0, as for "- 5". Values outside int
// stop at INT_MAX or INT_MIN and do not wrap.
TEST(Tokenizer, ParseIntReadsLikeStreamInput) {
    struct Case {
        const char *text;
        int value;
    } cases[] = {
        {"64", 64},
        {"  -12abc", -12},
        {"+7", 7},
        {"32x", 32},
        {"true", 0},
        {"", 0},
        {"-", 0},
        {"- 5", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999999", INT_MIN},
        {"00012", 12},
    };
    for (const Case &c : cases) EXPECT_EQ(parse_int(c.text), c.value) << '"' << c.text << '"';
}
