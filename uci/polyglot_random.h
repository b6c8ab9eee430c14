// The 781 published random numbers of the Polyglot book key. Indices:
// 64 * kind + square for the pieces (kind 0 = black pawn, 1 = white pawn,
// ..., 11 = white king), then the four castling rights, the eight
// en-passant files and White to move.
#pragma once

#include <cstdint>

constexpr int PolyglotRandomCount = 781;
constexpr int PolyglotCastlingIndex = 768;   // K, Q, k, q
constexpr int PolyglotEnPassantIndex = 772;  // + file
constexpr int PolyglotTurnIndex = 780;       // White to move

extern const uint64_t PolyglotRandom64[PolyglotRandomCount];
