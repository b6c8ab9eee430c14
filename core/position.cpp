/*
 * Sets positions up from FEN text, writes them back as text, mirrors and copies them, and works
 * out from scratch the keys, sums and checkers they carry. A set-up runs one way: clear, put_piece
 * for each man, the state fields, then compute_derived, which reads all of these. The Zobrist and
 * piece-square tables are globals, zero until filled, so init_core_tables and the piece-square
 * filling must come before the first set-up for its keys and sums to mean anything.
 * CastlingRightsKeep is shared too and follows the last position read or flipped, so positions in
 * use together need the same castling files.
 */
#include "core/position.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "core/bitboard.h"
#include "core/random.h"
#include "platform/console.h"

Key ZobristPiece[2][8][64];
Key ZobristEnPassant[64];
Key ZobristCastling[16];
Key ZobristSide;
// Entry [c][t][n] stands for the n-th piece of that kind; a count of n puts entries 1 to n into
// the material key.
Key ZobristMaterial[2][8][16];
int CastlingRightsKeep[64];
Value PstMg[16][64];
Value PstEg[16][64];

namespace {

// Tempo: the side to move's bonus, kept inside the piece-square sums.
constexpr Value TempoMg = 25;
constexpr Value TempoEg = 10;

// Gives each square the mask of rights that remain once a move touches it. With the standard files
// e1 keeps 15 & ~5 = 10 (both black rights), h1 keeps 14, a1 keeps 11, and a square such as d4
// keeps all 15. The masks are narrowed with &= and not assigned, so squares that coincide lose the
// rights of both.
void build_castling_keep(int keep[64], File king_file, File king_rook_file, File queen_rook_file) {
    for (int s = 0; s < 64; s++) keep[s] = AllCastlingRights;
    keep[make_square(king_file, Rank1)] &= ~(WhiteOO | WhiteOOO);
    keep[make_square(king_file, Rank8)] &= ~(BlackOO | BlackOOO);
    keep[make_square(king_rook_file, Rank1)] &= ~WhiteOO;
    keep[make_square(king_rook_file, Rank8)] &= ~BlackOO;
    keep[make_square(queen_rook_file, Rank1)] &= ~WhiteOOO;
    keep[make_square(queen_rook_file, Rank8)] &= ~BlackOOO;
}

// Fills the fields derived from the piece placement and the state fields.
void compute_derived(Position &pos) {
    // Needs king_square and side_to_move; the keys below also need the castling rights and
    // en-passant square, so this function runs after the last state field is set.
    find_checkers(pos);
    pos.key = recompute_key(pos);
    pos.pawn_key = recompute_pawn_key(pos);
    pos.material_key = recompute_material_key(pos);
    pos.psq_mg = recompute_psq_mg(pos);
    pos.psq_eg = recompute_psq_eg(pos);
    pos.non_pawn_material[White] = recompute_non_pawn_material(pos, White);
    pos.non_pawn_material[Black] = recompute_non_pawn_material(pos, Black);
}

int extra_count(int have, int start) { return have > start ? have - start : 0; }

// Material a real game can reach: promotions come out of the pawns.
bool reachable_material(const Position &pos, Color c) {
    const int *n = pos.piece_count[c];
    int total = 0;
    for (PieceType t = Pawn; t <= King; t++) total += n[t];
    if (n[Pawn] > 8 || total > 16) return false;
    // Each piece beyond the starting set must have cost a pawn. Three queens make two extras,
    // which fit beside six pawns (2 <= 8 - 6) but not beside seven.
    int promoted = extra_count(n[Knight], 2) + extra_count(n[Bishop], 2) + extra_count(n[Rook], 2) +
                   extra_count(n[Queen], 1);
    return promoted <= 8 - n[Pawn];
}

// Until this passes, king_square may be unset or name just one of several kings, so nothing may
// look for attacks on a king earlier.
bool board_is_sound(const Position &pos) {
    if (pos.piece_count[White][King] != 1 || pos.piece_count[Black][King] != 1) return false;
    if (pos.pieces_by_type[Pawn] & (RankMask[Rank1] | RankMask[Rank8])) return false;
    return reachable_material(pos, White) && reachable_material(pos, Black);
}

// A right survives only with its king and rook on their start squares and
// the rook on the correct side of the king.
void drop_impossible_rights(Position &pos) {
    for (Color c = White; c <= Black; c++) {
        Square base = c == White ? A1 : A8;
        Piece rook = make_piece(c, Rook);
        bool king_home = pos.board[base + pos.king_file] == make_piece(c, King);
        int oo = c + 1, ooo = 4 << c;
        // Both colours share one set of castling files, so this test can run only when the whole
        // castling field has been read: a later letter may have moved a file that an earlier right
        // relied on.
        if (!king_home || pos.board[base + pos.king_rook_file] != rook ||
            pos.king_rook_file <= pos.king_file)
            pos.castling_rights &= ~oo;
        if (!king_home || pos.board[base + pos.queen_rook_file] != rook ||
            pos.queen_rook_file >= pos.king_file)
            pos.castling_rights &= ~ooo;
    }
}

// An en-passant square is believable only right after a double step:
// it and the pawn's origin are empty and the pawn stands in front of it.
bool plausible_en_passant(const Position &pos, Square ep) {
    Color us = pos.side_to_move, them = opposite(us);
    // The side to move is the one that captures, so White looks at rank 6 and Black at rank 3.
    // This test comes first because it also keeps ep + 8 and ep - 8 on the board. For White and e6
    // (44), e6 and e7 (52) must be empty and e5 (36) must hold a black pawn.
    if (rank_of(ep) != (us == White ? Rank6 : Rank3)) return false;
    int forward = us == White ? 8 : -8;  // towards the capturing side's opponent
    return pos.board[ep] == Empty && pos.board[ep + forward] == Empty &&
           pos.board[ep - forward] == make_piece(them, Pawn);
}

// X-FEN: in Chess960 "K"/"Q" name the outermost rook on that side of
// the king, given as the file letter that names the same rook. No king
// between b and g or no rook there gives no letter (the right is dropped).
char outermost_rook_letter(const Position &pos, char letter) {
    Color c = letter == 'K' || letter == 'Q' ? White : Black;
    bool king_side = letter == 'K' || letter == 'k';
    Square base = c == White ? A1 : A8;
    File king_file = -1;
    for (File f = FileB; f <= FileG; f++)
        if (pos.board[base + f] == make_piece(c, King)) king_file = f;
    // The scan below stops at the king's file; with -1 the queen-side scan, which counts upwards,
    // would never meet it.
    if (king_file < 0) return '\0';
    int step = king_side ? -1 : 1;
    // Walks from the edge towards the king, so the first rook met is the outermost. With a white
    // king on e1 and rooks on f1 and h1, "K" gives 'H'; the case of the letter carries the colour.
    for (File f = king_side ? FileH : FileA; f != king_file; f += step)
        if (pos.board[base + f] == make_piece(c, Rook)) return char((c == White ? 'A' : 'a') + f);
    return '\0';
}

// The halfmove clock field: leading digits; missing, negative or not a
// number reads as 0. Past 100 every count means the same to the
// fifty-move rule, so larger ones are capped at 1000, which keeps the
// counter far from overflowing however many moves follow.
int read_halfmove_clock(const std::string &fen, size_t i) {
    constexpr int Cap = 1000;
    int clock = 0;
    // The cap is applied after each digit, so the product never exceeds 10009: "12345" goes 1, 12,
    // 123, 1000, 1000.
    for (; i < fen.size() && fen[i] >= '0' && fen[i] <= '9'; i++)
        clock = std::min(Cap, clock * 10 + (fen[i] - '0'));
    return clock;
}

// The index counts from 0. Returning false lets the parser report and leave in one statement.
bool fen_error(size_t index) {
    print_line("Error in FEN at character " + std::to_string(index));
    return false;
}

}  // namespace

