// Opening book in the Polyglot format, read straight from the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/position.h"

struct BookEntry {
    uint64_t key;
    uint16_t move, weight, learn_high, learn_low;
};

struct OpeningBook {
    FILE *file = nullptr;
    std::string file_name;
    int entry_count = 0;

    void open(const std::string &name);
    void close();
    bool is_open() const;
    std::string name() const;
    Move get_move(const Position &pos);
    int find_key(uint64_t key);
    BookEntry read_entry(int index);
    uint64_t read_integer(int bytes);
};

extern OpeningBook Book;

Key book_key(const Position &pos);
// The driver's first step of a normal "go": re-opens the book named by
// "Book File" if needed and returns a book move, or MoveNone.
Move book_move_for_go(const Position &root);
