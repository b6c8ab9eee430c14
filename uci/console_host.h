// The search's host in the engine: input from the console while the
// search runs (the command loop is not reading then), protocol lines to
// standard output, and the search log.
#pragma once

#include "search/host.h"

// Reads one line (a long one in pieces) and tells what it asks of the
// search; its first word decides, by its leading letters. "isready" is
// answered at once. The end of input counts as "quit".
SearchCommand read_search_input();
// Blocks until a line whose first word is "stop" or "ponderhit"; true
// when "quit" (or the end of input) came first.
bool wait_for_stop_or_ponderhit();

// The one console host of the program.
SearchHost &console_host();