void init_core_tables() {
    seed_random();
    init_bitboard_tables();
    init_zobrist();
}

// The order of the loops decides which draw lands in which entry. Types 0 and 7 take draws
// although no piece has those codes; skipping them would change the keys that follow.
void init_zobrist() {
    for (Color c = White; c <= Black; c++)
        for (PieceType t = 0; t < 8; t++)
            for (Square s = 0; s < 64; s++) ZobristPiece[c][t][s] = random_u64();
    for (Square s = 0; s < 64; s++) ZobristEnPassant[s] = random_u64();
    // Indexed by the whole four-bit rights mask, not by single rights; the entry for no rights is
    // a random number as well.
    for (int r = 0; r < 16; r++) ZobristCastling[r] = random_u64();
    ZobristSide = random_u64();
    // Count 0 takes no draw and stays zero.
    for (Color c = 0; c < 2; c++)
        for (PieceType t = 0; t < 8; t++)
            for (int k = 0; k < 16; k++) ZobristMaterial[c][t][k] = k == 0 ? 0 : random_u64();
    // The king rows are cleared after being drawn, not skipped, so the generator still advances
    // past them and later users get the same numbers.
    for (Color c = 0; c < 2; c++)
        for (int k = 0; k < 16; k++) ZobristMaterial[c][King][k] = 0;
}

