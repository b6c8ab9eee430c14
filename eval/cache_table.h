// The memory of the per-thread pawn and material tables: both cache
// results only, so a smaller table costs speed, never play.
#pragma once

#include <cstdlib>
#include <string>

#include "core/types.h"
#include "platform/console.h"

// Empties a table. Entry i has key i + 1: a zeroed entry would match
// key 0, which real positions have.
template <typename Entry>
void clear_cache_table(Entry *entries, int count) {
    for (int i = 0; i < count; i++) {
        entries[i] = Entry{};
        entries[i].key = Key(i + 1);
    }
}

// Entries for a table of full entries (a power of two), halved while the
// memory cannot be had, the reserve (reserve_count entries) as the last
// resort; count is set to the size had, and an "info string" says so
// when it is smaller. The entries are empty (clear_cache_table).
template <typename Entry>
Entry *allocate_cache_table(int full, Entry *reserve, int reserve_count, const char *what,
                            int &count) {
    count = full;
    Entry *entries = nullptr;
    while (count > reserve_count &&
           !(entries = static_cast<Entry *>(std::calloc(size_t(count), sizeof(Entry)))))
        count /= 2;
    if (!entries) entries = reserve;
    if (count < full)
        print_line("info string Failed to allocate " + std::to_string(full * sizeof(Entry)) +
                   " bytes for " + what + " hash table, using " +
                   std::to_string(size_t(count) * sizeof(Entry)) + " bytes");
    clear_cache_table(entries, count);
    return entries;
}
