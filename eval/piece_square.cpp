#include <algorithm>

#include "core/random.h"
#include "eval/eval_tables.h"
#include "eval/eval_terms.h"
#include "eval/evaluate.h"

namespace {

// The noise of every (square, piece type) that the last
// init_piece_square_tables drew, kept so that new tables can be built
// with the same noise.
int Noise[64][8];

Value base_mg(const EvalTables &et, PieceType t, Square s) {
    switch (t) {
        case Pawn:
            return et.PawnMg[s];
        case Knight:
            return et.KnightMg[s];
        case Bishop:
            return et.BishopMg[s];
        case Rook:
            return et.RookMgByFile[file_of(s)];
        case Queen:
            return et.QueenMg;
        default:
            return et.KingMg[s];
    }
}

Value base_eg(const EvalTables &et, PieceType t, Square s) {
    switch (t) {
        case Pawn:
            return et.PawnEg[s];
        case Knight:
            return et.KnightEg[s];
        case Bishop:
            return et.BishopEg[s];
        case Rook:
            return et.RookEg;
        case Queen:
            return et.QueenEg[s];
        default:
            return et.KingEg[s];
    }
}

}  // namespace

void init_piece_square_tables(int randomness) {
    randomness = std::min(randomness, MaxRandomness);
    // Square by square, pawn to king within a square: this order fixes
    // which random number each entry receives.
    for (Square s = 0; s < 64; s++) {
        for (PieceType t = Pawn; t <= King; t++) {
            int noise = 0;
            if (randomness > 0) noise = int(random_u32() % uint32_t(2 * randomness)) - randomness;
            Noise[s][t] = noise;
        }
    }
    rebuild_piece_square_tables();
}

void rebuild_piece_square_tables() {
    const EvalTables &et = current_eval_tables();
    for (Piece p = 0; p < 16; p++) {
        for (Square s = 0; s < 64; s++) PstMg[p][s] = PstEg[p][s] = 0;
    }
    for (Square s = 0; s < 64; s++) {
        for (PieceType t = Pawn; t <= King; t++) {
            PstMg[make_piece(White, t)][s] = base_mg(et, t, s) + Noise[s][t];
            PstEg[make_piece(White, t)][s] = base_eg(et, t, s) + Noise[s][t];
        }
    }
    for (PieceType t = Pawn; t <= King; t++) {
        for (Square s = 0; s < 64; s++) {
            PstMg[make_piece(Black, t)][s] = -PstMg[make_piece(White, t)][mirror_square(s)];
            PstEg[make_piece(Black, t)][s] = -PstEg[make_piece(White, t)][mirror_square(s)];
        }
    }
    // The positions' square sums, and so their scores, change with them.
    forget_cached_evaluations();
}
