// Read-only questions about a position: attacks, pins, discovered-check
// candidates, legality, checks, static exchange and draws.
#pragma once

#include "core/bitboard.h"
#include "core/position.h"

// Exchange units by piece code (pawn 1 ... queen 10, king 100).
extern const int SeeValue[17];

bool is_attacked_by(const Position &pos, Square s, Color c);
Bitboard find_pinned(const Position &pos, Color c);
Bitboard find_discovery_candidates(const Position &pos, Color c);

// Legality of a generated (pseudo-legal) move; pinned = find_pinned(stm).
bool legal_given_pins(const Position &pos, Move m, Bitboard pinned);
// Full test for a move word from outside the generators (hash, killers);
// returns m when legal, else MoveNone. Only asked when not in check.
Move validate_move(const Position &pos, Move m);
// validate_move without the pin and check test: what a generator could
// produce (castling is tested in full). Asserted by make_move.
bool is_pseudo_legal(const Position &pos, Move m);
bool gives_check(const Position &pos, Move m, Bitboard candidates);
int exchange_value(const Position &pos, Square from, Square to);
int exchange_value(const Position &pos, Move m);
bool is_drawn(const Position &pos);

inline Bitboard rook_attacks_from(const Position &pos, Square s) {
    return rook_attacks(s, pos.pieces_by_type[0]);
}
inline Bitboard bishop_attacks_from(const Position &pos, Square s) {
    return bishop_attacks(s, pos.pieces_by_type[0]);
}
inline Bitboard queen_attacks_from(const Position &pos, Square s) {
    return queen_attacks(s, pos.pieces_by_type[0]);
}
