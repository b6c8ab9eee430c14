/*
 * Produces random words from one global state array, so each draw depends on all earlier ones.
 * Seeding leaves Index at N, which makes the next draw refill the whole array before reading it. A
 * draw without prior seeding falls back to a default seed.
 */
#include "core/random.h"

namespace {

// MT19937, 32-bit, as in the reference implementation.
constexpr int N = 624;
constexpr int M = 397;
constexpr uint32_t MatrixA = 0x9908B0DFu;
constexpr uint32_t UpperMask = 0x80000000u;
constexpr uint32_t LowerMask = 0x7FFFFFFFu;

uint32_t State[N];
int Index = N + 1;  // N + 1: never seeded

// Index doubles as the loop counter, so it ends at N and forces a refill.
void init_genrand(uint32_t s) {
    State[0] = s;
    for (Index = 1; Index < N; Index++)
        State[Index] =
            1812433253u * (State[Index - 1] ^ (State[Index - 1] >> 30)) + uint32_t(Index);
}

void init_by_array(const uint32_t *key, int length) {
    init_genrand(19650218u);
    int i = 1, j = 0;
    for (int k = N > length ? N : length; k; k--) {
        State[i] =
            (State[i] ^ ((State[i - 1] ^ (State[i - 1] >> 30)) * 1664525u)) + key[j] + uint32_t(j);
        i++;
        j++;
        if (i >= N) {
            State[0] = State[N - 1];
            i = 1;
        }
        if (j >= length) j = 0;
    }
    for (int k = N - 1; k; k--) {
        State[i] = (State[i] ^ ((State[i - 1] ^ (State[i - 1] >> 30)) * 1566083941u)) - uint32_t(i);
        i++;
        if (i >= N) {
            State[0] = State[N - 1];
            i = 1;
        }
    }
    // A nonzero word guarantees that the state is not all zero, from which the recurrence could
    // never escape.
    State[0] = 0x80000000u;
}

void refill() {
    static const uint32_t Mag01[2] = {0, MatrixA};
    int k = 0;
    for (; k < N - M; k++) {
        uint32_t y = (State[k] & UpperMask) | (State[k + 1] & LowerMask);
        State[k] = State[k + M] ^ (y >> 1) ^ Mag01[y & 1];
    }
    // From k = 227 on, the offset wraps to words this pass has already renewed, starting at
    // State[0].
    for (; k < N - 1; k++) {
        uint32_t y = (State[k] & UpperMask) | (State[k + 1] & LowerMask);
        State[k] = State[k + (M - N)] ^ (y >> 1) ^ Mag01[y & 1];
    }
    uint32_t y = (State[N - 1] & UpperMask) | (State[0] & LowerMask);
    State[N - 1] = State[M - 1] ^ (y >> 1) ^ Mag01[y & 1];
    Index = 0;
}

}  // namespace

void seed_random() {
    static const uint32_t Key[4] = {0x123, 0x234, 0x345, 0x456};
    init_by_array(Key, 4);
}

uint32_t random_u32() {
    if (Index >= N) {
        if (Index == N + 1) init_genrand(5489u);
        refill();
    }
    uint32_t y = State[Index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

uint64_t random_u64() {
    // A separate statement fixes the draw order, which the operands of | would leave open.
    uint64_t high = random_u32();
    return high << 32 | random_u32();
}
