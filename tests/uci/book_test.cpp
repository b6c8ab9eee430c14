/*
 * Tests the opening book from its position keys up to the move the engine plays. Keys and the
 * random table are compared with published data; after that the tests write small Polyglot files
 * into a temporary directory, open them through the shared Book object and check lookup, weighted
 * choice and legality. Later tests go through the options and book_move_for_go, run a real engine
 * process, and change files while they are open. Because Book and the options outlive a single
 * test, the fixtures close the one and restore the other.
 */
#include "uci/book.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/notation.h"
#include "movegen/movegen.h"
#include "support/fen.h"
#include "support/test_init.h"
#include "uci/engine_process.h"
#include "uci/options.h"
#include "uci/polyglot_random.h"

namespace {

// StartPosition checks this value against book_key; the book tests then use it as the key of
// records meant for the starting position.
constexpr Key StartPositionKey = 0x463b96181691fc9cull;

// Plays UCI move tokens through the engine's own move making, so the
// en-passant square follows the engine's rule.
Position after_moves(const std::string &fen, const std::vector<std::string> &tokens) {
    Position pos = position_from(fen);
    for (const std::string &token : tokens) {
        Move found = legal_move_named(pos, token);
        EXPECT_NE(found, MoveNone) << "no legal move " << token;
        // EXPECT_NE only records the failure and goes on, so the break keeps MoveNone out of
        // make_move. The caller then gets the position reached so far.
        if (found == MoveNone) break;
        UndoState undo;
        make_move(pos, found, undo);
    }
    return pos;
}

// Generates the legal moves afresh and compares the whole encoded move, so a move with the right
// squares but wrong flags does not pass.
bool is_legal_in(const Position &pos, Move m) {
    MoveListEntry moves[MaxMoves];
    int count = collect_legal_moves(pos, moves);
    for (int i = 0; i < count; ++i)
        if (moves[i].move == m) return true;
    return false;
}

// Keeps empty fields at the start and in the middle, so a row whose move list is empty still has
// three fields. An empty field after the last separator is dropped.
std::vector<std::string> split(const std::string &text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

// Runs of blanks count as one separator, and empty text gives an empty list, which after_moves
// treats as no moves to make.
std::vector<std::string> words(const std::string &text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    std::string w;
    while (in >> w) result.push_back(w);
    return result;
}

// ---------------------------------------------------------------------------
// The key

struct PublishedKey {
    // The moves lead from the starting position to the position in fen, so one key can be checked
    // by both routes.
    std::vector<std::string> moves;
    std::string fen;
    Key key;
};

// An unreadable file gives an empty list and no error here. The callers therefore demand at least
// 9 rows before looping, or they would pass without checking anything.
std::vector<PublishedKey> published_keys() {
    std::ifstream in(VORPELT_DATA_DIR "/polyglot-keys.tsv");
    std::vector<PublishedKey> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields = split(line, '\t');
        if (fields.size() != 3) {
            // Reports the bad row but lets the rest load. A fatal assertion cannot be used in a
            // function that returns a value.
            ADD_FAILURE() << "malformed row: " << line;
            continue;
        }
        rows.push_back({words(fields[0]), fields[1], std::stoull(fields[2], nullptr, 16)});
    }
    return rows;
}

class BookKeyTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, ahead of any position or key it builds.
    static void SetUpTestSuite() { init_test_tables(); }
};

TEST_F(BookKeyTest, StartPosition) {
    EXPECT_EQ(book_key(position_from(StartFen)), StartPositionKey);
}

TEST_F(BookKeyTest, PublishedPositionsFromFen) {
    std::vector<PublishedKey> rows = published_keys();
    ASSERT_GE(rows.size(), 9u);
    for (const PublishedKey &row : rows) {
        SCOPED_TRACE(row.fen);
        EXPECT_EQ(book_key(position_from(row.fen)), row.key);
    }
}

// The double pushes that allow no capture must leave no en-passant square,
// those that allow one must set it, or the key goes wrong.
TEST_F(BookKeyTest, PublishedPositionsByMakingMoves) {
    std::vector<PublishedKey> rows = published_keys();
    ASSERT_GE(rows.size(), 9u);
    for (const PublishedKey &row : rows) {
        SCOPED_TRACE(row.fen);
        EXPECT_EQ(book_key(after_moves(StartFen, row.moves)), row.key);
    }
}

