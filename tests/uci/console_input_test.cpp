// The console reading from a descriptor other than 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/console.h"

namespace {

struct Feed {
    int read_end = -1, write_end = -1;
    Feed() {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        read_end = fds[0];
        write_end = fds[1];
    }
    ~Feed() {
        ::close(read_end);
        if (write_end >= 0) ::close(write_end);
    }
    void write(const std::string &text) {
        EXPECT_EQ(::write(write_end, text.data(), text.size()), ssize_t(text.size()));
    }
    void close_input() {
        ::close(write_end);
        write_end = -1;
    }
};

}  // namespace

// A switch drops the old input's buffered rest and its end: the next
// input starts clean.
TEST(ConsoleInput, SwitchingDescriptorsStartsAFreshInput) {
    Feed first, second;
    set_input_fd(first.read_end);
    first.write("one\ntwo\npart");
    first.close_input();
    std::string line;
    ASSERT_TRUE(read_line(line));
    EXPECT_EQ(line, "one");
    ASSERT_TRUE(read_line(line));
    EXPECT_EQ(line, "two");
    ASSERT_TRUE(read_line(line));
    EXPECT_EQ(line, "part");
    EXPECT_FALSE(read_line(line));
    EXPECT_TRUE(input_waiting());  // the end of input counts as waiting

    set_input_fd(second.read_end);
    EXPECT_FALSE(input_waiting());
    second.write("three\nfour\n");
    EXPECT_TRUE(input_waiting());
    ASSERT_TRUE(read_line(line));
    EXPECT_EQ(line, "three");

    // "four" was buffered with "three"; the switch forgets it.
    Feed third;
    set_input_fd(third.read_end);
    third.write("five\n");
    third.close_input();
    ASSERT_TRUE(read_line(line));
    EXPECT_EQ(line, "five");
    EXPECT_FALSE(read_line(line));
    set_input_fd(0);
}
