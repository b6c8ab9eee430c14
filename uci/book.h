// Opening book in the Polyglot format, read straight from the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "core/position.h"
#include "search/host.h"

// The file is a run of 16-byte records sorted by key, with no header:
// key (8 bytes), move, weight and the two learn halves (2 bytes each), all
// big-endian. The move word holds the destination in bits 0-5, the origin
// in bits 6-11 and a promotion piece in bits 12-14; castling is the king
// taking its own rook, as in the engine's move word. Records are read
// from the file at every probe, never loaded into memory.
//
// Only a regular file is a book: a pipe, a FIFO or a device could block
// the engine or be consumed by reading it. A file whose size or time
// changes while open, or a read that comes back short, costs the probe
// its move and closes the book, so the next "go" opens the file as it is
// then.
struct BookEntry {
    uint64_t key;
    uint16_t move, weight, learn_high, learn_low;
};

struct OpeningBook {
    FILE *file = nullptr;
    std::string file_name;
    int entry_count = 0;
    // What the file looked like at open; a probe that finds it otherwise
    // does not trust the record count.
    long long file_size = 0;
    timespec file_time{};
    bool read_failed = false;  // set by a failed seek or short read
    // Why the last open or probe found no book, when the GUI should hear
    // of it; empty otherwise.
    std::string notice;

    void open(const std::string &name);
    void close();
    bool is_open() const;
    std::string name() const;
    // A weighted random choice among the position's records; with a list
    // of moves (ended by MoveNone, empty meaning all), among the records
    // of listed moves only.
    Move get_move(const Position &pos, const Move *only = nullptr);
    int find_key(uint64_t key);
    BookEntry read_entry(int index);
    uint64_t read_integer(int bytes);
    // The file still has the size and time it had at open.
    bool unchanged() const;
    // Sets the notice and closes the book.
    void give_up(const std::string &why);
};

extern OpeningBook Book;

// The Polyglot key, computed from scratch; unrelated to the Zobrist key.
Key book_key(const Position &pos);
// The driver's first step of a normal "go": re-opens the book named by
// "Book File" if needed and returns a book move, or MoveNone. A notice
// of the book goes to host as an "info string". With "searchmoves" the
// move is one of them or none.
Move book_move_for_go(const Position &root, SearchHost &host, const Move *search_moves = nullptr);
