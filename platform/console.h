// Standard input and output for the protocol.
//
// One line reader owns file descriptor 0: the command loop reads through
// it and the search asks it, without blocking, whether input is waiting.
// Only a complete line counts as waiting: the start of a line is kept in
// the buffer until its line feed arrives, so the search never blocks on
// a GUI that writes one line in several pieces.
#pragma once

#include <cstddef>
#include <string>

// Longest line kept; the rest of a longer line is read and dropped, so
// junk input cannot grow memory without bound.
constexpr size_t MaxLineLength = 1 << 20;

// Blocking read of the next line without its line feed (a trailing
// carriage return is kept: callers tokenise on whitespace). Returns false
// at end of input or on a read error. With max_length, a longer line is
// handed out in pieces of max_length characters, one piece per call.
bool read_line(std::string &line, size_t max_length = MaxLineLength);

// True when read_line with the same max_length would not block: a whole
// line (or, with a max_length below MaxLineLength, a piece of that
// length) has arrived, or the input has been closed (so the next read
// fails and the engine quits). Never blocks.
bool input_waiting(size_t max_length = MaxLineLength);

// Reads from fd from now on, dropping what was buffered from the old one
// and forgetting that it was closed. The engine always reads fd 0; tests
// feed each input from a file of its own.
void set_input_fd(int fd);

// Writes text plus a line feed in one call and flushes it; serialised by
// the output lock, so lines from several threads never interleave.
void print_line(const std::string &text);
// Same for standard error.
void print_error(const std::string &text);