void reset_castling_tables() { build_castling_keep(CastlingRightsKeep, FileE, FileH, FileA); }

// Leaves piece_list, king_square, the keys, the sums and key_history untouched. Zero counts and
// game_ply 0 put the old list and history entries out of use; put_piece and compute_derived fill
// the rest.
void clear(Position &pos) {
    for (Square s = 0; s < 64; s++) {
        pos.board[s] = Empty;
        pos.list_index[s] = 0;
    }
    for (Color c = White; c <= Black; c++) {
        pos.pieces_by_color[c] = 0;
        for (PieceType t = 0; t < 8; t++) pos.piece_count[c][t] = 0;
    }
    for (PieceType t = 0; t < 8; t++) pos.pieces_by_type[t] = 0;
    pos.checkers = 0;
    pos.side_to_move = White;
    pos.castling_rights = 0;
    // The standard files are more than a default: plain K/Q/k/q in a FEN set no files and rely on
    // these.
    pos.king_file = FileE;
    pos.king_rook_file = FileH;
    pos.queen_rook_file = FileA;
    pos.en_passant_square = NoSquare;
    pos.halfmove_clock = 0;
    pos.game_ply = 0;
}

// Updates the board array, piece lists and bitboards together, but not the keys, sums or checkers,
// so compute_derived has to follow. The square must be empty and the list for this piece must hold
// fewer than its 16 slots; the caller checks the latter.
void put_piece(Position &pos, Piece piece, Square s) {
    assert(s >= 0 && s < 64 && pos.board[s] == Empty);
    assert(type_of(piece) >= Pawn && type_of(piece) <= King && color_of(piece) <= Black);
    Color c = color_of(piece);
    PieceType t = type_of(piece);
    pos.board[s] = piece;
    // Must read the count before the next line raises it: a second white rook gets index 1, then
    // the count becomes 2.
    pos.list_index[s] = pos.piece_count[c][t];
    pos.piece_list[c][t][pos.piece_count[c][t]++] = s;
    pos.pieces_by_color[c] |= SquareMask[s];
    pos.pieces_by_type[t] |= SquareMask[s];
    pos.pieces_by_type[0] |= SquareMask[s];
    if (t == King) pos.king_square[c] = s;
}

