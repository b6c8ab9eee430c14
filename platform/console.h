// Standard input and output for the protocol.
//
// One line reader owns file descriptor 0: the command loop reads through
// it and the search asks it, without blocking, whether input is waiting.
// A line already read into its buffer counts as waiting input, so
// nothing the GUI sent can hide in a buffer while poll(2) says "empty".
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

// True when a whole line is buffered, bytes are waiting on fd 0, or the
// input has been closed (so the next read fails and the engine quits).
bool input_waiting();

// Writes text plus a line feed in one call and flushes it; serialised by
// the output lock, so lines from several threads never interleave.
void print_line(const std::string &text);
// Same for standard error.
void print_error(const std::string &text);