// The committed table is generated from the published list; a stale or
// hand-edited table would show here.
TEST(PolyglotRandomTest, MatchesPublishedList) {
    std::ifstream in(VORPELT_DATA_DIR "/polyglot-random64.txt");
    std::vector<uint64_t> numbers;
    std::string line;
    while (in >> line) numbers.push_back(std::stoull(line, nullptr, 16));
    // Fatal on purpose: the loop below indexes numbers by the table's size and would read past its
    // end if the list were shorter.
    ASSERT_EQ(numbers.size(), size_t(PolyglotRandomCount));
    for (int i = 0; i < PolyglotRandomCount; ++i)
        EXPECT_EQ(PolyglotRandom64[i], numbers[i]) << "index " << i;
}

// ---------------------------------------------------------------------------
// Book files written by the tests

struct Record {
    Key key;
    uint16_t move;
    uint16_t weight;
};

// Polyglot promotion coding: knight 1, bishop 2, rook 3, queen 4.
uint16_t book_move(Square from, Square to, int promotion = 0) {
    // The destination takes bits 0 to 5, the origin bits 6 to 11 and the promotion the bits from
    // 12 up, so a queen promotion adds 4 * 4096 = 16384 to the word.
    return uint16_t(promotion << 12 | from << 6 | to);
}

void put_big_endian(std::string &out, uint64_t value, int bytes) {
    // Writes the highest byte first, whatever the byte order of the machine. For 0xBEEF in 2
    // bytes, i = 1 gives 0xBE and i = 0 gives 0xEF.
    for (int i = bytes - 1; i >= 0; --i) out.push_back(char((value >> (8 * i)) & 0xFF));
}

// Each record comes out as 8 + 2 + 2 + 2 + 2 = 16 bytes. Tests that cut files at a byte offset
// rely on this size.
std::string encode(const std::vector<Record> &records) {
    std::string out;
    for (const Record &r : records) {
        put_big_endian(out, r.key, 8);
        put_big_endian(out, r.move, 2);
        put_big_endian(out, r.weight, 2);
        put_big_endian(out, 0xBEEF, 2);  // learn field: read but not used
        put_big_endian(out, 0xCAFE, 2);
    }
    return out;
}

// Records of keys that belong to no test position, to give the binary
// search something to step over.
std::vector<Record> filler(int count, Key first) {
    std::vector<Record> records;
    // Keys rise in steps of 7919 from first, so the list is already sorted: 50 records from 1 end
    // at 1 + 49 * 7919 = 388032.
    for (int i = 0; i < count; ++i)
        records.push_back({first + Key(i) * 7919, book_move(A2, A3), 1});
    return records;
}

class BookFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_test_tables(); }

    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "vorpelt_book_XXXXXX";
        // mkdtemp replaces the X characters in place and needs a terminated, writable buffer,
        // hence the copy with its own zero byte.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        ASSERT_NE(mkdtemp(buffer.data()), nullptr);
        dir = buffer.data();
        start = position_from(StartFen);
    }

    void TearDown() override {
        // Book is shared by the whole program, so a book left open here would still be open in the
        // next test.
        Book.close();
        for (const std::string &f : files) std::remove(f.c_str());
        // rmdir removes only an empty directory, so files made in it must be listed in files, as
        // write_file does.
        rmdir(dir.c_str());
    }

    std::string write_file(const std::string &name, const std::string &bytes) {
        std::string path = dir + "/" + name;
        // Writing an existing name again replaces its content. The stream closes on return, so the
        // bytes are in the file before a test opens it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // A name written twice is listed twice; the second remove in TearDown then fails without
        // effect.
        files.push_back(path);
        return path;
    }

    // Sorts by key because find_key is a binary search. The order among equal keys is not
    // guaranteed by std::sort, so tests must not count on which of them comes first.
    std::string write_book(const std::string &name, std::vector<Record> records) {
        std::sort(records.begin(), records.end(),
                  [](const Record &a, const Record &b) { return a.key < b.key; });
        return write_file(name, encode(records));
    }

    std::string dir;
    std::vector<std::string> files;
    Position start;
};

