// "info currline": the line each thread is searching, shown thread after
// thread, each once, when the poll hands thread 0 the token
// (SearchThread::print_current_line_request).
#pragma once

#include "search/search_state.h"

// At a node of thread's holding the token: its line up to ply, unless it
// is idle, and the token passed on.
void print_current_line(const PlyState *ss, int ply, int thread);
// The "info currline" line of the thread: the moves of ss up to ply.
void show_current_line(const PlyState *ss, int ply, int thread);
// Hands the current-line token on from thread t to the next active
// thread; sleeping threads have no line and pass it on.
void pass_current_line_request(int t);
