/*
 * Builds the lookup tables behind attack, line and pawn-span queries. The masks and multipliers at
 * the top are fixed data; the arrays after them start zeroed and hold real values once
 * init_bitboard_tables() has run. That function works in dependency order: directions between
 * squares come first because the between-masks walk along them, and the slider blocks come before
 * the empty-board attacks read out of them. Slider blocks are filled by walking rays for each
 * blocker subset and storing the result where slider_index() points, so filling and lookup must
 * share that index function.
 */
#include "core/bitboard.h"

// Hand-laid tables: one row per rank or file.
// clang-format off
const Bitboard FileMask[8] = {
    0x0101010101010101ULL, 0x0202020202020202ULL, 0x0404040404040404ULL, 0x0808080808080808ULL,
    0x1010101010101010ULL, 0x2020202020202020ULL, 0x4040404040404040ULL, 0x8080808080808080ULL};

const Bitboard RankMask[8] = {0xFFULL,         0xFF00ULL,         0xFF0000ULL,         0xFF000000ULL,
                              0xFF00000000ULL, 0xFF0000000000ULL, 0xFF000000000000ULL, 0xFF00000000000000ULL};

// Built from FileMask, which has to stay defined above: initialisers in one source file run from
// top to bottom. The edge files have a single neighbour, so nothing wraps from the h-file to the
// a-file.
const Bitboard AdjacentFilesMask[8] = {
    FileMask[1],  FileMask[0] | FileMask[2], FileMask[1] | FileMask[3], FileMask[2] | FileMask[4],
    FileMask[3] | FileMask[5], FileMask[4] | FileMask[6], FileMask[5] | FileMask[7], FileMask[6]};

const Bitboard FileAndAdjacentMask[8] = {
    FileMask[0] | FileMask[1], FileMask[0] | FileMask[1] | FileMask[2],
    FileMask[1] | FileMask[2] | FileMask[3], FileMask[2] | FileMask[3] | FileMask[4],
    FileMask[3] | FileMask[4] | FileMask[5], FileMask[4] | FileMask[5] | FileMask[6],
    FileMask[5] | FileMask[6] | FileMask[7], FileMask[6] | FileMask[7]};

// The second index is a rank counted from that colour's own side, so [Black][1] is RankMask[6],
// where the black pawns start.
const Bitboard RelativeRankMask[2][8] = {
    {RankMask[0], RankMask[1], RankMask[2], RankMask[3], RankMask[4], RankMask[5], RankMask[6], RankMask[7]},
    {RankMask[7], RankMask[6], RankMask[5], RankMask[4], RankMask[3], RankMask[2], RankMask[1], RankMask[0]}};

// Ranks strictly in front of the given one as that colour moves. For White, rank index 6 leaves
// just the top byte and index 7 leaves nothing.
const Bitboard AheadMask[2][8] = {
    {0xFFFFFFFFFFFFFF00ULL, 0xFFFFFFFFFFFF0000ULL, 0xFFFFFFFFFF000000ULL, 0xFFFFFFFF00000000ULL,
     0xFFFFFF0000000000ULL, 0xFFFF000000000000ULL, 0xFF00000000000000ULL, 0},
    {0, 0xFFULL, 0xFFFFULL, 0xFFFFFFULL, 0xFFFFFFFFULL, 0xFFFFFFFFFFULL, 0xFFFFFFFFFFFFULL,
     0xFFFFFFFFFFFFFFULL}};

// Entry 0 contains a1 (bit 0 of the low byte 0x55), so it holds the dark squares; entry 1 is its
// complement.
const Bitboard ShadeSquares[2] = {0xAA55AA55AA55AA55ULL, 0x55AA55AA55AA55AAULL};

// Indexed by the top six bits of the hash in lowest_square_by_table(), so it is tied to that
// multiplier. For b = 1 the fold is 1, the multiplier's top six bits are 30, and entry 30 is 0.
const int LowestBitTable[64] = {63, 30, 3,  32, 25, 41, 22, 33, 15, 50, 42, 13, 11, 53, 19, 34,
                                61, 29, 2,  51, 21, 43, 45, 10, 18, 47, 1,  54, 9,  57, 0,  35,
                                62, 31, 40, 4,  49, 5,  52, 26, 60, 6,  23, 44, 46, 27, 56, 16,
                                7,  39, 48, 24, 59, 14, 12, 55, 38, 28, 58, 20, 37, 17, 36, 8};

