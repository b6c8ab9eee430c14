/*
 * Builds a move's text from the board before the move, then makes the move to choose the check or
 * mate suffix and takes it back. Moves of pieces other than pawns and kings also search the legal
 * moves for rivals. The order matters: mover and victim are read from squares that making the move
 * changes.
 */
#include "movegen/san.h"

#include "core/notation.h"
#include "core/queries.h"
#include "movegen/movegen.h"

namespace {

// What must follow the piece letter for the reader to tell which of our
// pieces of that kind went to the destination: nothing, the origin's
// file, its rank, or the whole square.
std::string disambiguation(const Position &pos, Move m) {
    const Square from = move_from(m), to = move_to(m);
    const Piece p = pos.board[from];
    MoveListEntry list[MaxMoves];
    const int n = collect_legal_moves(pos, list);
    // The legal list holds m itself, so each count includes it and 1 means no other piece.
    int rivals = 0, same_file = 0, same_rank = 0;
    for (int i = 0; i < n; ++i) {
        const Square o = move_from(list[i].move);
        if (move_to(list[i].move) != to || pos.board[o] != p) continue;
        ++rivals;
        same_file += file_of(o) == file_of(from);
        same_rank += rank_of(o) == rank_of(from);
    }
    if (rivals <= 1) return "";
    // With knights on b1 and f3 both able to reach d2, rivals is 2 and same_file 1, so "b"
    // suffices.
    if (same_file == 1) return std::string(1, char('a' + file_of(from)));
    if (same_rank == 1) return std::string(1, char('1' + rank_of(from)));
    return square_name(from);
}

}  // namespace

std::string move_to_san(Position &pos, Move m) {
    if (m == MoveNone) return "(none)";
    if (m == MoveNull) return "(null)";
    std::string text;
    const Square from = move_from(m), to = move_to(m);
    if (is_castle(m)) {
        text = to < from ? "O-O-O" : "O-O";
    } else {
        const Piece p = pos.board[from];
        const bool capture = is_en_passant(m) || color_of(pos.board[to]) == opposite(color_of(p));
        if (type_of(p) == Pawn) {
            if (capture) text += char('a' + file_of(from));
        } else {
            text += piece_letter(type_of(p), true);
            if (type_of(p) != King) text += disambiguation(pos, m);
        }
        if (capture) text += 'x';
        text += square_name(to);
        if (move_promotion(m)) {
            text += '=';
            text += piece_letter(move_promotion(m), true);
        }
    }
    UndoState undo;
    make_move(pos, m, undo);
    // The opponent is to move now, so this tests the opponent's king.
    if (in_check(pos)) text += is_checkmated(pos) ? '#' : '+';
    unmake_move(pos, m, undo);
    return text;
}