// Places the one matching record between 50 lower and 50 higher keys, the nearest of them just one
// above, so a lookup that is off by one record finds the wrong key.
TEST_F(BookFileTest, SingleRecordIsAlwaysPlayed) {
    std::vector<Record> records = filler(50, 1);
    std::vector<Record> high = filler(50, StartPositionKey + 1);
    records.insert(records.end(), high.begin(), high.end());
    records.push_back({StartPositionKey, book_move(G1, F3), 1});
    Book.open(write_book("single.bin", records));
    ASSERT_TRUE(Book.is_open());
    EXPECT_EQ(Book.entry_count, 101);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Book.get_move(start), encode_move(G1, F3));
}

TEST_F(BookFileTest, ChoiceFollowsTheWeights) {
    Book.open(write_book("weights.bin", {{StartPositionKey, book_move(E2, E4), 1},
                                         {StartPositionKey, book_move(D2, D4), 3}}));
    const int draws = 4000;
    int heavier = 0;
    for (int i = 0; i < draws; ++i) {
        Move m = Book.get_move(start);
        ASSERT_TRUE(m == encode_move(E2, E4) || m == encode_move(D2, D4)) << m;
        heavier += m == encode_move(D2, D4);
    }
    // The expected share is 3 / 4. Over 4000 draws its standard deviation is about 0.007, so the
    // limits, 0.1 to each side, are not reached by chance.
    double share = double(heavier) / draws;
    EXPECT_GE(share, 0.65);
    EXPECT_LE(share, 0.85);
}

// The run of a key can sit anywhere in the file and have several records;
// find_key must land on its first record every time.
TEST_F(BookFileTest, FindKeyReturnsFirstRecordOfTheKey) {
    struct Layout {
        int below, run, above;
    };
    // Covers a run that fills the whole file, one at either end, one in the middle, and sizes on
    // and off a power of two, such as 64 + 1 + 63 = 128.
    const Layout layouts[] = {{0, 1, 0},   {0, 3, 0},   {1, 1, 0},    {0, 1, 1},
                              {0, 2, 5},   {5, 2, 0},   {7, 3, 6},    {64, 1, 63},
                              {100, 4, 0}, {0, 4, 100}, {333, 5, 666}};
    // Far above the low filler, whose last key is about 2.6 million for 333 records, so the groups
    // stay apart and target - 1 is in no layout.
    const Key target = Key(1) << 62;
    int n = 0;
    for (const Layout &l : layouts) {
        SCOPED_TRACE(testing::Message()
                     << l.below << " below, " << l.run << " run, " << l.above << " above");
        std::vector<Record> records = filler(l.below, 1);
        // The records of the run are identical, so only the returned index can tell the first from
        // the others.
        for (int i = 0; i < l.run; ++i) records.push_back({target, book_move(A2, A3), 1});
        std::vector<Record> high = filler(l.above, target + 1);
        records.insert(records.end(), high.begin(), high.end());
        Book.open(write_book("layout" + std::to_string(n++) + ".bin", records));
        EXPECT_EQ(Book.find_key(target), l.below);
        // A key that is absent gives entry_count, one past the last index. The three probes fall
        // below all keys, in the gap just before the run, and above all keys.
        EXPECT_EQ(Book.find_key(0), Book.entry_count);
        EXPECT_EQ(Book.find_key(target - 1), Book.entry_count);
        EXPECT_EQ(Book.find_key(~Key(0)), Book.entry_count);
        BookEntry e = Book.read_entry(l.below);
        EXPECT_EQ(e.key, target);
        EXPECT_EQ(e.weight, 1);
        // The two learn values have unequal bytes, so a swapped byte order or a shifted field
        // would show.
        EXPECT_EQ(e.learn_high, 0xBEEF);
        EXPECT_EQ(e.learn_low, 0xCAFE);
    }
}

// The recorded move is a legal queen promotion in this position, so legality alone would not rule
// it out; the expected answer is still no move.
TEST_F(BookFileTest, PromotionRecordIsNeverPlayed) {
    Position pos = position_from("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    Book.open(write_book("promotion.bin", {{book_key(pos), book_move(B7, B8, 4), 1}}));
    ASSERT_TRUE(Book.is_open());
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Book.get_move(pos), MoveNone);
}

