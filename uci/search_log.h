// Optional human-readable log of every search ("Use Search Log").
#pragma once

#include <string>

#include "core/position.h"

// False when nothing was opened; a name that is there but is no regular
// file is not opened at all, and refusal then says so for the GUI.
bool open_search_log(const std::string &file_name, std::string *refusal = nullptr);
void close_search_log();
bool search_log_is_open();
void log_search_start(const Position &pos, bool infinite, bool ponder, int time, int increment,
                      int moves_to_go);
// Writes one line (a line feed is appended) and flushes.
void log_line(const std::string &line);
std::string format_log_line(const Position &pos, int iteration, int elapsed_ms, uint64_t nodes,
                            Value value, const Move *pv);
void log_search_end(const Position &pos, Move best, Move ponder);
std::string score_to_log_text(Value v);
std::string time_to_log_text(int ms);
std::string line_to_san(const Position &pos, const Move *moves);
