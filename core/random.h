// The engine's one random generator: 32-bit MT19937 seeded with the
// reference array initialisation. Zobrist keys, piece-square noise and
// book choices all draw from it, so start-up order fixes every key.
#pragma once

#include <cstdint>

void seed_random();
uint32_t random_u32();
uint64_t random_u64();  // first draw in the high half