// Polyglot writes castling as the king moving to its own rook's square, such as e1h1. The engine's
// move has the same two squares, as the checks on move_from and move_to show, but must also carry
// the castling mark.
TEST_F(BookFileTest, CastlingRecordsGiveTheCastlingMoves) {
    struct Case {
        const char *fen;
        Square from, to;
        bool short_castle;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", E1, H1, true},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", E1, A1, false},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", E8, H8, true},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", E8, A8, false},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.fen << " " << square_name(c.from) << square_name(c.to));
        Position pos = position_from(c.fen);
        Book.open(write_book("castle" + std::to_string(n++) + ".bin",
                             {{book_key(pos), book_move(c.from, c.to), 1}}));
        Move m = Book.get_move(pos);
        EXPECT_TRUE(is_castle(m));
        EXPECT_EQ(move_from(m), c.from);
        EXPECT_EQ(move_to(m), c.to);
        EXPECT_EQ(is_short_castle(m), c.short_castle);
        EXPECT_TRUE(is_legal_in(pos, m));
    }
}

TEST_F(BookFileTest, WeightZeroRecordsAreNeverChosen) {
    // Each list has just one weight above zero, at the start, in the middle or at the end, so
    // there is a single right answer.
    const std::vector<uint16_t> weights[] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 5, 0, 0}};
    int n = 0;
    for (const std::vector<uint16_t> &w : weights) {
        std::vector<Record> records;
        const Square targets[] = {A3, B3, C3, D3};
        Move expected = MoveNone;
        for (size_t i = 0; i < w.size(); ++i) {
            // Gives the one-square pushes of the a to d pawns. All are legal, so nothing but the
            // weight can exclude a record.
            records.push_back({StartPositionKey, book_move(Square(A2 + i), targets[i]), w[i]});
            if (w[i]) expected = encode_move(Square(A2 + i), targets[i]);
        }
        Book.open(write_book("zero" + std::to_string(n++) + ".bin", records));
        for (int i = 0; i < 50; ++i) EXPECT_EQ(Book.get_move(start), expected);
    }
}

// The weights add up to 0, so there is nothing to draw from; the probe has to notice this before
// it picks a random number below the total.
TEST_F(BookFileTest, AllWeightsZeroGiveNoMove) {
    Book.open(write_book("allzero.bin", {{StartPositionKey, book_move(E2, E4), 0},
                                         {StartPositionKey, book_move(D2, D4), 0}}));
    ASSERT_TRUE(Book.is_open());
    EXPECT_EQ(Book.get_move(start), MoveNone);
}

TEST_F(BookFileTest, PositionNotInBookGivesNoMove) {
    // The filler keys end near 309000, far below the key of the starting position.
    Book.open(write_book("other.bin", filler(40, 3)));
    EXPECT_EQ(Book.get_move(start), MoveNone);
}

// Files that hold no whole record are no book at all.
TEST_F(BookFileTest, FilesWithoutRecordsAreNoBook) {
    const std::string record = encode({{StartPositionKey, book_move(E2, E4), 1}});
    // 0, 1 and 15 bytes: the last is one byte short of a whole record.
    const std::string contents[] = {"", record.substr(0, 1), record.substr(0, 15)};
    int n = 0;
    for (const std::string &bytes : contents) {
        SCOPED_TRACE(testing::Message() << bytes.size() << " bytes");
        Book.open(write_file("short" + std::to_string(n++) + ".bin", bytes));
        EXPECT_FALSE(Book.is_open());
        EXPECT_EQ(Book.name(), "");
        EXPECT_EQ(Book.entry_count, 0);
        EXPECT_EQ(Book.get_move(start), MoveNone);
    }
}

TEST_F(BookFileTest, MissingFileOrDirectoryIsNoBook) {
    // The directory is the subtle case: on some systems it can be opened for reading like a file,
    // and only the reads fail.
    const std::string names[] = {dir + "/missing.bin", dir, ""};
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        Book.open(name);
        EXPECT_FALSE(Book.is_open());
        EXPECT_EQ(Book.name(), "");
        EXPECT_EQ(Book.get_move(start), MoveNone);
    }
}

// The tail starts like another record of the same position: counting it
// as a record would read past the end of the file and end the program.
TEST_F(BookFileTest, TrailingPartialRecordIsIgnored) {
    std::string bytes = encode(
        {{StartPositionKey, book_move(E2, E4), 1}, {StartPositionKey, book_move(D2, D4), 1}});
    // Keeps 28 bytes: one record and the key, move and weight of the second, without its learn
    // field. Whole records are counted, so 28 / 16 gives 1.
    Book.open(write_file("tail.bin", bytes.substr(0, 16 + 12)));
    EXPECT_EQ(Book.entry_count, 1);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Book.get_move(start), encode_move(E2, E4));
}

