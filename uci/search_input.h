// Input while the search runs (the command loop is not reading then).
#pragma once

// Non-zero when a line (or the end of input) is waiting; never blocks.
int input_available();
// Reads one line and obeys "quit", "stop" and "ponderhit".
void handle_search_input();
// Blocks until "stop" or "ponderhit"; "quit" ends the program.
void wait_for_stop_or_ponderhit();
