// The fuzz harnesses: each takes one input of any bytes and aborts with a
// message on stderr when the engine misbehaves on it. libFuzzer drives
// them in the fuzz build (fuzz_entry.cpp); fuzz-replay runs the saved
// inputs through them in every build, so a fault found once stays tested.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A FEN read, written back and read again; every legal move two plies
// deep generated, checked, made and unmade.
void fuzz_fen(const uint8_t *data, size_t size);
// Command lines for the real command handler, searches cut off after a
// few thousand nodes.
void fuzz_commands(const uint8_t *data, size_t size);
// The bytes as a Polyglot book, probed in a few positions and along the
// lines its moves lead to.
void fuzz_book(const uint8_t *data, size_t size);

// Shared by the harnesses.
namespace fuzz {

// Engine tables and threads, once per process; protocol output (fd 1)
// goes to /dev/null from then on.
void init_engine_once();
// Puts back what an input may have changed that the next input would see:
// options, the castling table, piece-square noise, the random generator,
// the hash table, the root position, the book and the search log.
void reset_engine_state();
[[noreturn]] void fail(const std::string &what, const std::string &detail);
// A memory file holding bytes, and a path that opens it.
int memory_file(const char *name);
void rewrite_memory_file(int fd, const uint8_t *data, size_t size);
std::string memory_file_path(int fd);

}  // namespace fuzz
