// Input handling while a search runs, with standard input and output
// replaced by pipes inside the test process.
#include "uci/console_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/console.h"
#include "search/search.h"

namespace {

// What the search does with a line read while it runs.
void handle_search_input() { apply_search_command(read_search_input()); }

class SearchInput : public ::testing::Test {
protected:
    int feed_fd = -1;
    int saved_stdin = -1;

    void SetUp() override {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        saved_stdin = ::dup(0);
        ::dup2(fds[0], 0);
        ::close(fds[0]);
        feed_fd = fds[1];
        Signals.AbortSearch = Signals.PonderSearch = Signals.QuitRequested = false;
    }

    void TearDown() override {
        if (feed_fd >= 0) ::close(feed_fd);
        ::dup2(saved_stdin, 0);
        ::close(saved_stdin);
    }

    void feed(const std::string &text) {
        ASSERT_EQ(::write(feed_fd, text.data(), text.size()), ssize_t(text.size()));
    }

    // A fresh input holding text and then its end. The write end is
    // closed here, before any child is forked, or the child would never
    // see the end of its input.
    void feed_and_close(const std::string &text) {
        TearDown();
        SetUp();
        feed(text);
        ::close(feed_fd);
        feed_fd = -1;
    }

    // Runs handle_search_input on one fed line; returns what it printed.
    std::string handle(const std::string &text) {
        feed(text);
        EXPECT_TRUE(console_host().input_waiting());
        return handle_waiting();
    }

    // Runs handle_search_input on what is waiting; returns what it printed.
    std::string handle_waiting() {
        int out[2];
        EXPECT_EQ(::pipe2(out, O_NONBLOCK), 0);
        int saved_stdout = ::dup(1);
        ::dup2(out[1], 1);
        handle_search_input();
        ::dup2(saved_stdout, 1);
        ::close(saved_stdout);
        ::close(out[1]);
        char buffer[256];
        ssize_t n = ::read(out[0], buffer, sizeof buffer);
        ::close(out[0]);
        return n > 0 ? std::string(buffer, size_t(n)) : "";
    }
};

struct Flags {
    bool abort, ponder, quit;
};

}  // namespace

TEST_F(SearchInput, NothingWaitingWhileThePipeIsEmpty) { EXPECT_FALSE(input_waiting()); }

TEST_F(SearchInput, LeadingLettersDecide) {
    struct Case {
        const char *line;
        Flags after;
    } cases[] = {
        {"stop\n", {true, false, false}},
        {"stopping\n", {true, false, false}},
        {"stop \n", {true, false, false}},
        {"quit\n", {true, false, true}},
        {"quitter\n", {true, false, true}},
        // White space around the word does not count.
        {" stop\n", {true, false, false}},
        {"\tstop\r\n", {true, false, false}},
        {" \t quit \r\n", {true, false, true}},
        {"s top\n", {false, true, false}},
        {"sto\n", {false, true, false}},
        {"Stop\n", {false, true, false}},
        {"position startpos\n", {false, true, false}},
        {"\n", {false, true, false}},
    };
    for (const Case &c : cases) {
        Signals.AbortSearch = Signals.QuitRequested = false;
        Signals.PonderSearch = true;
        EXPECT_EQ(handle(c.line), "") << c.line;
        EXPECT_EQ(Signals.AbortSearch.load(), c.after.abort) << c.line;
        EXPECT_EQ(Signals.PonderSearch.load(), c.after.ponder) << c.line;
        EXPECT_EQ(Signals.QuitRequested.load(), c.after.quit) << c.line;
    }
    EXPECT_FALSE(input_waiting());
}

TEST_F(SearchInput, PonderhitEndsPonderingWithoutStopping) {
    Signals.Iteration = 0;
    Signals.PonderSearch = true;
    EXPECT_EQ(handle("ponderhit\n"), "");
    EXPECT_FALSE(Signals.PonderSearch.load());
    EXPECT_FALSE(Signals.AbortSearch.load());
}

TEST_F(SearchInput, IsreadyIsAnsweredAtOnce) {
    EXPECT_EQ(handle("isready\n"), "readyok\n");
    EXPECT_EQ(handle("  isready \r\n"), "readyok\n");
    EXPECT_EQ(handle("isreadyx\n"), "");
    EXPECT_FALSE(Signals.AbortSearch.load());
}

TEST_F(SearchInput, LongLinesArriveInPieces) {
    // 254 characters of junk, then "stop" as the next piece.
    feed(std::string(254, 'x') + "stop\n");
    handle_search_input();
    EXPECT_FALSE(Signals.AbortSearch.load());
    EXPECT_TRUE(input_waiting());
    handle_search_input();
    EXPECT_TRUE(Signals.AbortSearch.load());
    EXPECT_FALSE(input_waiting());
}

TEST_F(SearchInput, PartialLineWaitsForItsEnd) {
    EXPECT_EQ(handle("isready\nsto"), "readyok\n");
    // "sto" is buffered but reading it now would block the search.
    EXPECT_FALSE(input_waiting());
    EXPECT_EQ(handle("p\n"), "");
    EXPECT_TRUE(Signals.AbortSearch.load());
}

TEST_F(SearchInput, OnlyCompleteLinesOrPiecesAreWaiting) {
    // A GUI that writes one line in two writes.
    feed("isre");
    EXPECT_FALSE(console_host().input_waiting());
    EXPECT_EQ(handle("ady\n"), "readyok\n");
    // A long line still on its way: each full piece is a line by itself.
    feed(std::string(300, 'x'));
    EXPECT_TRUE(console_host().input_waiting());
    EXPECT_EQ(handle_waiting(), "");
    EXPECT_FALSE(console_host().input_waiting());
    EXPECT_EQ(handle(" stop\n"), "");
    EXPECT_FALSE(Signals.AbortSearch.load()) << "the end of a long line is no command";
    EXPECT_FALSE(console_host().input_waiting());
}

TEST_F(SearchInput, EndOfInputCountsAsQuit) {
    // In a child: a closed input stays closed for the rest of the process.
    feed_and_close("");
    EXPECT_EXIT(
        {
            bool waiting = input_waiting();
            handle_search_input();
            std::_Exit(waiting && Signals.AbortSearch && Signals.QuitRequested &&
                               !Signals.PonderSearch
                           ? 3
                           : 4);
        },
        ::testing::ExitedWithCode(3), "");
}

TEST_F(SearchInput, WaitEndsAtTheWordStopOrPonderhit) {
    struct Case {
        const char *input;
        int status;  // 7: "stop" or "ponderhit"; 0: "quit"
        const char *printed;
    } cases[] = {
        {"stopping\nisready \r\n stop\r\nquit\n", 7, "^readyok\n$"},
        {"junk\n\tponderhit \nquit\n", 7, "^$"},
        {"stop now\nquit\n", 7, "^$"},
        {"quit \r\nstop\n", 0, "^$"},
        {"quitting\nstop\n", 7, "^$"},
        {"stopping\n", 0, "^$"},  // then the end of input: quit
    };
    for (const Case &c : cases) {
        feed_and_close(c.input);
        EXPECT_EXIT(
            {
                ::dup2(2, 1);  // what it prints goes where the test can see it
                std::_Exit(wait_for_stop_or_ponderhit() ? 0 : 7);
            },
            ::testing::ExitedWithCode(c.status), c.printed)
            << c.input;
    }
}
