/*
 * Caches, for each thread slot, what the evaluation knows about a material configuration, so that
 * positions with the same pieces share one entry. A miss in get_entry resets the entry, looks for
 * endgame knowledge first and works out space weight, scale factors and imbalance when nothing
 * settled it. The signatures are compared with the position's material key, so init_endgame_keys
 * has to run after ZobristMaterial is filled and before the first lookup. init_eval_tables must
 * have given a slot its table before that slot is used, and it creates and releases the pawn
 * tables along with the material tables.
 */
#include "eval/material.h"

#include <cstdlib>
#include <string>

#include "eval/cache_table.h"
#include "eval/endgame.h"
#include "eval/eval_tables.h"
#include "eval/pawns.h"
#include "platform/console.h"

namespace {

// Null marks a slot without a table; otherwise the pointer leads to the same slot of TableOfSlot,
// so just the entries need memory from outside.
MaterialTable *MaterialTables[ThreadSlots];
MaterialTable TableOfSlot[ThreadSlots];
// The last resort of a slot when the memory for even a small table is
// not there.
constexpr int ReserveEntries = 64;
// Static storage: release_material_table compares against it, because these entries must not reach
// std::free.
MaterialEntry ReserveTables[ThreadSlots][ReserveEntries];

// Material keys of the specially handled configurations, [strong side].
Key KNNKKey[2];

// Both arrays are indexed by the strong side, so one row serves both colours. The keys stay zero,
// which is the key of bare kings, until init_endgame_keys fills them.
struct ExactEndgame {
    const char *strong, *weak;
    const EndgameEvaluationFunction *function[2];
    Key key[2];
};

ExactEndgame ExactEndgames[] = {
    {"KP", "K", {&EvaluateKPK[White], &EvaluateKPK[Black]}, {}},
    {"KBN", "K", {&EvaluateKBNK[White], &EvaluateKBNK[Black]}, {}},
    {"KR", "KP", {&EvaluateKRKP[White], &EvaluateKRKP[Black]}, {}},
    {"KR", "KB", {&EvaluateKRKB[White], &EvaluateKRKB[Black]}, {}},
    {"KR", "KN", {&EvaluateKRKN[White], &EvaluateKRKN[Black]}, {}},
    {"KQ", "KR", {&EvaluateKQKR[White], &EvaluateKQKR[Black]}, {}},
    {"KBB", "KN", {&EvaluateKBBKN[White], &EvaluateKBBKN[Black]}, {}},
};

// Same layout as ExactEndgame, but a match adjusts the strong side's scaling and leaves
// evaluation_function null.
struct ScalingEndgame {
    const char *strong, *weak;
    const ScalingFunction *function[2];
    Key key[2];
};

ScalingEndgame ScalingEndgames[] = {
    {"KRP", "KR", {&ScaleKRPKR[White], &ScaleKRPKR[Black]}, {}},
    {"KRPP", "KRP", {&ScaleKRPPKRP[White], &ScaleKRPPKRP[Black]}, {}},
    {"KBP", "KB", {&ScaleKBPKB[White], &ScaleKBPKB[Black]}, {}},
    {"KBP", "KN", {&ScaleKBPKN[White], &ScaleKBPKN[Black]}, {}},
    {"KNP", "K", {&ScaleKNPK[White], &ScaleKNPK[Black]}, {}},
};

// The K of a signature takes the default branch, so it lands in a count that material_key_of does
// not read.
PieceType type_of_letter(char letter) {
    switch (letter) {
        case 'P':
            return Pawn;
        case 'N':
            return Knight;
        case 'B':
            return Bishop;
        case 'R':
            return Rook;
        case 'Q':
            return Queen;
        default:
            return NoPieceType;
    }
}

// The material key of a position holding exactly these pieces: the
// entries 1..n of ZobristMaterial for n pieces of a kind (kings never
// count).
Key material_key_of(const char *strong, const char *weak, Color strong_side) {
    int counts[2][8] = {};
    for (const char *p = strong; *p; p++) counts[strong_side][type_of_letter(*p)]++;
    for (const char *p = weak; *p; p++) counts[opposite(strong_side)][type_of_letter(*p)]++;
    Key key = 0;
    for (Color c : {White, Black}) {
        for (PieceType t = Pawn; t <= Queen; t++) {
            // Two pawns contribute entries 1 and 2 of their kind, so KRPP mixes in two pawn
            // entries and one rook entry. The position's own material_key has to be built the same
            // way, or no signature would match. The bound of 16 limits the index into the table.
            for (int k = 1; k <= counts[c][t] && k < 16; k++) key ^= ZobristMaterial[c][t][k];
        }
    }
    return key;
}

// Halved as far as needed when memory is short (eval/cache_table.h).
void allocate_material_table(int slot) {
    // A slot that already has a table keeps it with its contents, so init_eval_tables can be
    // called again with another thread count.
    if (MaterialTables[slot]) return;
    // Bare kings have material key 0: no entry may match it unfilled.
    int count;
    MaterialEntry *entries = allocate_cache_table(MaterialTable::size, ReserveTables[slot],
                                                  ReserveEntries, "material", count);
    MaterialTable &table = TableOfSlot[slot];
    table.entries = entries;
    // get_entry picks an entry with this mask, so count has to be a power of two: 1024 entries
    // give mask 1023, the reserve of 64 gives 63.
    table.mask = uint32_t(count - 1);
    MaterialTables[slot] = &table;
}

void release_material_table(int slot) {
    if (!MaterialTables[slot]) return;
    if (MaterialTables[slot]->entries != ReserveTables[slot])
        std::free(MaterialTables[slot]->entries);
    // The null pointer makes a second release do nothing and lets a later allocation set the slot
    // up again.
    MaterialTables[slot] = nullptr;
}

// Endgame knowledge that a material configuration selects; returns true
// when it settles the entry (no imbalance or default scale factors).
bool find_endgame_knowledge(const Position &pos, MaterialEntry &e) {
    Key key = pos.material_key;
    if (key == KNNKKey[White] || key == KNNKKey[Black]) {
        // Two knights cannot force mate against a bare king, so neither side keeps any winning
        // scale.
        e.scale_factor[White] = e.scale_factor[Black] = 0;
        return true;
    }
    // Exact signatures come before the general tests below, so that KBN against K gets its own
    // function even where its material would also pass the KXK test.
    for (const ExactEndgame &eg : ExactEndgames) {
        for (Color c : {White, Black}) {
            if (key == eg.key[c]) {
                e.evaluation_function = eg.function[c];
                return true;
            }
        }
    }

    const int(&count)[2][8] = pos.piece_count;
    const Value *npm = pos.non_pawn_material;
    for (Color c : {White, Black}) {
        Color them = opposite(c);
        // The weak side has a bare king and the strong side at least a rook's worth of pieces.
        // Pawns of the strong side do not matter here, so KRP against K matches too.
        if (npm[them] == 0 && count[them][Pawn] == 0 && npm[c] >= MidgameValue[Rook]) {
            e.evaluation_function = &EvaluateKXK[c];
            return true;
        }
    }

    if (count[White][Pawn] + count[Black][Pawn] == 0 &&
        count[White][Rook] + count[Black][Rook] + count[White][Queen] + count[Black][Queen] == 0 &&
        count[White][Knight] + count[White][Bishop] <= 2 &&
        count[Black][Knight] + count[Black][Bishop] <= 2) {
        // Bare kings end up here as well, since all their counts are zero.
        e.evaluation_function = &EvaluateKmmKm;
        return true;
    }

    for (const ScalingEndgame &eg : ScalingEndgames) {
        for (Color c : {White, Black}) {
            if (key == eg.key[c]) {
                // The other side's function stays null. Returning true also leaves the imbalance
                // value at zero and the scale factors at ScaleNormal.
                e.scaling_function[c] = eg.function[c];
                return true;
            }
        }
    }

    // Generic scaling; several may apply.
    for (Color c : {White, Black}) {
        // The piece count is tested besides the value, so that another piece of equal value is not
        // taken for the bishop.
        if (npm[c] == MidgameValue[Bishop] && count[c][Bishop] == 1 && count[c][Pawn] >= 1)
            e.scaling_function[c] = &ScaleKBPK[c];
    }
    for (Color c : {White, Black}) {
        Color them = opposite(c);
        if (count[c][Pawn] == 0 && npm[c] == MidgameValue[Queen] && count[c][Queen] == 1 &&
            count[them][Rook] == 1 && count[them][Pawn] >= 1) {
            // The side with the queen has no pawns and the other has at least one, so this cannot
            // hold for both colours and the loop may stop.
            e.scaling_function[c] = &ScaleKQKRP[c];
            break;
        }
    }
    // Bare kings and a lone pawn against a king have returned above, so at least two pawns are
    // left here. One pawn each gives both sides a function; larger pawn endings with pawns on both
    // sides get none.
    if (npm[White] + npm[Black] == 0) {
        if (count[Black][Pawn] == 0)
            e.scaling_function[White] = &ScaleKPsK[White];
        else if (count[White][Pawn] == 0)
            e.scaling_function[Black] = &ScaleKPsK[Black];
        else if (count[White][Pawn] == 1 && count[Black][Pawn] == 1) {
            e.scaling_function[White] = &ScaleKPKP[White];
            e.scaling_function[Black] = &ScaleKPKP[Black];
        }
    }
    // False even when a generic scaling function was set: those endings still need the imbalance
    // and scale factors from get_entry.
    return false;
}

}  // namespace

