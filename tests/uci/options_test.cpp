/*
 * Checks the option table from both sides: the text printed for a GUI and the values that
 * setoption lines leave behind for the accessors. The fixture resets the shared table before each
 * test, then the tests change it through the parser or directly and read it back. The printed
 * block is compared with the list written out in option_lines.h. Stored text and clamped numbers
 * are tested apart, because an out-of-range value is kept as it was sent and only limited when
 * read.
 */
#include "uci/options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

#include "option_lines.h"

namespace {

// Line feeds are dropped and one at the very end adds no empty line, so the result can be compared
// directly with a list of lines. A carriage return would stay and make the comparison fail.
std::vector<std::string> split_lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Fresh defaults for every test: setoption cases change the table.
class Options : public ::testing::Test {
protected:
    void SetUp() override { init_uci_options(); }

    // Takes the command word off first, since the handler expects a tokenizer that already stands
    // behind "setoption".
    static void setoption(const std::string &line) {
        LineTokenizer tokens(line);
        EXPECT_EQ(tokens.next_token(), "setoption");
        handle_setoption(tokens);
    }

    // An unknown name yields a visible marker instead of a null dereference, so a misspelled name
    // in a test fails with a readable message.
    static std::string current(const std::string &name) {
        const UciOption *o = find_option(name);
        return o ? o->current_value : "<missing>";
    }
};

}  // namespace

TEST_F(Options, UciBlockMatchesTheTableForEveryProcessorCount) {
    // The counts cover both sides of each step: 4 and 5 for the split depth, 7 and 8 for the
    // thread limit, and 16 and 64 for the cap.
    for (int processors : {1, 2, 4, 5, 7, 8, 16, 64}) {
        apply_machine_defaults(processors);
        std::vector<std::string> got = split_lines(uci_options_text());
        std::vector<std::string> want = expected_option_lines(processors);
        // These must stop the test on failure, because the loop below indexes both lists up to the
        // size of one.
        ASSERT_EQ(got.size(), 64u);
        ASSERT_EQ(want.size(), 64u);
        for (size_t i = 0; i < want.size(); i++)
            EXPECT_EQ(got[i], want[i])
                << "line " << i + 1 << " with " << processors << " processors";
    }
}

TEST_F(Options, MachineDefaultsAreDefaultAndCurrentValue) {
    apply_machine_defaults(16);
    EXPECT_EQ(find_option("Threads")->default_value, "7");
    EXPECT_EQ(current("Threads"), "7");
    EXPECT_EQ(current("Minimum Split Depth"), "6");
    // A second call has to replace the results of the first: 7 threads and depth 6 go back to 2
    // and 4.
    apply_machine_defaults(2);
    EXPECT_EQ(current("Threads"), "2");
    EXPECT_EQ(current("Minimum Split Depth"), "4");
}

TEST_F(Options, InitUsesTheMachinesProcessorCount) {
    // The standard library may return 0 when the count is unknown; the expected block then is the
    // one for a single processor.
    unsigned n = std::thread::hardware_concurrency();
    std::vector<std::string> want = expected_option_lines(n == 0 ? 1 : int(n));
    EXPECT_EQ(split_lines(uci_options_text()), want);
}

TEST_F(Options, SetoptionStoresValuesWithoutTheWhiteSpaceAround) {
    // The value is what must be stored, not what is valid: "99999", "lots" and "Cubic" are kept as
    // sent. Without the word "value" the two options tried here become "true", while "value" with
    // nothing behind it stores an empty string.
    struct Case {
        const char *line;
        const char *name;
        const char *value;
    } cases[] = {
        {"setoption name Hash value 64", "Hash", "64"},
        {"setoption name Clear Hash", "Clear Hash", "true"},
        {"setoption name Ponder", "Ponder", "true"},
        {"setoption name Maximum Number of Threads per Split Point value 6",
         "Maximum Number of Threads per Split Point", "6"},
        {"setoption  name Maximum Number  of\tThreads per Split Point value 7",
         "Maximum Number of Threads per Split Point", "7"},
        {"setoption name Book File value my book.bin", "Book File", "my book.bin"},
        {"setoption name Book File value   two  blanks  ", "Book File", "two  blanks"},
        {"setoption name Search Log Filename value my log.txt \r", "Search Log Filename",
         "my log.txt"},
        {"setoption name Ponder value false\r", "Ponder", "false"},
        {"setoption name Use Search Log value \ttrue ", "Use Search Log", "true"},
        {"setoption name Hash value 64\r", "Hash", "64"},
        {"setoption name Hash value \r", "Hash", ""},
        {"setoption name Hash value", "Hash", ""},
        // Names whatever their case; the printed name stays as it is.
        {"setoption name hash value 32", "Hash", "32"},
        {"setoption name UCI_CHESS960 value true", "UCI_Chess960", "true"},
        {"setoption name maximum number of THREADS per split point value 6",
         "Maximum Number of Threads per Split Point", "6"},
        {"setoption name clear hash\r", "Clear Hash", "true"},
        {"setoption name Hash value 99999", "Hash", "99999"},
        {"setoption name Threads value lots", "Threads", "lots"},
        {"setoption name King Safety Curve value Cubic", "King Safety Curve", "Cubic"},
    };
    for (const Case &c : cases) {
        // Starts each case from the defaults, so a value left by an earlier case, such as the
        // repeated 64 for Hash, cannot make a later one pass.
        init_uci_options();
        setoption(c.line);
        EXPECT_EQ(current(c.name), c.value) << c.line;
    }
}

