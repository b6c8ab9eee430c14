// Large zeroed blocks for the transposition table: mapped lazily, on 2 MB
// pages where the system gives them, so that the random probes of a
// large table do not miss the address translation cache at every node.
#pragma once

#include <cstddef>

// Zeroed memory of the given size, aligned to at least 64 bytes, or null.
void *allocate_large(size_t bytes);
// Gives back a block of allocate_large; bytes is the size asked for.
void free_large(void *memory, size_t bytes);