// Pairs found offline by tools/magic_search (collision-free for the
// shifts below).
const MagicPair RookMagic[64] = {
    {0xC88002C0, 0xD7445CDE}, {0xF2001722, 0xD0A505C1}, {0x88100012, 0x00400A00}, {0x41010024, 0x08001000},
    {0x10080044, 0x04088100}, {0x01000405, 0x00080203}, {0x40808281, 0x1002480D}, {0x2E8016A9, 0xB1DBFC80},
    {0x20201020, 0x0A002440}, {0x90404020, 0x40481000}, {0x02048020, 0xB0A01000}, {0x00228010, 0x40088800},
    {0x00104004, 0x00401800}, {0x86608004, 0x40228008}, {0x02240803, 0x92120028}, {0x20008081, 0x00084588},
    {0x20020404, 0x00402080}, {0xE4C06040, 0x00205041}, {0x80001010, 0x44A00200}, {0x08002202, 0x90008040},
    {0x10840041, 0x2A014200}, {0x20020202, 0x08085024}, {0x00104101, 0x00020004}, {0x00480301, 0x16014080},
    {0x04C09026, 0x10C22112}, {0x02108106, 0x0B042040}, {0x00032003, 0x10144080}, {0xD116DA06, 0x1DC012A9},
    {0x00880812, 0x02200440}, {0x00020102, 0x00190610}, {0x00820601, 0x01002200}, {0x00210881, 0x80004300},
    {0x10508840, 0x04800020}, {0x801002A1, 0x80401040}, {0x08048218, 0x00806001}, {0x80041902, 0x10101041},
    {0x00001881, 0x41040004}, {0x00024A04, 0x08820200}, {0x00008001, 0x00800242}, {0x21000069, 0x20400080},
    {0x40804840, 0x20001000}, {0x0C410030, 0x00808040}, {0x04E0122A, 0x90082000}, {0x300050A1, 0x22080800},
    {0x0800240A, 0x01010010}, {0x8808118C, 0x40020200}, {0x24504223, 0x00010004}, {0x48894009, 0x12C08080},
    {0x00828243, 0x80052100}, {0x481008C0, 0x02208040}, {0x0084A091, 0x08140020}, {0x04010014, 0x00482100},
    {0x0080B854, 0x40048080}, {0x00040002, 0x01004040}, {0x40800601, 0x00040300}, {0x041A01C5, 0x00400040},
    {0x4C2A0011, 0x0164C282}, {0x05202031, 0x82C00081}, {0x00012042, 0x68920832}, {0x20000850, 0x20302501},
    {0x8100310A, 0x80216C02}, {0x81000443, 0x04100802}, {0x808A090E, 0x02218402}, {0x35370479, 0x5AC08A47}
};
const MagicPair BishopMagic[64] = {
    {0xC6A22981, 0x54142844}, {0xEA25C19E, 0x710358A6}, {0x43120C04, 0x08202500}, {0x01080A41, 0x08000000},
    {0xA3060210, 0x00001740}, {0x02020202, 0x22000020}, {0x2003840C, 0x21250000}, {0xC28B6197, 0xF0267F64},
    {0x08089883, 0x28B88080}, {0x40400908, 0x00A41040}, {0x01211204, 0x08420041}, {0x00204443, 0x00220820},
    {0x0804060A, 0x24000000}, {0x08307911, 0x08084200}, {0x81820701, 0x10104400}, {0x042001C2, 0x01180210},
    {0x14200014, 0x31044902}, {0x02080010, 0x850808A2}, {0x04102402, 0x00821100}, {0x28282001, 0x040102C8},
    {0x00020604, 0x24A20202}, {0x80020C01, 0x04A10420}, {0x10040091, 0x51011004}, {0x0A209021, 0x00580208},
    {0x00201020, 0x08942180}, {0x20088400, 0x200420AC}, {0x04202140, 0x1004A082}, {0x3064080B, 0x0880A440},
    {0x04030108, 0x04002800}, {0x40020210, 0x00609000}, {0x08428C04, 0x02020242}, {0x00024480, 0x02084100},
    {0x8010020A, 0x20113402}, {0x4101780A, 0x08100400}, {0x0C003048, 0x00140806}, {0x62002008, 0x214B0050},
    {0x00010052, 0x01040202}, {0x20240081, 0x40002440}, {0x42081081, 0x08008CC0}, {0x40280111, 0x0C2048C0},
    {0x80090491, 0x38080414}, {0x00444108, 0x02008911}, {0x800D0029, 0x0C441020}, {0x00800014, 0xC0886C40},
    {0x45000901, 0x00408402}, {0x09088090, 0x04800410}, {0x10082108, 0x020A0085}, {0x04C10106, 0x008B4200},
    {0x82004110, 0x12100000}, {0x0002027B, 0x42021000}, {0x84800241, 0x01212015}, {0x44000002, 0x0A022C80},
    {0x08030020, 0x20444401}, {0x43800C90, 0x2408C108}, {0x0910B201, 0x04208000}, {0x00028684, 0x43220000},
    {0x04014032, 0x31100480}, {0x82000207, 0x0411A400}, {0x00000E81, 0x50809000}, {0x85412000, 0x30840400},
    {0x50A21400, 0xC1828200}, {0x08040018, 0x20098100}, {0x00008A20, 0x8C009218}, {0xA4BEBBDC, 0xDC01F6DC}
};