// The board and side fields are strict and any mismatch refuses the text. The later fields are
// lenient: an impossible castling right or en-passant square is dropped, and a missing clock reads
// as 0.
bool set_from_fen(Position &result, const std::string &fen, bool chess960) {
    // Parsed into a scratch copy so that a rejected text changes nothing.
    Position pos{};
    clear(pos);
    const size_t length = fen.size();
    // Reading past the end gives '\0', which is neither a digit, a slash nor a piece letter, so a
    // text that stops inside the board field ends in an error and not in an endless loop.
    auto at = [&](size_t i) { return i < length ? fen[i] : '\0'; };
    const std::string letters = PieceChars;

    size_t i = 0;
    int rank = Rank8, file = FileA;
    for (;; i++) {
        char ch = at(i);
        // Every rank is eight squares, and the field ends after rank 1: a
        // short rank is an error at the "/" or space that cuts it off.
        if (ch == ' ') {
            if (rank != Rank1 || file != 8) return fen_error(i);
            break;
        }
        // file counts the squares filled so far, 8 meaning a full rank: "4P3" takes it to 4, 5 and
        // 8. A '9' overshoots at once and a '0' adds nothing.
        if (ch >= '0' && ch <= '9') {
            file += ch - '0';
            if (file > 8) return fen_error(i);
        } else if (ch == '/') {
            if (rank == Rank1 || file != 8) return fen_error(i);
            rank--;
            file = FileA;
        } else {
            // The position of a letter in PieceChars is its board code: 'P' is found at 1 and 'p'
            // at 9.
            size_t code = letters.find(ch);  // blanks never get here
            if (code == std::string::npos) return fen_error(i);
            Piece piece = Piece(code);
            // The limit of 16 guards the piece_list slots here, since the material check runs only
            // after the whole board field has been placed.
            if (file > FileH || pos.piece_count[color_of(piece)][type_of(piece)] == 16)
                return fen_error(i);
            put_piece(pos, piece, make_square(file, rank));
            file++;
        }
    }
    if (!board_is_sound(pos)) return fen_error(i);

    i++;
    // Remembered so that the check test below can point at the side letter, which i has passed by
    // then.
    const size_t side_index = i;
    if (at(i) == 'w')
        pos.side_to_move = White;
    else if (at(i) == 'b')
        pos.side_to_move = Black;
    else
        return fen_error(i);
    i++;
    if (at(i) != ' ') return fen_error(i);
    Color them = opposite(pos.side_to_move);
    // The side that has just moved may not have its king attacked, or the side to move could
    // capture it. The bitboards and king squares from put_piece are enough for this test;
    // compute_derived has not run yet.
    if (attackers_to(pos, pos.king_square[them]) & pos.pieces_by_color[pos.side_to_move])
        return fen_error(side_index);

    const std::string castling_chars = "KQkqabcdefghABCDEFGH-";
    for (i++;; i++) {
        char ch = at(i);
        if (i >= length) return fen_error(length);
        // Any other character, normally the space, ends the field; an empty field leaves no
        // rights.
        if (castling_chars.find(ch) == std::string::npos) break;
        if (ch == '-') {
            i++;
            break;
        }
        // The letter is replaced by a file letter and falls through to the last branch below, so
        // in this mode K and Q also set the castling files.
        if (chess960 && (ch == 'K' || ch == 'Q' || ch == 'k' || ch == 'q')) {
            ch = outermost_rook_letter(pos, ch);
            // Only this right is given up; the rest of the field is still read.
            if (ch == '\0') continue;
        }
        if (ch == 'K') {
            pos.castling_rights |= WhiteOO;
        } else if (ch == 'Q') {
            pos.castling_rights |= WhiteOOO;
        } else if (ch == 'k') {
            pos.castling_rights |= BlackOO;
        } else if (ch == 'q') {
            pos.castling_rights |= BlackOOO;
        } else {
            // Chess960 letters name the castling rook's file.
            Color c = ch >= 'a' ? Black : White;
            File rook_file = ch - (c == White ? 'A' : 'a');
            Square base = c == White ? A1 : A8;
            int king_file = -1;
            for (File f = FileB; f <= FileG; f++)
                if (pos.board[base + f] == make_piece(c, King)) king_file = f;
            // A king on a or h, or off its back rank, cannot have a rook to castle with on either
            // side, so an explicit file letter is then an error, where K or Q would be dropped.
            if (king_file < 0) return fen_error(i);
            pos.king_file = king_file;
            // The rook's side of the king picks the right. With the white king on f1, 'B' gives
            // file 1 < 5, so 4 << 0 sets WhiteOOO and the queen-side rook file becomes b. A letter
            // naming the king's own file takes the other branch and is removed by
            // drop_impossible_rights.
            if (rook_file < king_file) {
                pos.castling_rights |= 4 << c;
                pos.queen_rook_file = rook_file;
            } else {
                pos.castling_rights |= c + 1;
                pos.king_rook_file = rook_file;
            }
        }
    }
    drop_impossible_rights(pos);

    while (at(i) == ' ') i++;
    if (length >= 2 && i < length - 2 && at(i) >= 'a' && at(i) <= 'h' &&
        (at(i + 1) == '3' || at(i + 1) == '6')) {
        // "e3" gives file 4 and rank 2, square 20. An implausible square leaves NoSquare in place
        // and reading goes on.
        Square ep = make_square(at(i) - 'a', at(i + 1) - '1');
        if (plausible_en_passant(pos, ep)) pos.en_passant_square = ep;
    }
    // The clock follows the en-passant field; repetitions are still looked
    // for only among positions played since this one (game_ply stays 0).
    while (i < length && at(i) != ' ') i++;
    while (at(i) == ' ') i++;
    pos.halfmove_clock = read_halfmove_clock(fen, i);

    // From here on nothing can fail, so the result and the shared castling table change together
    // or not at all.
    compute_derived(pos);
    result = pos;
    build_castling_keep(CastlingRightsKeep, pos.king_file, pos.king_rook_file, pos.queen_rook_file);
    return true;
}

