#include "uci/book.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "core/random.h"
#include "movegen/movegen.h"
#include "platform/console.h"
#include "uci/options.h"
#include "uci/polyglot_random.h"

OpeningBook Book;

namespace {

constexpr int EntrySize = 16;

// A book that cannot be read any more leaves the engine in no sane state.
// Helper threads may still be parked, so no destructors run on the way
// out; print_error has already written the line unbuffered.
[[noreturn]] void fail(const std::string &message) {
    print_error(message);
    std::_Exit(1);
}

// Polyglot orders the kinds black pawn, white pawn, black knight, ...
int polyglot_kind(Piece p) { return 2 * (type_of(p) - 1) + (color_of(p) == White ? 1 : 0); }

bool is_directory(FILE *f) {
    struct stat info;
    return fstat(fileno(f), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

Key book_key(const Position &pos) {
    Key key = 0;
    for (Square s = A1; s <= H8; ++s)
        if (!is_empty(pos, s)) key ^= PolyglotRandom64[64 * polyglot_kind(pos.board[s]) + s];

    if (can_castle_kingside(pos, White)) key ^= PolyglotRandom64[PolyglotCastlingIndex];
    if (can_castle_queenside(pos, White)) key ^= PolyglotRandom64[PolyglotCastlingIndex + 1];
    if (can_castle_kingside(pos, Black)) key ^= PolyglotRandom64[PolyglotCastlingIndex + 2];
    if (can_castle_queenside(pos, Black)) key ^= PolyglotRandom64[PolyglotCastlingIndex + 3];

    if (pos.en_passant_square != NoSquare)
        key ^= PolyglotRandom64[PolyglotEnPassantIndex + file_of(pos.en_passant_square)];

    if (pos.side_to_move == White) key ^= PolyglotRandom64[PolyglotTurnIndex];
    return key;
}

void OpeningBook::open(const std::string &name) {
    close();
    file_name = name;
    entry_count = 0;
    file = std::fopen(name.c_str(), "rb");
    if (!file) return;

    // A directory opens for reading here but holds no records and reports
    // a nonsense size: it is no book, like a missing file.
    if (is_directory(file)) {
        std::fclose(file);
        file = nullptr;
        return;
    }

    // Unbuffered: a probe reads a few hundred bytes at most, and every read
    // sees the file as it is now rather than a block cached at open.
    std::setvbuf(file, nullptr, _IONBF, 0);

    if (std::fseek(file, 0, SEEK_END) != 0) fail("Failed to open book file " + name);
    long size = std::ftell(file);
    if (size < 0) fail("Failed to open book file " + name);

    // A trailing partial record is ignored.
    long count = size / EntrySize;
    entry_count = count > INT_MAX ? INT_MAX : int(count);
}

void OpeningBook::close() {
    if (!file) return;
    FILE *f = file;
    file = nullptr;
    entry_count = 0;
    if (std::fclose(f) != 0) fail("Failed to close book file");
}

bool OpeningBook::is_open() const { return file != nullptr && entry_count != 0; }

std::string OpeningBook::name() const { return is_open() ? file_name : std::string(); }

uint64_t OpeningBook::read_integer(int bytes) {
    uint64_t n = 0;
    for (int i = 0; i < bytes; ++i) {
        int c = file ? std::fgetc(file) : EOF;
        if (c == EOF) fail("Failed to read " + std::to_string(bytes) + " bytes from book file");
        n = n << 8 | uint64_t(c);
    }
    return n;
}

BookEntry OpeningBook::read_entry(int index) {
    if (!file || std::fseek(file, long(index) * EntrySize, SEEK_SET) != 0)
        fail("Failed to read book entry at index " + std::to_string(index));
    BookEntry e;
    e.key = read_integer(8);
    e.move = uint16_t(read_integer(2));
    e.weight = uint16_t(read_integer(2));
    e.learn_high = uint16_t(read_integer(2));
    e.learn_low = uint16_t(read_integer(2));
    return e;
}

// First record with the key. On a file that is not sorted the search
// still stays within the records and at worst finds nothing.
int OpeningBook::find_key(uint64_t key) {
    if (entry_count == 0) return entry_count;
    int lo = 0, hi = entry_count - 1;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (key > read_entry(mid).key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return read_entry(lo).key == key ? lo : entry_count;
}

// Each record replaces the earlier choice with probability weight / sum,
// which picks every record in proportion to its weight with one draw per
// record. Records of weight 0 are never picked; while every weight so far
// is 0 there is nothing to draw from and no number is consumed.
Move OpeningBook::get_move(const Position &pos) {
    if (!is_open()) return MoveNone;

    Key key = book_key(pos);
    int chosen = 0;
    uint64_t sum = 0;
    for (int i = find_key(key); i < entry_count; ++i) {
        BookEntry e = read_entry(i);
        if (e.key != key) break;
        sum += e.weight;
        if (sum == 0) continue;
        if (random_u32() % sum < e.weight) chosen = e.move;
    }
    if (chosen == 0) return MoveNone;

    // Only a legal move of the position may come out of the book, whatever
    // the file holds. The whole stored word is compared with the origin and
    // destination, so a record with a promotion piece never matches.
    MoveListEntry moves[MaxMoves];
    int count = collect_legal_moves(pos, moves);
    for (int i = 0; i < count; ++i)
        if ((moves[i].move & 0xFFF) == chosen) return moves[i].move;
    return MoveNone;
}

Move book_move_for_go(const Position &root) {
    if (!get_option_bool("OwnBook")) return MoveNone;
    std::string name = get_option_string("Book File");
    if (Book.name() != name) {
        Book.close();
        Book.open(name);
    }
    return Book.get_move(root);
}