MaterialEntry *MaterialTable::get_entry(const Position &pos) {
    Key key = pos.material_key;
    // The low bits of the key choose the entry and the full key confirms it. A miss overwrites
    // whatever was there, so a returned pointer holds its configuration until another one falls on
    // the same entry.
    MaterialEntry &e = entries[uint32_t(key) & mask];
    if (e.key == key) return &e;

    e.key = key;
    e.mg_value = e.eg_value = 0;
    e.space_weight = 0;
    // These defaults must be in place before find_endgame_knowledge, which writes just the fields
    // its match concerns.
    e.scale_factor[White] = e.scale_factor[Black] = ScaleNormal;
    e.evaluation_function = nullptr;
    e.scaling_function[White] = e.scaling_function[Black] = nullptr;
    if (find_endgame_knowledge(pos, e)) return &e;

    const int(&count)[2][8] = pos.piece_count;
    const Value *npm = pos.non_pawn_material;

    // Space matters in closed middle games with many minor pieces.
    if (npm[White] + npm[Black] >= 11924) {
        int minors = count[White][Knight] + count[White][Bishop] + count[Black][Knight] +
                     count[Black][Bishop];
        // The square makes the weight grow quickly: four minor pieces give 16, the eight of the
        // starting position 64.
        e.space_weight = uint8_t(minors * minors);
    }

    const EvalTables &et = current_eval_tables();
    int value = 0;
    for (Color c : {White, Black}) {
        Color them = opposite(c);
        int s = Sign[c];
        // Without pawns a small material edge rarely wins.
        if (count[c][Pawn] == 0 && npm[c] - npm[them] <= MidgameValue[Bishop]) {
            // Level material, or less than a rook, leaves nothing to win with. Otherwise the
            // bishops decide what remains of the normal 64: 6 with none, 12 with one, 32 with two;
            // with more than two the factor is unchanged.
            if (npm[c] == npm[them] || npm[c] < MidgameValue[Rook])
                e.scale_factor[c] = 0;
            else if (count[c][Bishop] <= 2)
                e.scale_factor[c] = uint8_t(count[c][Bishop] == 0   ? 6
                                            : count[c][Bishop] == 1 ? 12
                                                                    : 32);
        }
        if (count[c][Bishop] >= 2) value += et.BishopPairBonus * s;
        // Knights gain with pawns on the board, rooks and queens overlap.
        value += et.KnightPawnBonus * s * count[c][Knight] * (count[c][Pawn] - 5);
        // A single rook without a queen costs nothing (2 - 2 = 0), rook and queen count 1, two
        // rooks and a queen count 3.
        if (count[c][Rook] >= 1)
            value -= et.RookRedundancyPenalty * s * (2 * count[c][Rook] + count[c][Queen] - 2);
    }
    // The imbalance has no phase of its own, so both halves get the same value.
    e.mg_value = e.eg_value = int16_t(value);
    return &e;
}