// Writes placement, side, castling and en passant; the two move counters are left out.
std::string to_fen(const Position &pos) {
    std::string fen;
    for (int rank = Rank8; rank >= Rank1; rank--) {
        int empty = 0;
        for (File f = FileA; f <= FileH; f++) {
            Piece p = pos.board[make_square(f, rank)];
            if (p == Empty) {
                empty++;
                continue;
            }
            // A run of empty squares is written when a piece ends it, and after the loop when the
            // rank's edge does: a lone white pawn on the e-file gives '4', 'P', then '3'.
            if (empty) fen += char('0' + empty);
            empty = 0;
            fen += PieceChars[p];
        }
        if (empty) fen += char('0' + empty);
        fen += rank > Rank1 ? '/' : ' ';
    }
    fen += pos.side_to_move == White ? "w " : "b ";
    if (pos.castling_rights == 0) fen += '-';
    if (pos.castling_rights & WhiteOO) fen += 'K';
    if (pos.castling_rights & WhiteOOO) fen += 'Q';
    if (pos.castling_rights & BlackOO) fen += 'k';
    if (pos.castling_rights & BlackOOO) fen += 'q';
    fen += ' ';
    if (pos.en_passant_square == NoSquare) {
        fen += '-';
    } else {
        fen += char('a' + file_of(pos.en_passant_square));
        fen += char('1' + rank_of(pos.en_passant_square));
    }
    return fen;
}

std::string display_text(const Position &pos) {
    static const char *const Separator = "+---+---+---+---+---+---+---+---+\n";
    std::string text;
    for (int rank = Rank8; rank >= Rank1; rank--) {
        text += Separator;
        for (File f = FileA; f <= FileH; f++) {
            Piece p = pos.board[make_square(f, rank)];
            if (p == Empty) {
                // An even sum is a dark square (a1 is 0 + 0) and stays blank; light squares get a
                // dot.
                text += (f + rank) % 2 == 0 ? "|   " : "| . ";
            } else {
                // Both colours print capital letters, so the equals signs are what marks a black
                // piece.
                bool black = color_of(p) == Black;
                text += black ? "|=" : "| ";
                text += piece_letter(type_of(p), true);
                text += black ? "=" : " ";
            }
        }
        text += "|\n";
    }
    text += Separator;
    text += to_fen(pos) + "\n";
    text += std::to_string(pos.key) + "\n";
    return text;
}

void display(const Position &pos) {
    std::string text = display_text(pos);
    text.pop_back();  // print_line adds the last line feed
    print_line(text);
}

// Copies the bytes before key_history, the bytes after it, and then the live part of the history.
// Fields added to Position on either side are therefore included without a change here. The rest
// of to.key_history keeps its old contents, and the two positions must be different objects
// because memcpy allows no overlap.
void copy_position(Position &to, const Position &from) {
    static_assert(std::is_trivially_copyable_v<Position>);
    constexpr size_t history = offsetof(Position, key_history);
    constexpr size_t tail = history + sizeof(from.key_history);
    std::memcpy(static_cast<void *>(&to), &from, history);
    std::memcpy(reinterpret_cast<char *>(&to) + tail, reinterpret_cast<const char *>(&from) + tail,
                sizeof(Position) - tail);
    int end = std::clamp(from.game_ply, 0, KeyHistorySize);
    // With game_ply 60 and a clock of 12, entries 48 to 59 are copied. A clock taken from a FEN
    // can exceed the plies played: clock 30 at ply 5 would start at -25, so it is held at 0 and
    // all five are copied.
    int begin = std::max(0, end - std::max(from.halfmove_clock, 0));
    std::memcpy(&to.key_history[begin], &from.key_history[begin],
                sizeof(Key) * size_t(end - begin));
}

