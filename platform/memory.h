// Large zeroed blocks for the transposition table: on 2 MB pages where
// the system gives them, so that the random probes of a large table do
// not miss the address translation cache at every node.
#pragma once

#include <cstddef>

// Zeroed memory of the given size, aligned to at least 64 bytes, or null.
void *allocate_large(size_t bytes);
// The system maps a large block only when it is first written to, and
// getting each 2 MB page can take milliseconds: this writes every page of
// the block once (it stays zeroed), so that the cost is paid here and
// not by whoever uses the block first.
void touch_large(void *memory, size_t bytes);
// Gives back a block of allocate_large; bytes is the size asked for.
void free_large(void *memory, size_t bytes);