// Whatever a corrupt file says, only legal moves come out, and the reads
// stay inside the file (a read past its end would end the program). Half
// the files are sorted so that lookups succeed; the moves are random words
// or the origin and destination of moves legal in some other position.
TEST_F(BookFileTest, GarbageNeverYieldsAnIllegalMove) {
    // The fourth line ends with a double push that allows an en-passant capture, so a position
    // with that square set is among those probed.
    const std::vector<std::string> lines[] = {
        {}, {"e2e4"}, {"e2e4", "d7d5"}, {"e2e4", "d7d5", "e4e5", "f7f5"}, {"g1f3", "g8f6"}};
    std::vector<Position> positions;
    std::vector<uint16_t> plausible;
    for (const std::vector<std::string> &line : lines) {
        positions.push_back(after_moves(StartFen, line));
        MoveListEntry moves[MaxMoves];
        int count = collect_legal_moves(positions.back(), moves);
        // The low 12 bits hold the two squares in the layout of book_move. Flags above them are
        // dropped, so a record reads as a plain move.
        for (int i = 0; i < count; ++i) plausible.push_back(uint16_t(moves[i].move & 0xFFF));
    }

    // A fixed seed, so the same eight files are written in each run.
    std::mt19937_64 rng(20240611);
    int book_moves = 0;
    for (int file = 0; file < 8; ++file) {
        std::vector<Record> records;
        int count = 1 + int(rng() % 400);
        for (int i = 0; i < count; ++i) {
            // The initialisers in braces are evaluated from left to right, so key, move and weight
            // take their random numbers in a fixed order.
            Record r{rng(), uint16_t(rng()), uint16_t(rng())};
            // A random 64-bit key would practically never match a probed position. Giving about a
            // third of the records a real key makes the lookups reach the move and weight code.
            if (rng() % 3 == 0) r.key = book_key(positions[rng() % positions.size()]);
            if (rng() % 2 == 0) r.move = plausible[rng() % plausible.size()];
            if (rng() % 4 == 0) r.weight = 0;
            records.push_back(r);
        }
        if (file % 2 == 0)
            std::sort(records.begin(), records.end(),
                      [](const Record &a, const Record &b) { return a.key < b.key; });
        std::string bytes = encode(records);
        // At most 15 bytes are added, less than a record, so the entry count checked below must
        // stay equal to count.
        bytes.append(size_t(rng() % 16), '\x5a');
        Book.open(write_file("garbage" + std::to_string(file) + ".bin", bytes));
        ASSERT_EQ(Book.entry_count, count);
        for (const Position &pos : positions)
            for (int i = 0; i < 30; ++i) {
                Move m = Book.get_move(pos);
                // No move is a valid answer here; only a move that is offered has to be legal.
                if (m == MoveNone) continue;
                ++book_moves;
                EXPECT_TRUE(is_legal_in(pos, m)) << move_to_uci(m);
            }
    }
    // Without this the test would also pass if the book never answered.
    EXPECT_GT(book_moves, 0);
}

TEST_F(BookFileTest, IllegalRecordedMoveGivesNoMove) {
    // A pawn push of three squares, a king move onto its own pawn, and an all-zero word whose
    // origin and destination are the same square. With equal weights, 30 probes will in practice
    // pick each of them.
    Book.open(write_book("illegal.bin", {{StartPositionKey, book_move(E2, E5), 1},
                                         {StartPositionKey, book_move(E1, E2), 1},
                                         {StartPositionKey, 0, 1}}));
    for (int i = 0; i < 30; ++i) EXPECT_EQ(Book.get_move(start), MoveNone);
}

// ---------------------------------------------------------------------------
// The driver's step before a search

class BookForGoTest : public BookFileTest {
protected:
    // The options belong to the whole program, so their values are read before a test changes them
    // and put back in TearDown.
    void SetUp() override {
        BookFileTest::SetUp();
        saved_own_book = get_option_string("OwnBook");
        saved_file = get_option_string("Book File");
    }
    void TearDown() override {
        set_option_value("OwnBook", saved_own_book);
        set_option_value("Book File", saved_file);
        BookFileTest::TearDown();
    }
    std::string saved_own_book, saved_file;
    SilentHost host;
};