// Swaps the colours and mirrors the ranks: a white knight (2) on g1 (6) becomes a black knight
// (10) on g8 (62). Files do not change, so the castling files carry over while the rights change
// owner. The clock and game_ply restart at 0, and the piece lists are filled in board order, not
// in the source's order.
void flip(Position &pos, const Position &original) {
    const Position source = original;  // pos may be the source itself
    clear(pos);
    for (Square s = 0; s < 64; s++)
        if (source.board[s] != Empty) put_piece(pos, source.board[s] ^ 8, mirror_square(s));
    pos.side_to_move = opposite(source.side_to_move);
    int r = source.castling_rights;
    pos.castling_rights = (r & WhiteOO ? BlackOO : 0) | (r & BlackOO ? WhiteOO : 0) |
                          (r & WhiteOOO ? BlackOOO : 0) | (r & BlackOOO ? WhiteOOO : 0);
    pos.king_file = source.king_file;
    pos.king_rook_file = source.king_rook_file;
    pos.queen_rook_file = source.queen_rook_file;
    // The files equal the source's, but the shared table may have been built for another position
    // since.
    build_castling_keep(CastlingRightsKeep, pos.king_file, pos.king_rook_file, pos.queen_rook_file);
    if (source.en_passant_square != NoSquare)
        pos.en_passant_square = mirror_square(source.en_passant_square);
    compute_derived(pos);
}

Key recompute_key(const Position &pos) {
    Key k = 0;
    for (Square s = 0; s < 64; s++)
        if (pos.board[s] != Empty)
            k ^= ZobristPiece[color_of(pos.board[s])][type_of(pos.board[s])][s];
    // NoSquare is 64, one past the end of the table, hence the test.
    if (pos.en_passant_square != NoSquare) k ^= ZobristEnPassant[pos.en_passant_square];
    k ^= ZobristCastling[pos.castling_rights];
    if (pos.side_to_move == Black) k ^= ZobristSide;
    return k;
}

Key recompute_pawn_key(const Position &pos) {
    Key k = 0;
    // No test for empty squares is needed: type_of(Empty) is 16 & 7 = 0, which is not Pawn. The
    // numbers are those of the full key, and a board without pawns gives 0.
    for (Square s = 0; s < 64; s++)
        if (type_of(pos.board[s]) == Pawn) k ^= ZobristPiece[color_of(pos.board[s])][Pawn][s];
    return k;
}

// As each count adds its own entry, gaining or losing the n-th piece changes the key by the single
// entry n. Two knights give entries 1 and 2; when one goes, XORing entry 2 again leaves the key of
// one knight.
Key recompute_material_key(const Position &pos) {
    Key k = 0;
    for (Color c = White; c <= Black; c++)
        for (PieceType t = Pawn; t <= Queen; t++)
            for (int n = 1; n <= pos.piece_count[c][t]; n++) k ^= ZobristMaterial[c][t][n];
    return k;
}

// The tempo is added for White and subtracted for Black, so passing the move shifts this sum by
// 50, and the endgame sum by 20. Any code that changes side_to_move has to keep that in step.
Value recompute_psq_mg(const Position &pos) {
    Value v = pos.side_to_move == White ? TempoMg : -TempoMg;
    for (Square s = 0; s < 64; s++)
        if (pos.board[s] != Empty) v += PstMg[pos.board[s]][s];
    return v;
}

Value recompute_psq_eg(const Position &pos) {
    Value v = pos.side_to_move == White ? TempoEg : -TempoEg;
    for (Square s = 0; s < 64; s++)
        if (pos.board[s] != Empty) v += PstEg[pos.board[s]][s];
    return v;
}

// Pawns and kings are left out. The starting pieces give 4 * 832 + 2 * 1285 + 2560 = 8458.
Value recompute_non_pawn_material(const Position &pos, Color c) {
    Value v = 0;
    for (PieceType t = Knight; t <= Queen; t++) v += pos.piece_count[c][t] * MidgameValue[t];
    return v;
}

