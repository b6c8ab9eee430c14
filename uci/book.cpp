#include "uci/book.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "core/random.h"
#include "movegen/movegen.h"
#include "platform/console.h"
#include "platform/files.h"
#include "uci/options.h"
#include "uci/polyglot_random.h"

OpeningBook Book;

namespace {

constexpr int EntrySize = 16;

// A book file that cannot be closed leaves the engine in no sane state.
// Helper threads may still be parked, so no destructors run on the way
// out; print_error has already written the line unbuffered.
[[noreturn]] void fail(const std::string &message) {
    print_error(message);
    std::_Exit(1);
}

// Polyglot orders the kinds black pawn, white pawn, black knight, ...
int polyglot_kind(Piece p) { return 2 * (type_of(p) - 1) + (color_of(p) == White ? 1 : 0); }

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
    read_failed = false;
    notice.clear();
    // Anything but a regular file is turned away before a read; a missing
    // or unreadable file is simply no book.
    RegularFile opened = open_regular_file(name, FileAccess::Read);
    if (opened.not_regular) notice = "Book file " + name + " is not a regular file, no book";
    file = opened.file;
    if (!file) return;
    // Unbuffered: a probe reads a few hundred bytes at most, and every read
    // sees the file as it is now rather than a block cached at open.
    std::setvbuf(file, nullptr, _IONBF, 0);

    file_size = opened.size;
    file_time = opened.modified;
    // A trailing partial record is ignored.
    long long count = file_size / EntrySize;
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
        int c = file && !read_failed ? std::fgetc(file) : EOF;
        if (c == EOF) {
            read_failed = true;
            return 0;
        }
        n = n << 8 | uint64_t(c);
    }
    return n;
}

BookEntry OpeningBook::read_entry(int index) {
    BookEntry e{};
    if (!file || index < 0 || std::fseek(file, long(index) * EntrySize, SEEK_SET) != 0) {
        read_failed = true;
        return e;
    }
    e.key = read_integer(8);
    e.move = uint16_t(read_integer(2));
    e.weight = uint16_t(read_integer(2));
    e.learn_high = uint16_t(read_integer(2));
    e.learn_low = uint16_t(read_integer(2));
    return e;
}

// First record with the key. On a file that is not sorted the search
// still stays within the records and at worst finds nothing; a failed
// read ends it with nothing found.
int OpeningBook::find_key(uint64_t key) {
    if (entry_count == 0) return entry_count;
    int lo = 0, hi = entry_count - 1;
    while (lo < hi && !read_failed) {
        int mid = lo + (hi - lo) / 2;
        if (key > read_entry(mid).key)
            lo = mid + 1;
        else
            hi = mid;
    }
    BookEntry e = read_entry(lo);
    return !read_failed && e.key == key ? lo : entry_count;
}

// Each record replaces the earlier choice with probability weight / sum,
// which picks every record in proportion to its weight with one draw per
// record. Records of weight 0 are never picked; while every weight so far
// is 0 there is nothing to draw from and no number is consumed.
Move OpeningBook::get_move(const Position &pos, const Move *only) {
    if (!is_open()) return MoveNone;
    if (!unchanged()) {
        give_up("Book file " + file_name + " changed since it was opened, no book move");
        return MoveNone;
    }

    // Only a legal move of the position may come out of the book, whatever
    // the file holds. The whole stored word is compared with the origin and
    // destination, so a record with a promotion piece never matches.
    MoveListEntry moves[MaxMoves];
    int count = collect_legal_moves(pos, moves);
    auto legal_move_of = [&](int word) {
        for (int i = 0; i < count; ++i)
            if ((moves[i].move & 0xFFF) == word) return moves[i].move;
        return Move(MoveNone);
    };
    // A record of a move outside the list is passed over as if it were
    // not there: it takes no share of the weights and draws no number.
    auto allowed = [&](int word) {
        if (!only || only[0] == MoveNone) return true;
        Move m = legal_move_of(word);
        for (int i = 0; m != MoveNone && only[i] != MoveNone; ++i)
            if (only[i] == m) return true;
        return false;
    };

    read_failed = false;
    Key key = book_key(pos);
    int chosen = 0;
    uint64_t sum = 0;
    for (int i = find_key(key); i < entry_count; ++i) {
        BookEntry e = read_entry(i);
        if (read_failed || e.key != key) break;
        if (!allowed(e.move)) continue;
        sum += e.weight;
        if (sum == 0) continue;
        if (random_u32() % sum < e.weight) chosen = e.move;
    }
    if (read_failed) {
        give_up("Failed to read book file " + file_name + ", no book move");
        return MoveNone;
    }
    if (chosen == 0) return MoveNone;
    return legal_move_of(chosen);
}

bool OpeningBook::unchanged() const {
    struct stat info;
    return file && fstat(fileno(file), &info) == 0 && info.st_size == file_size &&
           info.st_mtim.tv_sec == file_time.tv_sec && info.st_mtim.tv_nsec == file_time.tv_nsec;
}

void OpeningBook::give_up(const std::string &why) {
    notice = why;
    close();
}

Move book_move_for_go(const Position &root, SearchHost &host, const Move *search_moves) {
    if (!get_option_bool("OwnBook")) return MoveNone;
    std::string name = get_option_string("Book File");
    Book.notice.clear();
    if (Book.name() != name) {
        Book.close();
        Book.open(name);
    }
    Move m = Book.get_move(root, search_moves);
    if (!Book.notice.empty()) host.print_line("info string " + Book.notice);
    return m;
}
