// Move generators. Each writes into a caller-owned list (MaxMoves slots)
// from the given start and returns the number written; none allocates,
// sorts or scores. Captures, quiet moves and quiet checks are
// pseudo-legal (filter with legal_given_pins); evasions are legal.
#pragma once

#include <cstdint>
#include <string>

#include "core/position.h"

int generate_captures(const Position &pos, MoveListEntry *list);
int generate_quiet_moves(const Position &pos, MoveListEntry *list);
int generate_check_evasions(const Position &pos, MoveListEntry *list);
int generate_quiet_checks(const Position &pos, MoveListEntry *list);
int collect_legal_moves(const Position &pos, MoveListEntry *list);
bool is_checkmated(const Position &pos);
// The legal move of pos whose coordinate text (move_to_uci) is text, or
// MoveNone.
Move legal_move_named(const Position &pos, const std::string &text);

// Leaves of the legal move tree below pos at the given depth (the last
// ply is counted without being made). pos is restored.
uint64_t perft(Position &pos, int depth);