TEST_F(Options, MalformedSetoptionChangesNothing) {
    const std::string before = uci_options_text();
    const char *lines[] = {
        "setoption",         "setoption value 5",       "setoption name",
        "setoption name   ", "setoption Hash value 64", "setoption name Hashes value 64"};
    for (const char *line : lines) setoption(line);
    // The printed lines have a field for the default but none for the current value, so current
    // values are checked separately.
    for (const UciOption *o : {find_option("Hash"), find_option("Ponder"), find_option("Threads")})
        EXPECT_EQ(o->current_value, o->default_value);
    EXPECT_EQ(uci_options_text(), before);
}

TEST_F(Options, AccessorsReadTheStoredText) {
    set_option_value("Hash", "");
    EXPECT_EQ(get_option_int("Hash"), 0);
    // Leading blanks are skipped and reading stops at the first character that is no digit, so the
    // unit is ignored.
    set_option_value("Hash", "  128MB");
    EXPECT_EQ(get_option_int("Hash"), 128);
    // Only the exact lower-case text "true" counts as true; "1" and "True" both read as false.
    set_option_value("Ponder", "1");
    EXPECT_FALSE(get_option_bool("Ponder"));
    set_option_value("Ponder", "True");
    EXPECT_FALSE(get_option_bool("Ponder"));
    set_option_value("Ponder", "true");
    EXPECT_TRUE(get_option_bool("Ponder"));
    set_option_value("Book File", "my book.bin");
    EXPECT_EQ(get_option_string("Book File"), "my book.bin");
    set_option_value("Book File", "   ");
    EXPECT_EQ(get_option_string("Book File"), "");
    set_option_value("Search Log Filename", "\tlog.txt\r");
    EXPECT_EQ(get_option_string("Search Log Filename"), "log.txt");
    EXPECT_EQ(get_option_int("Use Search Log"), 0);  // "false" is no number
}

TEST_F(Options, NamesMatchWhateverTheirCase) {
    const UciOption *hash = find_option("Hash");
    ASSERT_NE(hash, nullptr);
    EXPECT_EQ(hash->name, "Hash");
    // Compares pointers: every spelling must lead to the same table entry, not to one with equal
    // contents.
    EXPECT_EQ(find_option("hash"), hash);
    EXPECT_EQ(find_option("HASH"), hash);
    EXPECT_EQ(find_option("uci_showcurrline"), find_option("UCI_ShowCurrLine"));
    set_option_value("ponder", "false");
    EXPECT_FALSE(get_option_bool("PONDER"));
    // Setting a value through another spelling must not rename the entry or add a second one to
    // the printed block.
    EXPECT_EQ(uci_options_text().find("option name ponder"), std::string::npos);
}

TEST_F(Options, UnknownNamesReadAsNothing) {
    // The lookup ignores case but nothing else: a trailing blank or a mere prefix finds no entry.
    EXPECT_EQ(find_option("Hash "), nullptr);
    EXPECT_EQ(find_option("Has"), nullptr);
    EXPECT_EQ(get_option_int("No Such Thing"), 0);
    EXPECT_EQ(get_option_clamped("No Such Thing"), 0);
    EXPECT_FALSE(get_option_bool("No Such Thing"));
    EXPECT_EQ(get_option_string("No Such Thing"), "");
}

TEST_F(Options, ClampedReadsStayInsideTheRange) {
    // Text that is no number counts as 0 before the limits apply, so "lots" gives 1 for Threads.
    // The long Hash value does not fit in 32 bits and must still end at the maximum of 4096
    // instead of wrapping round.
    struct Case {
        const char *name;
        const char *value;
        int clamped;
    } cases[] = {
        {"Threads", "0", 1},
        {"Threads", "9", 8},
        {"Threads", "-5", 1},
        {"Threads", "lots", 1},
        {"Threads", "3", 3},
        {"Hash", "99999999999", 4096},
        {"Hash", "1", 4},
        {"Selective Plies", "11", 10},
        {"MultiPV", "0", 1},
        {"Randomness", "-1", 0},
        {"Check Extension (PV nodes)", "3", 2},
        {"Mate Threat Extension (non-PV nodes)", "-1", 0},
        {"Futility Margin 2", "1001", 1000},
    };
    for (const Case &c : cases) {
        set_option_value(c.name, c.value);
        EXPECT_EQ(get_option_clamped(c.name), c.clamped) << c.name << " = " << c.value;
    }
}