// 32 minus the number of relevant occupancy squares.
const int RookShift[64] = {20, 21, 21, 21, 21, 21, 21, 20, 21, 22, 22, 22, 22, 22, 22, 21,
                           21, 22, 22, 22, 22, 22, 22, 21, 21, 22, 22, 22, 22, 22, 22, 21,
                           21, 22, 22, 22, 22, 22, 22, 21, 21, 22, 22, 22, 22, 22, 22, 21,
                           21, 22, 22, 22, 22, 22, 22, 21, 20, 21, 21, 21, 21, 21, 21, 20};
// A shift of 26 leaves 6 index bits, or 64 entries, for a corner; 23 leaves 9 bits, or 512, for a
// centre square. The values must agree with the square counts of relevant_mask(), because
// init_sliders() sizes each block from them.
const int BishopShift[64] = {26, 27, 27, 27, 27, 27, 27, 26, 27, 27, 27, 27, 27, 27, 27, 27,
                             27, 27, 25, 25, 25, 25, 27, 27, 27, 27, 25, 23, 23, 25, 27, 27,
                             27, 27, 25, 23, 23, 25, 27, 27, 27, 27, 25, 25, 25, 25, 27, 27,
                             27, 27, 27, 27, 27, 27, 27, 27, 26, 27, 27, 27, 27, 27, 27, 26};
// clang-format on

Bitboard SquareMask[64];
Bitboard SquareClearMask[64];
// Squares ahead on the own and neighbouring files; a pawn is passed when no enemy pawn stands
// there. For White on e4 that is d5 to f8, 12 squares.
Bitboard PassedSpan[2][64];
// The span without the pawn's own file: squares it could come to attack while advancing.
Bitboard AttackSpan[2][64];
// The first index is the coloured piece code, because the two sides' pawns step in opposite
// directions. A slider's row holds its one-square steps, not its full rays.
Bitboard StepAttacks[16][64];
// 0 is a shared rank, 1 a shared file, 2 and 3 the two diagonal directions, 4 no common line.
uint8_t LineKind[64][64];
uint8_t LineDirection[64][64];
// Both end squares are excluded. Neighbours and unaligned pairs alike give an empty set, so
// emptiness alone does not show that two squares share a line.
Bitboard BetweenMask[64][64];
Bitboard RookRelevantMask[64];
Bitboard BishopRelevantMask[64];
int RookTableOffset[64];
int BishopTableOffset[64];
// The size is the sum of 2^(32 - shift): 4 corners of 4096, 24 edge squares of 2048 and 36 inner
// squares of 1024 make 102400.
Bitboard RookAttackTable[102400];
Bitboard BishopAttackTable[5248];
Bitboard RookEmptyAttacks[64];
Bitboard BishopEmptyAttacks[64];
Bitboard QueenEmptyAttacks[64];