// Rebuilds bitboards and counts from the board array and compares them with the stored ones. The
// castling rights and en-passant square are not tested against the board; they enter through the
// key alone.
bool is_consistent(const Position &pos) {
    Bitboard by_color[2] = {0, 0}, by_type[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int count[2][8] = {};
    for (Square s = 0; s < 64; s++) {
        Piece p = pos.board[s];
        if (p == Empty) continue;
        Color c = color_of(p);
        PieceType t = type_of(p);
        // Has to precede the lines below, where c indexes arrays with two rows.
        if ((p & 7) < Pawn || (p & 7) > King || c > Black) return false;
        by_color[c] |= SquareMask[s];
        by_type[t] |= SquareMask[s];
        by_type[0] |= SquareMask[s];
        count[c][t]++;
        int idx = pos.list_index[s];
        // The index is checked before it is used. Since a slot holds one square, no two pieces can
        // share one, and with the equal counts tested below the lists hold exactly the pieces on
        // the board.
        if (idx < 0 || idx >= pos.piece_count[c][t] || pos.piece_list[c][t][idx] != s) return false;
    }
    for (Color c = White; c <= Black; c++) {
        if (by_color[c] != pos.pieces_by_color[c]) return false;
        for (PieceType t = 0; t < 8; t++)
            if (count[c][t] != pos.piece_count[c][t]) return false;
        if (pos.piece_count[c][King] != 1 || pos.board[pos.king_square[c]] != make_piece(c, King))
            return false;
        if (pos.non_pawn_material[c] != recompute_non_pawn_material(pos, c)) return false;
    }
    for (PieceType t = 0; t < 8; t++)
        if (by_type[t] != pos.pieces_by_type[t]) return false;
    if (pos.side_to_move != White && pos.side_to_move != Black) return false;
    // king_square was confirmed in the loop above, so it can be used here.
    Bitboard checkers = attackers_to(pos, pos.king_square[pos.side_to_move]) &
                        pos.pieces_by_color[opposite(pos.side_to_move)];
    return pos.checkers == checkers && pos.key == recompute_key(pos) &&
           pos.pawn_key == recompute_pawn_key(pos) &&
           pos.material_key == recompute_material_key(pos) && pos.psq_mg == recompute_psq_mg(pos) &&
           pos.psq_eg == recompute_psq_eg(pos);
}

// Returns attackers of both colours, so callers mask the side they want; s itself may be empty.
// Pawns are found by looking backwards: the white pawns that attack e4 stand on d3 and f3, the
// squares a black pawn on e4 would attack. Knight and king steps are symmetric, so the white
// tables serve both colours.
Bitboard attackers_to(const Position &pos, Square s) {
    const Bitboard *t = pos.pieces_by_type;
    Bitboard occ = t[0];
    return (StepAttacks[BlackPawn][s] & t[Pawn] & pos.pieces_by_color[White]) |
           (StepAttacks[WhitePawn][s] & t[Pawn] & pos.pieces_by_color[Black]) |
           (StepAttacks[WhiteKnight][s] & t[Knight]) | (StepAttacks[WhiteKing][s] & t[King]) |
           (rook_attacks(s, occ) & (t[Rook] | t[Queen])) |
           (bishop_attacks(s, occ) & (t[Bishop] | t[Queen]));
}

// Stores the result as well as returning it. Set side_to_move and king_square first.
Bitboard find_checkers(Position &pos) {
    pos.checkers = attackers_to(pos, pos.king_square[pos.side_to_move]) &
                   pos.pieces_by_color[opposite(pos.side_to_move)];
    return pos.checkers;
}

void trim_key_history(Position &pos) {
    constexpr int Keep = 100;
    if (pos.game_ply <= Keep) return;
    // At game_ply 130, entries 30 to 129 move to 0 to 99. The ranges overlap, so memcpy would not
    // do. Afterwards game_ply is an index into the history and no longer the number of plies since
    // the set-up.
    std::memmove(pos.key_history, pos.key_history + (pos.game_ply - Keep), Keep * sizeof(Key));
    pos.game_ply = Keep;
}
