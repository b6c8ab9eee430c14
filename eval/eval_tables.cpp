/*
 * Holds the numbers behind the scoring terms and the one set of them that is in force. The classic
 * set is built at compile time and is also the starting set. Switching to another set copies it
 * over the current one, then rebuilds or empties whatever was computed from the old numbers. A
 * separate listing gives each number of a set a name and a pointer, so that code can walk over and
 * change them without knowing the fields.
 */
#include "eval/eval_tables.h"

#include <cstddef>
#include <cstring>

#include "eval/eval_terms.h"
#include "eval/evaluate.h"
#include "eval/material.h"

namespace {

// Sizes must match: a short list would leave entries at 0 unnoticed.
template <std::size_t N>
constexpr void set(int (&to)[N], const int (&from)[N]) {
    // C++ arrays cannot be assigned, hence the copy by element. N is deduced from the destination
    // and from the braced list alike, which is what makes a wrong length fail to compile.
    for (std::size_t i = 0; i < N; i++) to[i] = from[i];
}
template <std::size_t N, std::size_t M>
constexpr void set(int (&to)[N][M], const int (&from)[N][M]) {
    // Each row goes to the one-dimensional overload, which has to be declared above this one to be
    // found, since plain int arrays bring in no other scope to search.
    for (std::size_t i = 0; i < N; i++) set(to[i], from[i]);
}

// Values are in 1/256 of a pawn, so 2560 is ten pawns. The 64-entry lists run a1, b1 and so on to
// h8: the first row printed is rank 1, upside down compared with a diagram. KingMg shows it, with
// 328 on b1 and 21 on d8.
constexpr EvalTables classic_tables() {
    // The braces set every field to 0 first. A field that gets no line below therefore stays 0
    // without any warning.
    EvalTables t{};
    // clang-format off
    set(t.PawnMg, {
        0,   0,   0,   0,   0,   0,   0,   0,
        166, 192, 204, 216, 216, 204, 192, 166,
        166, 192, 210, 242, 242, 210, 192, 166,
        166, 192, 220, 268, 268, 220, 192, 166,
        166, 192, 220, 242, 242, 220, 192, 166,
        166, 192, 210, 216, 216, 210, 192, 166,
        166, 192, 204, 216, 216, 204, 192, 166,
        0,   0,   0,   0,   0,   0,   0,   0,
    });
    set(t.PawnEg, {
        0,   0,   0,   0,   0,   0,   0,   0,
        256, 256, 256, 256, 256, 256, 256, 256,
        256, 256, 256, 256, 256, 256, 256, 256,
        256, 256, 256, 256, 256, 256, 256, 256,
        256, 256, 256, 256, 256, 256, 256, 256,
        256, 256, 256, 256, 256, 256, 256, 256,
        256, 256, 256, 256, 256, 256, 256, 256,
        0,   0,   0,   0,   0,   0,   0,   0,
    });
    set(t.KnightMg, {
        704, 730, 756, 768, 768, 756, 730, 704,
        743, 768, 794, 807, 807, 794, 768, 743,
        781, 807, 832, 844, 844, 832, 807, 781,
        807, 832, 857, 870, 870, 857, 832, 807,
        820, 844, 870, 883, 883, 870, 844, 820,
        820, 844, 870, 883, 883, 870, 844, 820,
        781, 807, 832, 844, 844, 832, 807, 781,
        650, 768, 794, 807, 807, 794, 768, 650,
    });
    set(t.KnightEg, {
        730, 756, 781, 794, 794, 781, 756, 730,
        756, 781, 807, 820, 820, 807, 781, 756,
        781, 807, 832, 844, 844, 832, 807, 781,
        794, 820, 844, 857, 857, 844, 820, 794,
        794, 820, 844, 857, 857, 844, 820, 794,
        781, 807, 832, 844, 844, 832, 807, 781,
        756, 781, 807, 820, 820, 807, 781, 756,
        730, 756, 781, 794, 794, 781, 756, 730,
    });
    set(t.BishopMg, {
        786, 786, 792, 797, 797, 792, 786, 786,
        812, 832, 827, 832, 832, 827, 832, 812,
        817, 827, 842, 837, 837, 842, 827, 817,
        822, 832, 837, 852, 852, 837, 832, 822,
        822, 832, 837, 852, 852, 837, 832, 822,
        817, 827, 842, 837, 837, 842, 827, 817,
        812, 832, 827, 832, 832, 827, 832, 812,
        812, 812, 817, 822, 822, 817, 812, 812,
    });
    set(t.BishopEg, {
        786, 802, 809, 817, 817, 809, 802, 786,
        802, 817, 825, 832, 832, 825, 817, 802,
        809, 825, 832, 839, 839, 832, 825, 809,
        817, 832, 839, 847, 847, 839, 832, 817,
        817, 832, 839, 847, 847, 839, 832, 817,
        809, 825, 832, 839, 839, 832, 825, 809,
        802, 817, 825, 832, 832, 825, 817, 802,
        786, 802, 809, 817, 817, 809, 802, 786,
    });
    set(t.RookMgByFile, {1267, 1275, 1282, 1289, 1289, 1282, 1275, 1267});
    // One number for all 64 squares: the rook in the endgame and the queen in the middlegame have
    // no preferred squares in this set.
    t.RookEg = 1282;
    t.QueenMg = 2560;
    set(t.QueenEg, {
        2499, 2520, 2530, 2540, 2540, 2530, 2520, 2499,
        2520, 2540, 2550, 2560, 2560, 2550, 2540, 2520,
        2530, 2550, 2560, 2570, 2570, 2560, 2550, 2530,
        2540, 2560, 2570, 2580, 2580, 2570, 2560, 2540,
        2540, 2560, 2570, 2580, 2580, 2570, 2560, 2540,
        2530, 2550, 2560, 2570, 2570, 2560, 2550, 2530,
        2520, 2540, 2550, 2560, 2560, 2550, 2540, 2520,
        2499, 2520, 2530, 2540, 2540, 2530, 2520, 2499,
    });
    set(t.KingMg, {
        302, 328, 276, 225, 225, 276, 328, 302,
        276, 302, 251, 200, 200, 251, 302, 276,
        225, 251, 200, 149, 149, 200, 251, 225,
        200, 225, 175, 124, 124, 175, 225, 200,
        175, 200, 149, 98,  98,  149, 200, 175,
        149, 175, 124, 72,  72,  124, 175, 149,
        124, 149, 98,  47,  47,  98,  149, 124,
        98,  124, 72,  21,  21,  72,  124, 98,
    });
    set(t.KingEg, {
        16,  78,  108, 139, 139, 108, 78,  16,
        78,  139, 170, 200, 200, 170, 139, 78,
        108, 170, 200, 230, 230, 200, 170, 108,
        139, 200, 230, 261, 261, 230, 200, 139,
        139, 200, 230, 261, 261, 230, 200, 139,
        108, 170, 200, 230, 230, 200, 170, 108,
        78,  139, 170, 200, 200, 170, 139, 78,
        16,  78,  108, 139, 139, 108, 78,  16,
    });

    set(t.KnightMobility, {-30, -20, -10, 0, 10, 20, 25, 30, 30});
    set(t.BishopMobility, {-30, -15, 0, 15, 30, 45, 58, 66, 72, 76, 78, 80, 81, 82, 83, 83});
    set(t.RookMobilityMg, {-18, -12, -6, 0, 6, 12, 16, 21, 24, 27, 28, 29, 30, 31, 32, 33});
    set(t.RookMobilityEg, {-30, -18, -6, 6, 18, 30, 42, 54, 66, 74, 78, 80, 81, 82, 83, 83});
    set(t.QueenMobilityMg, {-10, -8, -6, -4, -2, 0,  2,  4,  6,  8,  10, 12, 13, 14, 15, 16,
                            16,  16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16});
    set(t.QueenMobilityEg, {-20, -15, -10, -5, 0,  5,  10, 15, 19, 23, 27, 29, 30, 30, 30, 30,
                            30,  30,  30,  30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30});
    set(t.KnightOutpostBonus, {
        0, 0,  0,  0,  0,  0,  0,  0,
        0, 0,  0,  0,  0,  0,  0,  0,
        0, 0,  5,  10, 10, 5,  0,  0,
        0, 5,  20, 30, 30, 20, 5,  0,
        0, 10, 30, 40, 40, 30, 10, 0,
        0, 5,  20, 20, 20, 20, 5,  0,
        0, 0,  0,  0,  0,  0,  0,  0,
        0, 0,  0,  0,  0,  0,  0,  0,
    });
    set(t.BishopOutpostBonus, {
        0, 0,  0,  0,  0,  0,  0,  0,
        0, 0,  0,  0,  0,  0,  0,  0,
        0, 0,  5,  5,  5,  5,  0,  0,
        0, 5,  10, 10, 10, 10, 5,  0,
        0, 10, 20, 20, 20, 20, 10, 0,
        0, 5,  8,  8,  8,  8,  5,  0,
        0, 0,  0,  0,  0,  0,  0,  0,
        0, 0,  0,  0,  0,  0,  0,  0,
    });
    // clang-format on
    set(t.KingAttackWeight, {0, 0, 2, 2, 3, 5, 0, 0});
    // In centipawns this is about 16 (40 * 100 / 256).
    t.RookOpenFileBonus = 40;
    t.RookHalfOpenFileBonus = 20;
    t.RookOn7thBonusMg = 50;
    t.RookOn7thBonusEg = 100;
    t.QueenOn7thBonusMg = 25;
    t.QueenOn7thBonusEg = 50;
    // Penalties are entered as positive amounts, whereas the mobility and storm lists hold signed
    // values. A new number has to follow the convention of its own list.
    t.TrappedRookPenalty = 180;
    t.TrappedRookMobilityRelief = 16;
    t.TrappedBishopA7H7Penalty = 300;
    set(t.CornerBishopPenalty, {200, 100, 50});
    set(t.BishopPawnPenalty, {8, 12});
    t.KingPawnDistancePenalty = 16;
    set(t.PawnThreat, {{128, 179, 205}, {154, 230, 282}});
    set(t.MinorThreat, {{90, 90}, {128, 128}});
    set(t.RookThreat, {64, 90});
    set(t.HangingThreat, {38, 64});
    set(t.PawnPushThreat, {115, 102});
    set(t.LoosePawnThreat, {26, 64});
    t.InitiativeAsymmetry = 8;
    t.InitiativeOutflanking = 8;
    // This is 136, or seventeen steps of the 8 used in the two lines above. It is written out
    // separately, so changing those two leaves the base as it is.
    t.InitiativeBase = 8 * 17;
    t.InitiativePawns = 12;
    t.InitiativeBothWings = 16;

    set(t.DoubledPenaltyMg, {20, 30, 34, 34, 34, 34, 30, 20});
    set(t.DoubledPenaltyEg, {35, 40, 40, 40, 40, 40, 40, 35});
    set(t.IsolatedPenaltyMg, {20, 30, 34, 34, 34, 34, 30, 20});
    set(t.IsolatedPenaltyEg, {35, 40, 40, 40, 40, 40, 40, 35});
    set(t.BackwardPenaltyMg, {16, 24, 27, 27, 27, 27, 24, 16});
    set(t.BackwardPenaltyEg, {28, 32, 32, 32, 32, 32, 32, 28});
    set(t.ChainBonusMg, {14, 16, 17, 18, 18, 17, 16, 14});
    set(t.ChainBonusEg, {16, 16, 16, 16, 16, 16, 16, 16});
    set(t.CandidateBonusMg, {0, 12, 12, 20, 40, 90, 0, 0});
    set(t.CandidateBonusEg, {0, 24, 24, 40, 80, 180, 0, 0});
    set(t.KingsideOpenFileStorm, {45, 45, 30, 0, 0, 0, 0, 0});
    set(t.QueensideOpenFileStorm, {0, 0, 0, 0, 0, 30, 45, 30});
    // clang-format off
    set(t.QueensideStormTable, {
        0,   0,   0,   0,   0,  0, 0, 0,
        -22, -22, -22, -13, -4, 0, 0, 0,
        -4,  -9,  -9,  -9,  -4, 0, 0, 0,
        9,   18,  22,  18,  9,  0, 0, 0,
        22,  31,  31,  22,  0,  0, 0, 0,
        31,  40,  40,  31,  0,  0, 0, 0,
        31,  40,  40,  31,  0,  0, 0, 0,
        0,   0,   0,   0,   0,  0, 0, 0,
    });
    set(t.KingsideStormTable, {
        0, 0, 0, 0,  0,   0,   0,   0,
        0, 0, 0, -4, -13, -22, -27, -27,
        0, 0, 0, -4, -9,  -13, -18, -18,
        0, 0, 0, 0,  9,   9,   9,   9,
        0, 0, 0, 0,  9,   18,  27,  27,
        0, 0, 0, 0,  9,   27,  40,  36,
        0, 0, 0, 0,  0,   31,  40,  31,
        0, 0, 0, 0,  0,   0,   0,   0,
    });
    // clang-format on

    t.PassedPawnMg = 20;
    t.PassedPawnEgBase = 10;
    t.PassedPawnEgRank = 10;
    set(t.PassedOwnKingDistance, {3, 1});
    t.PassedTheirKingDistance = 6;
    set(t.PassedFreePathBonus, {17, 15});
    set(t.PassedAttackedPathBonus, {13, 8});
    // The path bonuses fall from free to attacked to blocked: 17, 13, 6 for the first entries and
    // 15, 8, 6 for the second. The blocked case has one number for both.
    t.PassedBlockedPathBonus = 6;
    t.PassedNoOwnPieceAheadBonus = 1;
    t.PassedConnectedBonus = 20;
    t.PassedSupportedBonus = 12;
    // Five pawns (5 * 256), nearly the endgame value of a rook (1282). The penalty on the next
    // line is a quarter of a pawn.
    t.RunawayPawnBonus = 1280;
    t.RunawayPawnMovePenalty = 64;

    // clang-format off
    set(t.KingDangerInit, {
        2,  0,  2,  5,  5,  2,  0,  2,
        2,  2,  4,  8,  8,  4,  2,  2,
        7,  10, 12, 12, 12, 12, 10, 7,
        15, 15, 15, 15, 15, 15, 15, 15,
        15, 15, 15, 15, 15, 15, 15, 15,
        15, 15, 15, 15, 15, 15, 15, 15,
        15, 15, 15, 15, 15, 15, 15, 15,
        15, 15, 15, 15, 15, 15, 15, 15,
    });
    // clang-format on
    set(t.ShelterBonus, {64, 32, 16});
    // KingPressureWeight scales this and the safe checks in 1/256 units: an option of 100 percent
    // converts to 256 and keeps the 20, while 50 percent converts to 128 and halves it.
    t.WeakKingSquare = 20;
    set(t.SafeCheck, {60, 40, 60, 40});

    t.BishopPairBonus = 100;
    t.KnightPawnBonus = 16;
    t.RookRedundancyPenalty = 16;
    return t;
}

// A field and, for arrays, each of its entries under its C++ expression.
void add_term(std::vector<EvalTerm> &terms, const std::string &name, int &value) {
    // Ends the recursion of the array overload below. The pointer leads into the caller's table,
    // not to a copy.
    terms.push_back({name, &value});
}
template <typename T, std::size_t N>
void add_term(std::vector<EvalTerm> &terms, const std::string &name, T (&values)[N]) {
    // Calls itself once per dimension, adding one bracket each time, until single ints are left.
    // PawnThreat thus yields six terms, from PawnThreat[0][0] to PawnThreat[1][2], the last one
    // 282 in the classic set.
    for (std::size_t i = 0; i < N; i++)
        add_term(terms, name + "[" + std::to_string(i) + "]", values[i]);
}

}  // namespace

