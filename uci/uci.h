// Entry point pieces and the command loop.
#pragma once

#include <string>

#include "core/position.h"
#include "search/host.h"

extern Position RootPosition;

// The options, then the engine's tables in their start-up order
// (init_start_up_tables).
void init_engine_tables();
// Throws away a wall-clock-dependent count of random numbers so that book
// choices and "Randomness" differ from run to run.
void warm_up_random();

std::string engine_name();
// The name for a given version text; an empty version names the build
// date ("Jan  1 2009" gives "Vorpelt 090101").
std::string engine_name_for(const std::string &version, const std::string &build_date);
// One command line; false when it asks to quit, which only the caller
// carries out (quit_engine in the program, the next input in a test). A
// search takes its input from host and writes its lines there.
bool handle_command(const std::string &line, SearchHost &host);
// The same with the console host.
bool handle_command(const std::string &line);
// Orderly exit with status 0: closes the book, stops the threads and
// frees the per-thread tables.
[[noreturn]] void quit_engine();
