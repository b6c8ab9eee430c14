// Entry point pieces and the command loop.
#pragma once

#include <string>

#include "core/position.h"

extern Position RootPosition;
extern const char *StartFen;

std::string engine_name();
void handle_command(const std::string &line);
// Orderly exit with status 0: closes the book, stops the threads and
// frees the per-thread tables.
[[noreturn]] void quit_engine();