// Being a compile-time constant, it is ready before any initializer that runs at program start,
// and so is the copy of it below.
constexpr EvalTables ClassicEvalTables = classic_tables();

// Because the classic set is already in force here, a first call of set_eval_tables with that same
// set returns early and rebuilds nothing.
EvalTables eval_tables_detail::Current = ClassicEvalTables;

// The comparison is with the set in force, so passing Current itself after editing it in place
// counts as no change and leaves the derived tables stale. Edit a copy and pass that.
void set_eval_tables(const EvalTables &t) {
    // All ints, no padding: the bytes compare the values.
    if (std::memcmp(&t, &eval_tables_detail::Current, sizeof(EvalTables)) == 0) return;
    // Comes before the calls below: they take no arguments and can see the new numbers only
    // through Current.
    eval_tables_detail::Current = t;
    rebuild_piece_square_tables();
    // Cached entries are found by key, and a key says nothing about the scoring tables in use.
    // Entries left from the old set would still match and return old scores.
    clear_pawn_and_material_tables();
    // set_eval_weights calls this again afterwards, but a direct caller of this function depends
    // on the call here.
    forget_cached_evaluations();
}

// The terms point into t, so t must outlive the list. Writing through a pointer changes t alone;
// the change takes effect only once t is handed to set_eval_tables.
std::vector<EvalTerm> eval_terms(EvalTables &t) {
    std::vector<EvalTerm> terms;
    // As the struct holds nothing but ints, this quotient is the exact number of terms, and the
    // vector does not have to grow while it is filled.
    terms.reserve(sizeof(EvalTables) / sizeof(int));
// The macro takes the name and the member from the same token, so they cannot drift apart. A field
// added to EvalTables needs its own line here as well: without one it still compiles but is absent
// from the list.
#define ADD(field) add_term(terms, #field, t.field)
    // The number in brackets is the square: PawnMg[27] is d4 (3 * 8 + 3), 268 in the classic set.
    // The first and last eight terms belong to ranks where no pawn can stand.
    ADD(PawnMg);
    ADD(PawnEg);
    ADD(KnightMg);
    ADD(KnightEg);
    ADD(BishopMg);
    ADD(BishopEg);
    ADD(RookMgByFile);
    ADD(RookEg);
    ADD(QueenMg);
    ADD(QueenEg);
    ADD(KingMg);
    ADD(KingEg);
    ADD(KnightMobility);
    ADD(BishopMobility);
    ADD(RookMobilityMg);
    ADD(RookMobilityEg);
    ADD(QueenMobilityMg);
    ADD(QueenMobilityEg);
    ADD(KnightOutpostBonus);
    ADD(BishopOutpostBonus);
    ADD(KingAttackWeight);
    ADD(RookOpenFileBonus);
    ADD(RookHalfOpenFileBonus);
    ADD(RookOn7thBonusMg);
    ADD(RookOn7thBonusEg);
    ADD(QueenOn7thBonusMg);
    ADD(QueenOn7thBonusEg);
    ADD(TrappedRookPenalty);
    ADD(TrappedRookMobilityRelief);
    ADD(TrappedBishopA7H7Penalty);
    ADD(CornerBishopPenalty);
    ADD(BishopPawnPenalty);
    ADD(KingPawnDistancePenalty);
    ADD(PawnThreat);
    ADD(MinorThreat);
    ADD(RookThreat);
    ADD(HangingThreat);
    ADD(PawnPushThreat);
    ADD(LoosePawnThreat);
    ADD(InitiativeAsymmetry);
    ADD(InitiativeOutflanking);
    ADD(InitiativeBase);
    ADD(InitiativePawns);
    ADD(InitiativeBothWings);
    ADD(DoubledPenaltyMg);
    ADD(DoubledPenaltyEg);
    ADD(IsolatedPenaltyMg);
    ADD(IsolatedPenaltyEg);
    ADD(BackwardPenaltyMg);
    ADD(BackwardPenaltyEg);
    ADD(ChainBonusMg);
    ADD(ChainBonusEg);
    ADD(CandidateBonusMg);
    ADD(CandidateBonusEg);
    ADD(KingsideOpenFileStorm);
    ADD(QueensideOpenFileStorm);
    ADD(QueensideStormTable);
    ADD(KingsideStormTable);
    ADD(PassedPawnMg);
    ADD(PassedPawnEgBase);
    ADD(PassedPawnEgRank);
    ADD(PassedOwnKingDistance);
    ADD(PassedTheirKingDistance);
    ADD(PassedFreePathBonus);
    ADD(PassedAttackedPathBonus);
    ADD(PassedBlockedPathBonus);
    ADD(PassedNoOwnPieceAheadBonus);
    ADD(PassedConnectedBonus);
    ADD(PassedSupportedBonus);
    ADD(RunawayPawnBonus);
    ADD(RunawayPawnMovePenalty);
    ADD(KingDangerInit);
    ADD(ShelterBonus);
    ADD(WeakKingSquare);
    ADD(SafeCheck);
    ADD(BishopPairBonus);
    ADD(KnightPawnBonus);
    ADD(RookRedundancyPenalty);
#undef ADD
    // The pointers refer to t and not to this vector, so they stay valid when the list is moved,
    // sorted or filtered.
    return terms;
}
