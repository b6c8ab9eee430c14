#include "search/extensions.h"

#include <algorithm>

#include "core/bitboard.h"
#include "core/queries.h"
#include "eval/evaluate.h"
#include "movegen/history.h"
#include "movegen/movegen.h"
#include "search/search_state.h"

namespace {

Value midgame_value_on(const Position &pos, Square s) {
    return is_empty(pos, s) ? 0 : MidgameValue[pos.board[s]];
}

bool is_slider(Piece p) {
    PieceType t = type_of(p);
    return t == Bishop || t == Rook || t == Queen;
}

// Squares attacked by piece p standing on s, with occupancy occ.
Bitboard attacks_of(Piece p, Square s, Bitboard occ) {
    switch (type_of(p)) {
        case Pawn:
        case Knight:
        case King:
            return StepAttacks[p][s];
        case Bishop:
            return bishop_attacks(s, occ);
        case Rook:
            return rook_attacks(s, occ);
        case Queen:
            return queen_attacks(s, occ);
        default:
            return 0;
    }
}

bool strictly_between(Square s, Square a, Square b) {
    return (squares_between(a, b) & SquareMask[s]) != 0;
}

bool own_pawn_moves(const Position &pos, Move m) {
    return pos.board[move_from(m)] == make_piece(pos.side_to_move, Pawn);
}

}  // namespace

bool capture_or_en_passant(const Position &pos, Move m) {
    Piece victim = pos.board[move_to(m)];
    return color_of(victim) == opposite(pos.side_to_move) || is_en_passant(m);
}

bool passed_pawn_move(const Position &pos, Move m) {
    Color us = pos.side_to_move;
    return own_pawn_moves(pos, m) &&
           !(pieces(pos, opposite(us), Pawn) & PassedSpan[us][move_to(m)]);
}

Depth extension(const Position &pos, Move m, bool pv_node, bool gives_check, bool single_reply,
                bool mate_threat) {
    int nk = pv_node ? 1 : 0;
    Color us = pos.side_to_move;
    Square to = move_to(m);
    Depth ext = gives_check ? Params.CheckExtension[nk] : 0;
    if (single_reply) ext += Params.SingleReplyExtension[nk];
    if (own_pawn_moves(pos, m)) {
        if (rank_of(to) == (us == White ? Rank7 : Rank2)) ext += Params.PawnPushTo7thExtension[nk];
        if (passed_pawn_move(pos, m)) ext += Params.PassedPawnExtension[nk];
    }
    if (mate_threat) ext += Params.MateThreatExtension[nk];
    // Taking the last rook or queen on the board leaves a pawn ending.
    Value captured = midgame_value_on(pos, to);
    if (captured >= MidgameValue[WhiteRook] &&
        captured == pos.non_pawn_material[White] + pos.non_pawn_material[Black] &&
        move_promotion(m) == NoPieceType)
        ext += Params.PawnEndgameExtension[nk];
    // On the principal variation a capture that does not lose material is
    // looked at a little deeper.
    if (pv_node && capture_or_en_passant(pos, m) && type_of(pos.board[to]) != Pawn &&
        exchange_value(pos, m) >= 0)
        ext += 1;
    return std::min(ext, 2);
}

bool ok_to_prune(const Position &pos, Move m, Move threat, Depth d) {
    if (is_castle(m)) return false;
    Square from = move_from(m), to = move_to(m);
    Piece mover = pos.board[from];
    if (threat != MoveNone) {
        Square tfrom = move_from(threat), tto = move_to(threat);
        // The threatened piece moves away.
        if (from == tto) return false;
        // The move defends the square the threat goes to.
        if (midgame_value_on(pos, tfrom) >= midgame_value_on(pos, tto) &&
            (attacks_of(mover, to, occupied(pos)) & SquareMask[tto]))
            return false;
    }
    if (!history_allows_pruning(d, mover, to)) return false;
    // The move blocks a slider's threat without losing material.
    if (threat != MoveNone && is_slider(pos.board[move_from(threat)]) &&
        strictly_between(to, move_from(threat), move_to(threat)) && exchange_value(pos, m) >= 0)
        return false;
    return true;
}

bool connected_moves(const Position &pos, Move m1, Move m2) {
    if (m2 == MoveNone) return false;
    Square f1 = move_from(m1), t1 = move_to(m1);
    Square f2 = move_from(m2), t2 = move_to(m2);
    // The piece just moved makes the threat.
    if (f2 == t1) return true;
    // The threat goes to the square the move left.
    if (t2 == f1) return true;
    // The move opened the threatening slider's line.
    if (is_slider(pos.board[f2]) && strictly_between(f1, f2, t2)) return true;
    // The moved piece supports the threat.
    Piece moved = pos.board[t1];
    if (moved != Empty && (attacks_of(moved, t1, occupied(pos)) & SquareMask[t2])) return true;
    // The threat uncovers an attack of the moved slider on our king.
    Square ksq = pos.king_square[pos.side_to_move];
    if (moved != Empty && is_slider(moved) && strictly_between(f2, t1, ksq) &&
        !strictly_between(t2, t1, ksq) &&
        (attacks_of(moved, t1, occupied(pos) & SquareClearMask[f2]) & SquareMask[ksq]))
        return true;
    return false;
}

bool has_mate_threat(Position &pos, Color them) {
    if (in_check(pos)) return false;
    UndoState null_undo;
    bool passed = them != pos.side_to_move;
    if (passed) make_null_move(pos, null_undo);
    MoveListEntry list[MaxMoves];
    int n = collect_legal_moves(pos, list);
    bool mate = false;
    for (int i = 0; i < n; i++) {
        UndoState u;
        make_move(pos, list[i].move, u);
        if (is_checkmated(pos)) mate = true;
        unmake_move(pos, list[i].move, u);
    }
    if (passed) unmake_null_move(pos, null_undo);
    return mate;
}

Value approximate_eval(const Position &pos) {
    int phase = game_phase(pos);
    Value v = (phase * pos.psq_mg + (128 - phase) * pos.psq_eg) / 128;
    return (v & ~3) * Sign[pos.side_to_move];
}