// The file is named and holds a playable move from the start, so the switch alone decides between
// the two answers.
TEST_F(BookForGoTest, OwnBookOffGivesNoMove) {
    std::string path = write_book("a.bin", {{StartPositionKey, book_move(E2, E4), 1}});
    set_option_value("Book File", path);
    set_option_value("OwnBook", "false");
    EXPECT_EQ(book_move_for_go(start, host), MoveNone);
    set_option_value("OwnBook", "true");
    EXPECT_EQ(book_move_for_go(start, host), encode_move(E2, E4));
}

TEST_F(BookForGoTest, ChangingTheFileNameReopens) {
    std::string a = write_book("a.bin", {{StartPositionKey, book_move(E2, E4), 1}});
    std::string b = write_book("b.bin", {{StartPositionKey, book_move(D2, D4), 1}});
    set_option_value("OwnBook", "true");

    set_option_value("Book File", a);
    EXPECT_EQ(book_move_for_go(start, host), encode_move(E2, E4));
    EXPECT_EQ(Book.name(), a);

    set_option_value("Book File", b);
    EXPECT_EQ(book_move_for_go(start, host), encode_move(D2, D4));
    EXPECT_EQ(Book.name(), b);

    // A failed open must also drop the book that was open before; otherwise the move of b.bin
    // would still be played.
    set_option_value("Book File", dir + "/missing.bin");
    EXPECT_EQ(book_move_for_go(start, host), MoveNone);
    EXPECT_FALSE(Book.is_open());

    set_option_value("Book File", a);
    EXPECT_EQ(book_move_for_go(start, host), encode_move(E2, E4));
}

// A file that appears after a failed open is found at the next probe.
TEST_F(BookForGoTest, MissingFileIsRetried) {
    std::string path = dir + "/later.bin";
    set_option_value("OwnBook", "true");
    set_option_value("Book File", path);
    EXPECT_EQ(book_move_for_go(start, host), MoveNone);
    // The option text has not changed, so comparing names is not enough to trigger this open: the
    // driver must also try again when no book is open.
    write_book("later.bin", {{StartPositionKey, book_move(C2, C4), 1}});
    EXPECT_EQ(book_move_for_go(start, host), encode_move(C2, C4));
}

// "go ... searchmoves": the book answers only with a listed move, chosen
// among the listed ones by their weights; with none of them in the book
// (or only at weight 0) the search answers from the listed moves.
TEST_F(BookFileTest, SearchMovesLimitTheBookMove) {
    // Goes into the directory that is handed to start_engine. No option is sent to name the book
    // or switch it on, so the engine has to find and use it by its defaults.
    write_book("book.bin", {{StartPositionKey, book_move(E2, E4), 1},
                            {StartPositionKey, book_move(D2, D4), 3},
                            {StartPositionKey, book_move(B1, C3), 2},
                            {StartPositionKey, book_move(G1, F3), 0}});
    struct Case {
        const char *search_moves;
        std::vector<std::string> answers;
    };
    // The first case leaves out g1f3 because its weight is 0. In the second and the last no listed
    // move can come from the book, so the search picks from the list, and there g1f3 is allowed
    // again.
    const Case cases[] = {
        {"", {"e2e4", "d2d4", "b1c3"}},
        {" searchmoves a2a3", {"a2a3"}},
        {" searchmoves a2a3 e2e4", {"e2e4"}},
        {" searchmoves e2e4 b1c3", {"e2e4", "b1c3"}},
        {" searchmoves g1f3 h2h3", {"g1f3", "h2h3"}},
    };
    EngineProcess engine;
    ASSERT_TRUE(start_engine(engine, {}, dir));
    // One thread: the suite runs clock tests beside this one.
    send_line(engine, "setoption name Threads value 1");
    send_line(engine, "position startpos");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.search_moves);
        // The book's choice is random, so one answer would prove little; each case is asked
        // several times from the same position.
        for (int i = 0; i < 8; ++i) {
            send_line(engine, std::string("go wtime 1000 btime 1000") + c.search_moves);
            std::vector<std::string> seen;
            ASSERT_TRUE(wait_for_line(engine, "bestmove", &seen));
            // The word bestmove and a blank take 9 characters, and the move follows. Four
            // characters are enough because no first move is a promotion.
            std::string best = seen.back().substr(9, 4);
            EXPECT_NE(std::find(c.answers.begin(), c.answers.end(), best), c.answers.end())
                << seen.back();
        }
    }
    send_line(engine, "quit");
    EXPECT_EQ(wait_exit(engine), 0);
}

// ---------------------------------------------------------------------------
// Files that change or fail under the book