namespace {

// Direction steps 0..7: east, west, north, south, north-east, south-west,
// north-west, south-east, as square offsets.
constexpr int DirectionOffset[8] = {1, -1, 8, -8, 9, -9, 7, -7};

// Single-step offsets by piece code; a zero ends a list.
// clang-format off
constexpr int StepOffsets[16][9] = {
    {0},
    {7, 9, 0},
    {17, 15, 10, 6, -6, -10, -15, -17, 0},
    {9, 7, -7, -9, 0},
    {8, 1, -1, -8, 0},
    {9, 7, -7, -9, 8, 1, -1, -8, 0},
    {9, 7, -7, -9, 8, 1, -1, -8, 0},
    {0},
    {0},
    {-7, -9, 0},
    {17, 15, 10, 6, -6, -10, -15, -17, 0},
    {9, 7, -7, -9, 0},
    {8, 1, -1, -8, 0},
    {9, 7, -7, -9, 8, 1, -1, -8, 0},
    {9, 7, -7, -9, 8, 1, -1, -8, 0},
    {0}};
// clang-format on

void init_lines() {
    for (Square a = 0; a < 64; a++)
        for (Square b = 0; b < 64; b++) {
            // 8 and 4 mean no line. The search below overwrites pairs that share one, so a square
            // paired with itself keeps these values too.
            LineDirection[a][b] = 8;
            LineKind[a][b] = 4;
        }
    for (Square a = 0; a < 64; a++)
        for (Square b = 0; b < 64; b++) {
            if (a == b) continue;
            for (int d = 0; d < 8; d++) {
                Square s = a;
                bool found = false;
                for (;;) {
                    Square t = s + DirectionOffset[d];
                    // The distance test stops a ray from wrapping round the board: east of h1 (7)
                    // is 8, which is a2 and not a neighbour.
                    if (t < 0 || t > 63 || distance(s, t) != 1) break;
                    s = t;
                    if (s == b) {
                        found = true;
                        break;
                    }
                }
                if (found) {
                    LineDirection[a][b] = uint8_t(d);
                    // Directions are listed in opposite pairs, so halving drops the sign:
                    // north-east 4 and south-west 5 both give kind 2.
                    LineKind[a][b] = uint8_t(d / 2);
                    break;
                }
            }
        }
}

void init_steps() {
    for (Piece p = 0; p < 16; p++)
        for (Square s = 0; s < 64; s++) {
            Bitboard b = 0;
            // Codes whose list starts with the zero get no steps and keep an empty set.
            for (int k = 0; StepOffsets[p][k] != 0; k++) {
                Square t = s + StepOffsets[p][k];
                // A genuine step changes the file by at most 2, while one that wraps changes it by
                // 6 or 7. A knight on h1 (7) plus 10 lands on b3 (17), a file difference of 6, and
                // is dropped.
                int df = file_of(s) - file_of(t);
                if (t >= 0 && t <= 63 && df < 3 && df > -3) b |= 1ULL << t;
            }
            StepAttacks[p][s] = b;
        }
}

void init_between() {
    for (Square a = 0; a < 64; a++)
        for (Square b = 0; b < 64; b++) {
            Bitboard m = 0;
            // Needs init_lines() to have run. A direction below 8 guarantees that the walk meets
            // b, so the loop ends; a1 to d4 steps by 9 and collects 9 and 18.
            int d = LineDirection[a][b];
            if (d < 8)
                for (Square s = a + DirectionOffset[d]; s != b; s += DirectionOffset[d])
                    m |= 1ULL << s;
            BetweenMask[a][b] = m;
        }
}

Bitboard slow_attacks(Square s, Bitboard occ, const int (*steps)[2]) {
    Bitboard result = 0;
    for (int d = 0; d < 4; d++) {
        int f = file_of(s) + steps[d][0], r = rank_of(s) + steps[d][1];
        for (; f >= 0 && f <= 7 && r >= 0 && r <= 7; f += steps[d][0], r += steps[d][1]) {
            Bitboard bit = 1ULL << make_square(f, r);
            result |= bit;
            // The blocker is added before the ray stops, whatever its colour, so callers mask out
            // their own pieces if they want moves.
            if (occ & bit) break;
        }
    }
    return result;
}

// Squares whose occupancy can change the attack set. The last square of a ray is left out because
// the ray ends there whether it is occupied or not. A rook on a1 keeps a2 to a7 and b1 to g1, 12
// squares, which matches its shift of 20.
Bitboard relevant_mask(Square s, const int (*steps)[2]) {
    Bitboard result = 0;
    for (int d = 0; d < 4; d++) {
        int f = file_of(s) + steps[d][0], r = rank_of(s) + steps[d][1];
        // A coordinate that moves stops short of the edge; one that stays
        // put is not limited.
        auto inside = [&](int c, int step) { return step == 0 || (c >= 1 && c <= 6); };
        for (; inside(f, steps[d][0]) && inside(r, steps[d][1]); f += steps[d][0], r += steps[d][1])
            result |= 1ULL << make_square(f, r);
    }
    return result;
}

void init_sliders(const int (*steps)[2], Bitboard *relevant, int *offset, const MagicPair *magic,
                  const int *shift, Bitboard *table) {
    int total = 0;
    for (Square s = 0; s < 64; s++) {
        offset[s] = total;
        relevant[s] = relevant_mask(s, steps);
        // Twelve is the most any square needs, reached by a rook in a corner.
        Square squares[12];
        int count = 0;
        for (Bitboard b = relevant[s]; b;) squares[count++] = pop_lowest_square(b);
        int n = 1 << (32 - shift[s]);
        // The bits of j choose which relevant squares are occupied, so the loop covers each subset
        // once. Squares were popped upwards, so with PEXT the index equals j; with the magics the
        // entries are scattered within the block.
        for (int j = 0; j < n; j++) {
            Bitboard occ = 0;
            for (int k = 0; k < count; k++)
                if (j & (1 << k)) occ |= 1ULL << squares[k];
            table[total + slider_index(occ, relevant[s], magic[s], shift[s])] =
                slow_attacks(s, occ, steps);
        }
        total += n;
    }
}

constexpr int RookSteps[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
constexpr int BishopSteps[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

}  // namespace

// Reads none of the tables filled here, so it can check them independently.
Bitboard slider_attacks_slow(Square s, Bitboard occ, bool rook) {
    return slow_attacks(s, occ, rook ? RookSteps : BishopSteps);
}

void init_bitboard_tables() {
    init_lines();
    for (Square s = 0; s < 64; s++) {
        SquareMask[s] = 1ULL << s;
        SquareClearMask[s] = ~SquareMask[s];
    }
    for (Color c = White; c <= Black; c++)
        for (Square s = 0; s < 64; s++) {
            PassedSpan[c][s] = AheadMask[c][rank_of(s)] & FileAndAdjacentMask[file_of(s)];
            AttackSpan[c][s] = AheadMask[c][rank_of(s)] & AdjacentFilesMask[file_of(s)];
        }
    init_steps();
    init_between();
    init_sliders(RookSteps, RookRelevantMask, RookTableOffset, RookMagic, RookShift,
                 RookAttackTable);
    init_sliders(BishopSteps, BishopRelevantMask, BishopTableOffset, BishopMagic, BishopShift,
                 BishopAttackTable);
    for (Square s = 0; s < 64; s++) {
        // An empty occupancy gives index 0 with PEXT and with the magics, so the first entry of a
        // block is the empty-board attack set.
        RookEmptyAttacks[s] = RookAttackTable[RookTableOffset[s]];
        BishopEmptyAttacks[s] = BishopAttackTable[BishopTableOffset[s]];
        QueenEmptyAttacks[s] = RookEmptyAttacks[s] | BishopEmptyAttacks[s];
    }
}