void init_endgame_keys() {
    for (Color c : {White, Black}) {
        // Each signature is keyed once with either colour as the strong side, which is what the
        // [c] index in find_endgame_knowledge relies on.
        KNNKKey[c] = material_key_of("KNN", "K", c);
        for (ExactEndgame &eg : ExactEndgames) eg.key[c] = material_key_of(eg.strong, eg.weak, c);
        for (ScalingEndgame &eg : ScalingEndgames)
            eg.key[c] = material_key_of(eg.strong, eg.weak, c);
    }
}

void init_eval_tables(int thread_count) {
    if (thread_count < 1) thread_count = 1;
    if (thread_count > ThreadSlots) thread_count = ThreadSlots;
    // All slots are visited, so lowering the count also gives memory back: with 3 threads, slots 0
    // to 2 have tables and 3 to 7 are released. The lower clamp means slot 0 has a table even for
    // a count of 0.
    for (int slot = 0; slot < ThreadSlots; slot++) {
        if (slot < thread_count) {
            allocate_pawn_table(slot);
            allocate_material_table(slot);
        } else {
            release_pawn_table(slot);
            release_material_table(slot);
        }
    }
}

// Afterwards material_table returns null for every slot until init_eval_tables runs again.
void free_eval_tables() {
    for (int slot = 0; slot < ThreadSlots; slot++) {
        release_pawn_table(slot);
        release_material_table(slot);
    }
}

void clear_pawn_and_material_tables() {
    for (int slot = 0; slot < ThreadSlots; slot++) {
        clear_pawn_table(slot);
        // mask + 1 is the real entry count, which can be below MaterialTable::size when memory was
        // short.
        if (MaterialTables[slot])
            clear_cache_table(MaterialTables[slot]->entries, int(MaterialTables[slot]->mask) + 1);
    }
}

MaterialTable *material_table(int slot) { return MaterialTables[slot]; }
