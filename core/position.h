// The position record and everything that builds, prints, mirrors and
// changes it. A Position is a plain value with no pointers: the search
// copies it by value into threads and split points.
//
// Three views are kept in step: bitboards, the board array and piece
// lists (piece_list[c][t][list_index[s]] == s for every occupied s).
#pragma once

#include <string>

#include "core/types.h"

constexpr int KeyHistorySize = 220;

struct Position {
    Bitboard pieces_by_color[2];
    Bitboard pieces_by_type[8];  // [0] = all occupied squares
    Bitboard checkers;
    int board[64];
    int piece_count[2][8];
    Square piece_list[2][8][16];
    int list_index[64];
    Color side_to_move;
    int castling_rights;
    File king_file, king_rook_file, queen_rook_file;
    Square en_passant_square;
    Square king_square[2];
    Key key;
    Key pawn_key;
    Key material_key;
    Key key_history[KeyHistorySize];
    int halfmove_clock;
    int game_ply;
    Value psq_mg, psq_eg;
    Value non_pawn_material[2];
};

// Saved by make_move for the matching unmake_move; owned by the caller.
struct UndoState {
    int castling_rights;
    Square en_passant_square;
    Bitboard checkers;
    Key key, pawn_key, material_key;
    int halfmove_clock;
    PieceType captured;
    Value psq_mg, psq_eg;
};

extern Key ZobristPiece[2][8][64];
extern Key ZobristEnPassant[64];
extern Key ZobristCastling[16];
extern Key ZobristSide;
extern Key ZobristMaterial[2][8][16];
extern int CastlingRightsKeep[64];
// Which castling rights survive a move from or to each square. Every FEN
// read and every flip rebuilds it for its castling files; this puts back
// the standard files (king on e, rooks on a and h).
void reset_castling_tables();

// Piece-square values, material included, by piece code and square.
// Filled by the evaluation (init_piece_square_tables); the position keeps
// their sums incrementally.
extern Value PstMg[16][64];
extern Value PstEg[16][64];

void init_zobrist();
// The core's start-up, in the engine's order (the keys depend on the
// random draws): the generator seeded, the bitboard tables, the Zobrist
// keys. Enough for the board, its moves and its keys.
void init_core_tables();

// The start position of standard chess.
constexpr const char *StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Set-up and text. set_from_fen prints "Error in FEN at character N" and
// returns false on bad input, leaving the position as it was. The halfmove
// clock is read (for the fifty-move rule); the move number is not.
// Castling: file letters (A-H, a-h) name the rook in either mode; K/Q/k/q
// name the rooks on h and a, or with chess960 the outermost rook on that
// side of the king (X-FEN, as GUIs write Chess960 positions).
void clear(Position &pos);
void put_piece(Position &pos, Piece piece, Square s);
bool set_from_fen(Position &pos, const std::string &fen, bool chess960 = false);
std::string to_fen(const Position &pos);
std::string display_text(const Position &pos);  // the "d" diagram
void display(const Position &pos);              // prints display_text
void flip(Position &pos, const Position &source);
// The same position as a plain copy, for the search: of the key history
// only the keys since the last irreversible move, all that the repetition
// test reads (and make_move writes after them), are copied.
void copy_position(Position &to, const Position &from);

// From-scratch values of the incremental fields.
Key recompute_key(const Position &pos);
Key recompute_pawn_key(const Position &pos);
Key recompute_material_key(const Position &pos);
Value recompute_psq_mg(const Position &pos);
Value recompute_psq_eg(const Position &pos);
Value recompute_non_pawn_material(const Position &pos, Color c);

// Debug check: the three views, keys, sums and checkers all agree.
bool is_consistent(const Position &pos);

Bitboard attackers_to(const Position &pos, Square s);
Bitboard find_checkers(Position &pos);

inline bool is_empty(const Position &pos, Square s) { return pos.board[s] == Empty; }
inline bool can_castle_kingside(const Position &pos, Color c) {
    return pos.castling_rights & (c + 1);
}
inline bool can_castle_queenside(const Position &pos, Color c) {
    return pos.castling_rights & (4 << c);
}
inline bool in_check(const Position &pos) { return pos.checkers != 0; }
inline Bitboard pieces(const Position &pos, Color c, PieceType t) {
    return pos.pieces_by_color[c] & pos.pieces_by_type[t];
}
inline Bitboard occupied(const Position &pos) { return pos.pieces_by_type[0]; }

// Making and unmaking moves. candidates = find_discovery_candidates of the
// side to move, computed by the caller once per node.
void make_move(Position &pos, Move m, UndoState &u, Bitboard candidates);
void make_move(Position &pos, Move m, UndoState &u);
// The key make_move(pos, m) will give, without making the move: the table
// entry of the next node can be fetched while this one still works.
Key key_after(const Position &pos, Move m);
void unmake_move(Position &pos, Move m, const UndoState &u);
// Keeps only the last 100 entries of key_history once game_ply passes 100;
// the fifty-move rule makes older positions irrelevant to repetitions.
void trim_key_history(Position &pos);
void make_null_move(Position &pos, UndoState &u);
void unmake_null_move(Position &pos, const UndoState &u);
