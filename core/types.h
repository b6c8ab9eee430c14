// Core value types shared by every subsystem: squares, pieces, moves,
// scores, depths and castling rights. All plain integers with fixed
// encodings; tables throughout the engine are indexed by them directly.
#pragma once

#include <cstdint>

using Bitboard = uint64_t;
using Key = uint64_t;
using Square = int;
using File = int;
using Rank = int;
using Color = int;
using PieceType = int;
using Piece = int;
using Move = int;
using Value = int;
using Depth = int;

// Squares: a1 = 0 ... h8 = 63, rank by rank from White's side.
// clang-format off
enum : int {
    A1, B1, C1, D1, E1, F1, G1, H1,
    A2, B2, C2, D2, E2, F2, G2, H2,
    A3, B3, C3, D3, E3, F3, G3, H3,
    A4, B4, C4, D4, E4, F4, G4, H4,
    A5, B5, C5, D5, E5, F5, G5, H5,
    A6, B6, C6, D6, E6, F6, G6, H6,
    A7, B7, C7, D7, E7, F7, G7, H7,
    A8, B8, C8, D8, E8, F8, G8, H8,
    NoSquare
};
// clang-format on

enum : int { FileA, FileB, FileC, FileD, FileE, FileF, FileG, FileH };
enum : int { Rank1, Rank2, Rank3, Rank4, Rank5, Rank6, Rank7, Rank8 };

constexpr Color White = 0;
constexpr Color Black = 1;

constexpr PieceType NoPieceType = 0;
constexpr PieceType Pawn = 1;
constexpr PieceType Knight = 2;
constexpr PieceType Bishop = 3;
constexpr PieceType Rook = 4;
constexpr PieceType Queen = 5;
constexpr PieceType King = 6;

// Board codes: colour * 8 + type; an empty square holds 16 so that
// color_of(Empty) == 2 matches neither side.
constexpr Piece WhitePawn = 1, WhiteKnight = 2, WhiteBishop = 3, WhiteRook = 4, WhiteQueen = 5,
                WhiteKing = 6;
constexpr Piece BlackPawn = 9, BlackKnight = 10, BlackBishop = 11, BlackRook = 12, BlackQueen = 13,
                BlackKing = 14;
constexpr Piece Empty = 16;

// Castling rights: the king-side bit of colour c is c + 1, the
// queen-side bit is 4 << c.
constexpr int WhiteOO = 1;
constexpr int BlackOO = 2;
constexpr int WhiteOOO = 4;
constexpr int BlackOOO = 8;
constexpr int AllCastlingRights = 15;

// Move word: bits 0-5 destination, 6-11 origin, 12-14 promotion type,
// bit 15 en passant, bit 16 castling (king takes its own rook).
constexpr Move MoveNone = 0;
constexpr Move MoveNull = 65;
constexpr int EnPassantFlag = 0x8000;
constexpr int CastleFlag = 0x10000;

constexpr Value ValueDraw = 0;
constexpr Value ValueKnownWin = 15000;
constexpr Value ValueMate = 30000;
constexpr Value ValueInfinite = 30001;
constexpr Value ValueNone = 30002;

constexpr Depth OnePly = 2;

// Longest move list any generator can write. The FEN reader refuses
// material that no game can reach (see set_from_fen), which bounds a
// side's pseudo-legal moves at 323 (nine queens, two of every other
// piece and the king with both castlings), so 384 slots never overflow.
constexpr int MaxMoves = 384;

struct MoveListEntry {
    Move move;
    int score;
};

constexpr int Sign[2] = {1, -1};

// Piece values by piece code; black rows repeat the white ones.
constexpr Value MidgameValue[16] = {0, 204, 832, 832, 1285, 2560, 0, 0,
                                    0, 204, 832, 832, 1285, 2560, 0, 0};
constexpr Value EndgameValue[16] = {0, 256, 832, 832, 1285, 2560, 0, 0,
                                    0, 256, 832, 832, 1285, 2560, 0, 0};

// Set at each search start from "UCI_Chess960": selects the castling
// notation and the Chess960-only evaluation terms.
extern bool Chess960Mode;

constexpr Square make_square(File f, Rank r) { return r * 8 + f; }
constexpr File file_of(Square s) { return s & 7; }
constexpr Rank rank_of(Square s) { return s >> 3; }
constexpr Square mirror_square(Square s) { return s ^ 56; }

constexpr int distance(Square a, Square b) {
    int df = file_of(a) - file_of(b);
    int dr = rank_of(a) - rank_of(b);
    if (df < 0) df = -df;
    if (dr < 0) dr = -dr;
    return df > dr ? df : dr;
}

constexpr Piece make_piece(Color c, PieceType t) { return c * 8 + t; }
constexpr PieceType type_of(Piece p) { return p & 7; }
constexpr Color color_of(Piece p) { return p >> 3; }
constexpr Color opposite(Color c) { return c ^ 1; }

constexpr Square move_from(Move m) { return (m >> 6) & 63; }
constexpr Square move_to(Move m) { return m & 63; }
constexpr PieceType move_promotion(Move m) { return (m >> 12) & 7; }
constexpr bool is_en_passant(Move m) { return (m & EnPassantFlag) != 0; }
constexpr bool is_castle(Move m) { return (m & CastleFlag) != 0; }
constexpr bool is_short_castle(Move m) { return is_castle(m) && move_to(m) > move_from(m); }
constexpr bool is_long_castle(Move m) { return is_castle(m) && move_to(m) < move_from(m); }
constexpr Move encode_move(Square from, Square to) { return from << 6 | to; }
constexpr Move encode_promotion(Square from, Square to, PieceType t) {
    return from << 6 | to | t << 12;
}

constexpr Value mate_in(int ply) { return ValueMate - ply; }
constexpr Value mated_in(int ply) { return ply - ValueMate; }

// " pnbrqk" by type, upper-cased on request.
constexpr char piece_letter(PieceType t, bool upper) { return upper ? " PNBRQK"[t] : " pnbrqk"[t]; }
// FEN letters by board code.
constexpr const char *PieceChars = " PNBRQK  pnbrqk";
