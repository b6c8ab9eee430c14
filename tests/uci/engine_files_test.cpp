// Book and search-log names that are no plain file, and a book that
// changes while the engine has it open, as a GUI meets them: through the
// real binary, with every wait bounded.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine_process.h"

namespace {

using Lines = std::vector<std::string>;

constexpr uint64_t StartKey = 0x463b96181691fc9cull;
// Polyglot move words: origin square << 6 | destination square.
constexpr uint16_t E2E4 = 12 << 6 | 28;
constexpr uint16_t D2D4 = 11 << 6 | 27;

bool starts_with(const std::string &line, const std::string &prefix) {
    return line.compare(0, prefix.size(), prefix) == 0;
}

int count_equal(const Lines &lines, const std::string &text) {
    return int(std::count(lines.begin(), lines.end(), text));
}

void put(std::string &out, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(char(value >> (8 * i) & 0xFF));
}

// Records of keys below the start position's, then the start position's
// record: a probe has to search its way to the last record.
std::string book_bytes(uint16_t move, int filler = 40) {
    std::string out;
    for (int i = 0; i < filler; ++i) {
        put(out, 1000 + uint64_t(i) * 7919, 8);
        put(out, 8 << 6 | 16, 2);  // a2a3
        put(out, 1, 2);
        put(out, 0, 4);
    }
    put(out, StartKey, 8);
    put(out, move, 2);
    put(out, 1, 2);
    put(out, 0, 4);
    return out;
}

class EngineFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "vorpelt_files_XXXXXX";
        ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
        dir = pattern;
        ASSERT_TRUE(start_engine(engine, {}, dir));
        std::string banner;
        ASSERT_TRUE(next_line(engine, banner));
        send_line(engine, "setoption name Hash value 16");
    }

    void TearDown() override {
        if (reader >= 0) ::close(reader);
        for (const std::string &f : files) ::unlink(f.c_str());
        ::rmdir(dir.c_str());
    }

    std::string path(const std::string &name) {
        std::string p = dir + "/" + name;
        if (std::find(files.begin(), files.end(), p) == files.end()) files.push_back(p);
        return p;
    }

    std::string write_file(const std::string &name, const std::string &bytes) {
        std::string p = path(name);
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        return p;
    }

    std::string make_fifo(const std::string &name) {
        std::string p = path(name);
        EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
        return p;
    }

    // Sends go and returns what came up to bestmove; the engine must answer.
    Lines go(const std::string &command = "go depth 1") {
        send_line(engine, command);
        Lines seen;
        EXPECT_TRUE(wait_for_line(engine, "bestmove", &seen)) << command;
        return seen;
    }

    void expect_alive_and_quit() {
        send_line(engine, "isready");
        EXPECT_TRUE(wait_for_line(engine, "readyok"));
        send_line(engine, "quit");
        EXPECT_EQ(wait_exit(engine), 0);
        EXPECT_EQ(engine.errors, "");
    }

    std::string dir;
    std::vector<std::string> files;
    EngineProcess engine;
    int reader = -1;
};

// A FIFO without a writer would block the open; the engine's own input
// would be eaten by reading it; a directory holds no records.
TEST_F(EngineFiles, NameThatIsNoRegularFileIsNoBook) {
    const std::string names[] = {make_fifo("book.fifo"), "/dev/stdin", dir};
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        send_line(engine, "setoption name Book File value " + name);
        Lines seen = go();
        EXPECT_EQ(
            count_equal(seen, "info string Book file " + name + " is not a regular file, no book"),
            1);
    }
    expect_alive_and_quit();
}

// Opening a FIFO for writing blocks while nobody reads it, and writes into
// whoever does: the log is not opened at all. A new file still logs.
TEST_F(EngineFiles, FifoIsNoSearchLog) {
    std::string fifo = make_fifo("log.fifo");
    send_line(engine, "setoption name OwnBook value false");
    send_line(engine, "setoption name Use Search Log value true");
    send_line(engine, "setoption name Search Log Filename value " + fifo);
    for (bool someone_reads : {false, true}) {
        SCOPED_TRACE(someone_reads ? "with a reader" : "without a reader");
        if (someone_reads) reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        Lines seen = go("go depth 2");
        EXPECT_EQ(
            count_equal(seen, "info string Search log " + fifo + " is not a regular file, no log"),
            1);
        if (someone_reads) {
            char byte;
            EXPECT_LE(::read(reader, &byte, 1), 0) << "the log went into the pipe";
        }
    }
    std::string log = path("log.txt");
    send_line(engine, "setoption name Search Log Filename value " + log);
    Lines seen = go("go depth 2");
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                            [](const std::string &l) { return starts_with(l, "info string"); }),
              0);
    std::ifstream in(log);
    std::string first;
    EXPECT_TRUE(std::getline(in, first));
    EXPECT_TRUE(starts_with(first, "Searching: ")) << first;
    expect_alive_and_quit();
}

// The book answers, then the file changes under it: that "go" searches
// instead, and the next one reads the file as it is by then.
TEST_F(EngineFiles, BookChangedWhileOpenCostsOneBookMove) {
    struct Change {
        const char *what;
        off_t truncate_to;  // -1: rewritten with more records instead
    };
    const Change changes[] = {{"emptied", 0}, {"cut inside a record", 20}, {"grown", -1}};
    int n = 0;
    for (const Change &c : changes) {
        SCOPED_TRACE(c.what);
        std::string book = write_file("book" + std::to_string(n++) + ".bin", book_bytes(E2E4));
        send_line(engine, "setoption name Book File value " + book);
        EXPECT_EQ(go().back(), "bestmove e2e4");

        if (c.truncate_to >= 0)
            ASSERT_EQ(::truncate(book.c_str(), c.truncate_to), 0);
        else
            write_file(book.substr(dir.size() + 1), book_bytes(D2D4, 100));
        Lines seen = go();
        EXPECT_EQ(count_equal(seen, "info string Book file " + book +
                                        " changed since it was opened, no book move"),
                  1);
        EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const std::string &l) {
            return starts_with(l, "info depth ");
        })) << "answered without a search";

        write_file(book.substr(dir.size() + 1), book_bytes(D2D4, 7));
        EXPECT_EQ(go().back(), "bestmove d2d4");
    }
    expect_alive_and_quit();
}

// The tail starts like another record of the start position: counting it
// would read past the end of the file.
TEST_F(EngineFiles, TrailingPartialRecordIsIgnored) {
    std::string bytes = book_bytes(E2E4);
    std::string tail;
    put(tail, StartKey, 8);
    put(tail, D2D4, 2);
    put(tail, 1000, 2);
    for (size_t extra : {size_t(1), size_t(7), size_t(12), size_t(15)}) {
        SCOPED_TRACE(extra);
        std::string book =
            write_file("tail" + std::to_string(extra) + ".bin", bytes + tail.substr(0, extra));
        send_line(engine, "setoption name Book File value " + book);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(go().back(), "bestmove e2e4");
    }
    expect_alive_and_quit();
}

}  // namespace
