#include "tools/match/rules.h"

#include <sstream>

#include "core/bitboard.h"
#include "core/notation.h"
#include "core/random.h"
#include "movegen/movegen.h"

namespace {

// a1 is a dark square.
constexpr Bitboard DarkSquares = 0xAA55AA55AA55AA55ULL;
constexpr Bitboard BackRanks = 0xFF000000000000FFULL;

bool read_counter(const std::string &text, int &value) {
    if (text.empty() || text.size() > 6) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

}  // namespace

void init_rules_tables() {
    static const bool done = [] {
        init_core_tables();
        return true;
    }();
    (void)done;
}

bool board_from_fen(GameBoard &board, const std::string &fen) {
    std::istringstream in(fen);
    std::vector<std::string> fields;
    for (std::string field; in >> field;) fields.push_back(field);
    if (fields.size() < 4 || fields.size() > 6) return false;
    int halfmove = 0, fullmove = 1;
    if (fields.size() >= 5 && !read_counter(fields[4], halfmove)) return false;
    if (fields.size() == 6 && !read_counter(fields[5], fullmove)) return false;

    Position pos;
    // The counters go along although the reader skips them: it reads an
    // en-passant square only when something follows it.
    if (!set_from_fen(pos, fields[0] + " " + fields[1] + " " + fields[2] + " " + fields[3] + " " +
                               std::to_string(halfmove) + " " + std::to_string(fullmove)))
        return false;
    // The reader takes what it is given; a game needs one king a side
    // and no pawn where it could never have got to.
    if (pos.piece_count[White][King] != 1 || pos.piece_count[Black][King] != 1) return false;
    if (pos.pieces_by_type[Pawn] & BackRanks) return false;

    pos.halfmove_clock = halfmove;
    board.pos = pos;
    board.fullmove_number = fullmove > 0 ? fullmove : 1;
    board.keys.assign(1, pos.key);
    return true;
}

std::string board_fen(const GameBoard &board) {
    return to_fen(board.pos) + " " + std::to_string(board.pos.halfmove_clock) + " " +
           std::to_string(board.fullmove_number);
}

Move find_legal_move(const Position &pos, const std::string &word) {
    Move named = legal_move_named(pos, word);
    if (named != MoveNone) return named;
    // Castling as the king taking its own rook.
    MoveListEntry list[MaxMoves];
    int n = collect_legal_moves(pos, list);
    for (int i = 0; i < n; i++) {
        Move m = list[i].move;
        if (is_castle(m) && square_name(move_from(m)) + square_name(move_to(m)) == word) return m;
    }
    return MoveNone;
}

void play_move(GameBoard &board, Move m) {
    Position &pos = board.pos;
    // Only captures and pawn moves restart the count (make_move restarts
    // it on castling too, which is the search's business, not the game's).
    const bool resets = is_en_passant(m) || type_of(pos.board[move_from(m)]) == Pawn ||
                        (!is_castle(m) && pos.board[move_to(m)] != Empty);
    const int halfmove = resets ? 0 : pos.halfmove_clock + 1;
    UndoState undo;
    make_move(pos, m, undo);
    pos.halfmove_clock = halfmove;
    // The position keeps a bounded key history of its own.
    trim_key_history(pos);
    if (resets) board.keys.clear();
    board.keys.push_back(pos.key);
    if (pos.side_to_move == White) board.fullmove_number++;
}

bool insufficient_material(const Position &pos) {
    if (pos.pieces_by_type[Pawn] | pos.pieces_by_type[Rook] | pos.pieces_by_type[Queen])
        return false;
    Bitboard bishops = pos.pieces_by_type[Bishop];
    if (bit_count(pos.pieces_by_type[Knight] | bishops) <= 1) return true;
    if (pos.pieces_by_type[Knight]) return false;
    return !(bishops & DarkSquares) || !(bishops & ~DarkSquares);
}

RulesEnd rules_end(const GameBoard &board) {
    MoveListEntry list[MaxMoves];
    if (collect_legal_moves(board.pos, list) == 0)
        return in_check(board.pos) ? RulesEnd::Checkmate : RulesEnd::Stalemate;
    if (insufficient_material(board.pos)) return RulesEnd::DeadPosition;
    if (board.pos.halfmove_clock >= 100) return RulesEnd::FiftyMoves;
    int seen = 0;
    for (Key k : board.keys) seen += k == board.pos.key;
    return seen >= 3 ? RulesEnd::Repetition : RulesEnd::None;
}
