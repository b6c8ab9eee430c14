/*
 * Converts squares and moves to coordinate text and reads square names back. Squares count from a1
 * = 0 along each rank, so e2 is 1 * 8 + 4 = 12.
 */
#include "core/notation.h"

std::string square_name(Square s) {
    return std::string{char('a' + file_of(s)), char('1' + rank_of(s))};
}

Square parse_square(const std::string &text) {
    // The length test comes first, so text[1] is read only when it exists.
    if (text.size() < 2 || text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8')
        return NoSquare;
    return (text[1] - '1') * 8 + (text[0] - 'a');
}

std::string move_to_uci(Move m) {
    if (m == MoveNone) return "(none)";
    if (m == MoveNull) return "0000";
    const Square from = move_from(m), to = move_to(m);
    // Standard chess GUIs expect castling as the king's two-square step.
    if (!Chess960Mode && is_castle(m) && (from == E1 || from == E8))
        return square_name(from) + square_name(to > from ? from + 2 : from - 2);
    std::string text = square_name(from) + square_name(to);
    if (move_promotion(m)) text += piece_letter(move_promotion(m), false);
    return text;
}