// A read that comes back short marks the probe failed instead of ending
// the program.
TEST_F(BookFileTest, ShortReadsAndBadSeeksFail) {
    struct Case {
        off_t new_size;  // -1: the file stays, the index is before its start
        int index;
    };
    // The file has 4 records, and record 2 starts at byte 32. The sizes leave nothing of it, 5
    // bytes of its key, its key and one byte of the move, or all but its last byte. Index -1 would
    // mean offset -16, which cannot be sought.
    const Case cases[] = {{0, 2}, {2 * 16 + 5, 2}, {2 * 16 + 9, 2}, {2 * 16 + 15, 2}, {-1, -1}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.new_size);
        std::string path = write_book("shrunk" + std::to_string(n++) + ".bin", filler(4, 1));
        Book.open(path);
        ASSERT_FALSE(Book.read_failed);
        if (c.new_size >= 0) {
            ASSERT_EQ(truncate(path.c_str(), c.new_size), 0);
        }
        // The returned entry is ignored: after a failed read only the flag counts.
        Book.read_entry(c.index);
        EXPECT_TRUE(Book.read_failed);
    }
}

// A probe of a file that changed since the open gives no move and closes
// the book, so the driver opens the file afresh at the next "go".
TEST_F(BookForGoTest, FileChangedSinceOpenGivesNoMoveOnce) {
    std::string path = write_book("probe.bin", {{StartPositionKey, book_move(E2, E4), 1}});
    set_option_value("OwnBook", "true");
    set_option_value("Book File", path);
    ASSERT_EQ(book_move_for_go(start, host), encode_move(E2, E4));
    // Cuts the same file that Book holds open, so the next read through the open handle comes back
    // short.
    ASSERT_EQ(truncate(path.c_str(), 0), 0);
    // Asks Book directly and not through the driver, so the closed state and the notice can be
    // checked before anything reopens the file.
    EXPECT_EQ(Book.get_move(start), MoveNone);
    EXPECT_FALSE(Book.is_open());
    EXPECT_EQ(Book.notice, "Book file " + path + " changed since it was opened, no book move");
    // The path and the option stay the same, so the new content is read only because the failed
    // probe closed the book.
    write_book("probe.bin", {{StartPositionKey, book_move(D2, D4), 1}});
    EXPECT_EQ(book_move_for_go(start, host), encode_move(D2, D4));
    EXPECT_EQ(Book.notice, "");
}

// A pipe has no size and its bytes are not ours to take.
TEST_F(BookFileTest, PipeIsNoBook) {
    int ends[2];
    // The write end stays open and nothing is written, so code that tried to read from the pipe
    // would wait forever. The file type has to be checked first.
    ASSERT_EQ(pipe(ends), 0);
    // Gives the open read end a path, as Book.open takes only names.
    std::string name = "/dev/fd/" + std::to_string(ends[0]);
    Book.open(name);
    EXPECT_FALSE(Book.is_open());
    EXPECT_EQ(Book.notice, "Book file " + name + " is not a regular file, no book");
    ::close(ends[0]);
    ::close(ends[1]);
}

// ---------------------------------------------------------------------------
// Fatal file errors: one line on the error stream, exit status 1

// The child re-runs the test from the start, so it never inherits threads
// that other tests of this program may have left running.
class BookFileDeathTest : public BookFileTest {
protected:
    void SetUp() override {
        // The style is a setting of the whole test program, so it is saved here and put back in
        // TearDown. It has to be set before EXPECT_EXIT starts the child.
        saved_style = GTEST_FLAG_GET(death_test_style);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        BookFileTest::SetUp();
    }
    void TearDown() override {
        BookFileTest::TearDown();
        GTEST_FLAG_SET(death_test_style, saved_style);
    }
    std::string saved_style;
};

TEST_F(BookFileDeathTest, CloseFails) {
    std::string path = write_book("close.bin", filler(3, 1));
    // Closing the descriptor beneath Book.file makes the later close of the stream fail, which is
    // the error wanted. The book is opened only in the child, so the parent's TearDown has just
    // its own files to remove.
    EXPECT_EXIT(
        {
            Book.open(path);
            // The child dies before TearDown: it removes its own files.
            std::remove(path.c_str());
            rmdir(dir.c_str());
            ::close(fileno(Book.file));
            Book.close();
        },
        ::testing::ExitedWithCode(1), "Failed to close book file");
}

}  // namespace
