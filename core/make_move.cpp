// Making and unmaking moves: every field of the position is updated
// incrementally; only castling, promotions and en-passant captures (rare)
// recompute the checkers from scratch.
#include <cassert>

#include "core/bitboard.h"
#include "core/position.h"
#include "core/queries.h"

namespace {

// The piece-square totals include a bonus for having the move. It swings by this amount when the
// turn passes: down after White moves, up after Black moves.
constexpr Value TempoSwingMg = 50;
constexpr Value TempoSwingEg = 20;

// Flips bits in the three bitboards only; board, lists, counts and keys are the caller's job.
// Passing from and to together moves a piece, provided the target is empty. On an occupied target
// the XOR would clear the occupied bit instead of keeping it.
inline void toggle(Position &pos, Color c, PieceType t, Bitboard b) {
    pos.pieces_by_color[c] ^= b;
    pos.pieces_by_type[t] ^= b;
    pos.pieces_by_type[0] ^= b;
}

// Removes the enemy piece standing on `to` from everything but the
// occupied set (the capturing piece takes its square).
inline void capture_piece(Position &pos, Color them, Square to, UndoState &u) {
    Piece piece = pos.board[to];
    PieceType c = type_of(piece);
    pos.pieces_by_color[them] ^= SquareMask[to];
    pos.pieces_by_type[c] ^= SquareMask[to];
    pos.key ^= ZobristPiece[them][c][to];
    // Pawns enter pawn_key and are left out of non_pawn_material; the other pieces do the reverse.
    if (c == Pawn)
        pos.pawn_key ^= ZobristPiece[them][Pawn][to];
    else
        pos.non_pawn_material[them] -= MidgameValue[c];
    // The tables are indexed by coloured piece, so the same signs serve both sides.
    pos.psq_mg -= PstMg[piece][to];
    pos.psq_eg -= PstEg[piece][to];
    // n is the count before the removal. The material key holds one number for each count reached,
    // so losing the second rook takes out number 2 and leaves number 1.
    int n = pos.piece_count[them][c]--;
    pos.material_key ^= ZobristMaterial[them][c][n];
    // The last list entry fills the gap, which keeps the list dense without shifting. If the
    // captured piece is itself last, it is written onto itself and the lower count drops it. The
    // entry list_index[to] is still needed here, so the capturer's own index must be stored
    // afterwards.
    Square last = pos.piece_list[them][c][n - 1];
    int idx = pos.list_index[to];
    pos.piece_list[them][c][idx] = last;
    pos.list_index[last] = idx;
    u.captured = c;
    pos.halfmove_clock = 0;
}

// Puts a piece captured on `to` back; the occupied bit is already set
// unless the capturer left the square (promotion undo clears it).
inline void restore_capture(Position &pos, Color them, Square to, PieceType c) {
    // Keys and piece-square totals are not touched, since unmake_move() copies them back from the
    // undo record. Non-pawn material is not recorded there and is therefore added back by hand.
    Piece piece = make_piece(them, c);
    pos.pieces_by_color[them] |= SquareMask[to];
    pos.pieces_by_type[c] |= SquareMask[to];
    // OR gives the right result whether or not the bit is already set.
    pos.pieces_by_type[0] |= SquareMask[to];
    pos.board[to] = piece;
    // The piece returns at the end of its list, not in its former slot, so making and unmaking a
    // capture can reorder the list. Code that walks a list across such a pair must not rely on its
    // order.
    pos.list_index[to] = pos.piece_count[them][c];
    pos.piece_list[them][c][pos.piece_count[them][c]++] = to;
    if (c != Pawn) pos.non_pawn_material[them] += MidgameValue[c];
}

// Keeps the rule that the key contains an en-passant number exactly while the field holds a
// square. The number must come out before the field is reset, because the field is its index.
inline void clear_en_passant(Position &pos) {
    if (pos.en_passant_square != NoSquare) {
        pos.key ^= ZobristEnPassant[pos.en_passant_square];
        pos.en_passant_square = NoSquare;
    }
}

inline void update_castling_rights(Position &pos, int keep) {
    // Rights can only shrink here. The whole set of rights has one key number, so a change swaps
    // the old set's number for the new one's.
    int rights = pos.castling_rights & keep;
    if (rights != pos.castling_rights) {
        pos.key ^= ZobristCastling[pos.castling_rights] ^ ZobristCastling[rights];
        pos.castling_rights = rights;
    }
}

inline Square castle_king_to(Color us, bool king_side) {
    // The corner squares have file bits of zero, so XOR simply sets the file: 0 ^ 6 is g1 and 56 ^
    // 2 is c8.
    return (us == White ? A1 : A8) ^ (king_side ? 6 : 2);
}
inline Square castle_rook_to(Color us, bool king_side) {
    return (us == White ? A1 : A8) ^ (king_side ? 5 : 3);
}

// Castling is encoded as the king moving onto its own rook: `to` is the rook's start square, and a
// rook to the right of the king means king side. The real destinations come from the helpers
// above.
void make_castle(Position &pos, Color us, Square from, Square to) {
    bool king_side = to > from;
    Square kto = castle_king_to(us, king_side), rto = castle_rook_to(us, king_side);
    Piece king = make_piece(us, King), rook = make_piece(us, Rook);
    // In Chess960 the destinations may be the other piece's start square,
    // so both pieces leave before either arrives.
    toggle(pos, us, King, SquareMask[from]);
    toggle(pos, us, Rook, SquareMask[to]);
    toggle(pos, us, King, SquareMask[kto]);
    toggle(pos, us, Rook, SquareMask[rto]);
    // Both start squares are emptied before either piece is written, since a destination may be
    // one of them.
    pos.board[to] = Empty;
    pos.board[from] = Empty;
    pos.board[kto] = king;
    pos.board[rto] = rook;
    pos.king_square[us] = kto;
    // Both indexes are read before either is stored, because kto can equal the rook's start square
    // and rto the king's.
    int ki = pos.list_index[from], ri = pos.list_index[to];
    pos.piece_list[us][King][ki] = kto;
    pos.piece_list[us][Rook][ri] = rto;
    pos.list_index[kto] = ki;
    pos.list_index[rto] = ri;
    pos.psq_mg += PstMg[king][kto] - PstMg[king][from] + PstMg[rook][rto] - PstMg[rook][to];
    pos.psq_eg += PstEg[king][kto] - PstEg[king][from] + PstEg[rook][rto] - PstEg[rook][to];
    // If a piece stays on its square, its two numbers are equal and cancel out.
    pos.key ^= ZobristPiece[us][King][from] ^ ZobristPiece[us][King][kto] ^
               ZobristPiece[us][Rook][to] ^ ZobristPiece[us][Rook][rto];
    clear_en_passant(pos);
    update_castling_rights(pos, CastlingRightsKeep[from]);
    pos.halfmove_clock = 0;
    pos.checkers = attackers_to(pos, pos.king_square[opposite(us)]) & pos.pieces_by_color[us];
}

void make_promotion(Position &pos, Color us, Square from, Square to, PieceType q, UndoState &u) {
    Color them = opposite(us);
    if (pos.board[to] != Empty) {
        capture_piece(pos, them, to, u);
        // capture_piece() leaves the occupied bit set, and the toggle for the new piece would then
        // switch it off. Clearing it first makes that toggle switch it on.
        pos.pieces_by_type[0] ^= SquareMask[to];  // re-set below with the new piece
    }
    Piece pawn = make_piece(us, Pawn), piece = make_piece(us, q);
    toggle(pos, us, Pawn, SquareMask[from]);
    toggle(pos, us, q, SquareMask[to]);
    pos.board[from] = Empty;
    pos.board[to] = piece;
    pos.key ^= ZobristPiece[us][Pawn][from] ^ ZobristPiece[us][q][to];
    pos.pawn_key ^= ZobristPiece[us][Pawn][from];
    // The pawn count is read before it drops and the new piece's count after it rises, so the
    // material key loses the highest pawn number and gains the highest one of the new type. With 8
    // pawns and 1 queen, pawn 8 goes out and queen 2 comes in.
    int pawns = pos.piece_count[us][Pawn]--;
    int promoted = ++pos.piece_count[us][q];
    pos.material_key ^= ZobristMaterial[us][Pawn][pawns] ^ ZobristMaterial[us][q][promoted];
    int idx = pos.list_index[from];
    Square last = pos.piece_list[us][Pawn][pawns - 1];
    pos.piece_list[us][Pawn][idx] = last;
    pos.list_index[last] = idx;
    pos.piece_list[us][q][promoted - 1] = to;
    pos.list_index[to] = promoted - 1;
    pos.psq_mg += PstMg[piece][to] - PstMg[pawn][from];
    pos.psq_eg += PstEg[piece][to] - PstEg[pawn][from];
    pos.non_pawn_material[us] += MidgameValue[q];
    clear_en_passant(pos);
    // Only the target matters: a capture there may remove a rook that still had castling rights,
    // whereas a promoting pawn does not start from a king or rook home square.
    update_castling_rights(pos, CastlingRightsKeep[to]);
    pos.halfmove_clock = 0;
    // Must follow the board updates. The new piece can give check back through the square the pawn
    // just left, and that departure can also open a line for another piece.
    pos.checkers = attackers_to(pos, pos.king_square[them]) & pos.pieces_by_color[us];
}

void make_en_passant(Position &pos, Color us, Square from, Square to) {
    Color them = opposite(us);
    // The captured pawn stands one rank behind the target, not on it, so capture_piece() does not
    // fit. For White taking on d6 (43) it is on d5 (35).
    Square cap = us == White ? to - 8 : to + 8;
    Piece pawn = make_piece(us, Pawn), their_pawn = make_piece(them, Pawn);
    toggle(pos, them, Pawn, SquareMask[cap]);
    toggle(pos, us, Pawn, SquareMask[from] | SquareMask[to]);
    pos.board[cap] = Empty;
    pos.board[to] = pawn;
    pos.board[from] = Empty;
    int n = pos.piece_count[them][Pawn]--;
    pos.material_key ^= ZobristMaterial[them][Pawn][n];
    pos.piece_list[us][Pawn][pos.list_index[from]] = to;
    pos.list_index[to] = pos.list_index[from];
    int idx = pos.list_index[cap];
    Square last = pos.piece_list[them][Pawn][n - 1];
    pos.piece_list[them][Pawn][idx] = last;
    pos.list_index[last] = idx;
    Key change =
        ZobristPiece[us][Pawn][from] ^ ZobristPiece[us][Pawn][to] ^ ZobristPiece[them][Pawn][cap];
    // The en-passant number is removed without a test, since this move requires the field to hold
    // a square.
    pos.key ^= change ^ ZobristEnPassant[pos.en_passant_square];
    // The three changed pieces are pawns, so the same change serves both keys.
    pos.pawn_key ^= change;
    pos.psq_mg += PstMg[pawn][to] - PstMg[pawn][from] - PstMg[their_pawn][cap];
    pos.psq_eg += PstEg[pawn][to] - PstEg[pawn][from] - PstEg[their_pawn][cap];
    pos.en_passant_square = NoSquare;
    pos.halfmove_clock = 0;
    // Two pawns leave their squares at once, so lines can open through either of them; a full scan
    // covers both.
    pos.checkers = attackers_to(pos, pos.king_square[them]) & pos.pieces_by_color[us];
}

void make_ordinary(Position &pos, Color us, Square from, Square to, UndoState &u,
                   Bitboard candidates) {
    Color them = opposite(us);
    Piece piece = pos.board[from];
    PieceType t = type_of(piece);
    // Has to come first: it reads the victim from board[to] and list_index[to], which the mover
    // overwrites below.
    if (pos.board[to] != Empty) capture_piece(pos, them, to, u);

    Bitboard from_to = SquareMask[from] | SquareMask[to];
    pos.pieces_by_color[us] ^= from_to;
    pos.pieces_by_type[t] ^= from_to;
    // The target bit is ORed in because after a capture it is already set, where the XOR used for
    // the other two sets would clear it.
    pos.pieces_by_type[0] = (pos.pieces_by_type[0] ^ SquareMask[from]) | SquareMask[to];
    pos.board[to] = piece;
    pos.board[from] = Empty;
    pos.key ^= ZobristPiece[us][t][from] ^ ZobristPiece[us][t][to];
    pos.psq_mg += PstMg[piece][to] - PstMg[piece][from];
    pos.psq_eg += PstEg[piece][to] - PstEg[piece][from];
    if (t == King) pos.king_square[us] = to;
    // Runs before the double-step test, which may set a new square; afterwards it would wipe that
    // one out.
    clear_en_passant(pos);
    if (t == Pawn) {
        // The skipped square counts only when an enemy pawn could take
        // on it, so transpositions without that chance share one key.
        if ((from ^ to) == 16 &&
            (StepAttacks[make_piece(us, Pawn)][(from + to) / 2] & pieces(pos, them, Pawn))) {
            // A double step differs from its start only in bit 4: e2 (12) and e4 (28) XOR to 16,
            // and their mean 20 is e3. Our pawn's attacks from e3 are d4 and f4, exactly where an
            // enemy pawn could capture from.
            pos.en_passant_square = (from + to) / 2;
            pos.key ^= ZobristEnPassant[pos.en_passant_square];
        }
        pos.halfmove_clock = 0;
        pos.pawn_key ^= ZobristPiece[us][Pawn][from] ^ ZobristPiece[us][Pawn][to];
    }
    pos.piece_list[us][t][pos.list_index[from]] = to;
    pos.list_index[to] = pos.list_index[from];
    // The start square covers a king or rook leaving home, the target a rook captured at home. A
    // rook taking from h1 to h8 can cost both sides a right.
    update_castling_rights(pos, CastlingRightsKeep[from] & CastlingRightsKeep[to]);

    // Checks are found from the enemy king's square outwards: the moved piece attacks the king if
    // the same kind of piece on the king's square would attack `to`. The occupancy must already
    // reflect the move.
    Square ksq = pos.king_square[them];
    Bitboard occ = pos.pieces_by_type[0];
    Bitboard checks;
    switch (t) {
        case Pawn:
            // Pawn attacks are not symmetric, so the lookup uses a pawn of the king's colour.
            checks = StepAttacks[make_piece(them, Pawn)][ksq];
            break;
        case Knight:
            checks = StepAttacks[WhiteKnight][ksq];
            break;
        case Bishop:
            checks = bishop_attacks(ksq, occ);
            break;
        case Rook:
            checks = rook_attacks(ksq, occ);
            break;
        case Queen:
            checks = queen_attacks(ksq, occ);
            break;
        default:
            // A king cannot give check itself, but it can uncover one, which the candidate test
            // below handles.
            checks = 0;
            break;
    }
    Bitboard checkers = checks & SquareMask[to];
    // Lines are scanned only when the mover came from a candidate square, which spares most moves
    // the extra lookups. A piece that stays on the line still blocks it, and the scan then adds
    // nothing.
    if (candidates & SquareMask[from]) {
        const Bitboard *bt = pos.pieces_by_type;
        Bitboard ours = pos.pieces_by_color[us];
        checkers |= (rook_attacks(ksq, occ) & (bt[Rook] | bt[Queen]) & ours) |
                    (bishop_attacks(ksq, occ) & (bt[Bishop] | bt[Queen]) & ours);
    }
    pos.checkers = checkers;
}

}  // namespace

void make_move(Position &pos, Move m, UndoState &u, Bitboard candidates) {
    assert(is_pseudo_legal(pos, m));
    // The caller supplies the discovery candidates of the position before the move. A stale set
    // would leave checkers incomplete, as make_ordinary() skips its line scan for other squares.
    assert(candidates == find_discovery_candidates(pos, pos.side_to_move));
    // game_ply indexes the key history just below, so callers must keep it under the array size.
    assert(pos.game_ply < KeyHistorySize);
    // Saves what is costly or impossible to work backwards. Board, bitboards, lists, counts, king
    // squares and non-pawn material are not stored; unmake_move() reverses them from the move.
    u.castling_rights = pos.castling_rights;
    u.en_passant_square = pos.en_passant_square;
    u.checkers = pos.checkers;
    u.key = pos.key;
    u.pawn_key = pos.pawn_key;
    u.material_key = pos.material_key;
    u.halfmove_clock = pos.halfmove_clock;
    u.psq_mg = pos.psq_mg;
    u.psq_eg = pos.psq_eg;
    // Set before the move is carried out, because capture_piece() is what fills it in. An
    // en-passant capture leaves it empty, and unmake_move() restores that pawn from the move type.
    u.captured = NoPieceType;
    pos.key_history[pos.game_ply] = pos.key;
    // Counts up before the dispatch so that a move type resetting the clock has the final word.
    pos.halfmove_clock++;

    Color us = pos.side_to_move;
    Square from = move_from(m), to = move_to(m);
    // Castling is tested first: its target holds our own rook, which the ordinary path would treat
    // as a capture.
    if (is_castle(m))
        make_castle(pos, us, from, to);
    else if (move_promotion(m))
        make_promotion(pos, us, from, to, move_promotion(m), u);
    else if (is_en_passant(m))
        make_en_passant(pos, us, from, to);
    else
        make_ordinary(pos, us, from, to, u, candidates);

    pos.side_to_move = opposite(us);
    pos.key ^= ZobristSide;
    pos.game_ply++;
    pos.psq_mg += us == White ? -TempoSwingMg : TempoSwingMg;
    pos.psq_eg += us == White ? -TempoSwingEg : TempoSwingEg;
    assert(is_consistent(pos));
}

// Computes the key make_move() would produce without changing the position. It repeats the key
// updates of each move type, so a change to either must be made in both or the predicted keys stop
// matching.
Key key_after(const Position &pos, Move m) {
    Color us = pos.side_to_move, them = opposite(us);
    Square from = move_from(m), to = move_to(m);
    Key k = pos.key ^ ZobristSide;
    if (pos.en_passant_square != NoSquare) k ^= ZobristEnPassant[pos.en_passant_square];
    int keep;
    if (is_castle(m)) {
        bool king_side = to > from;
        k ^= ZobristPiece[us][King][from] ^ ZobristPiece[us][King][castle_king_to(us, king_side)] ^
             ZobristPiece[us][Rook][to] ^ ZobristPiece[us][Rook][castle_rook_to(us, king_side)];
        keep = CastlingRightsKeep[from];
    } else if (is_en_passant(m)) {
        Square cap = us == White ? to - 8 : to + 8;
        // Returns early because an en-passant capture affects no castling rights.
        return k ^ ZobristPiece[us][Pawn][from] ^ ZobristPiece[us][Pawn][to] ^
               ZobristPiece[them][Pawn][cap];
    } else {
        PieceType t = type_of(pos.board[from]);
        if (pos.board[to] != Empty) k ^= ZobristPiece[them][type_of(pos.board[to])][to];
        if (PieceType q = move_promotion(m)) {
            k ^= ZobristPiece[us][Pawn][from] ^ ZobristPiece[us][q][to];
            keep = CastlingRightsKeep[to];
        } else {
            k ^= ZobristPiece[us][t][from] ^ ZobristPiece[us][t][to];
            // The same condition as in make_ordinary(): the skipped square counts only if an enemy
            // pawn attacks it.
            if (t == Pawn && (from ^ to) == 16 &&
                (StepAttacks[make_piece(us, Pawn)][(from + to) / 2] & pieces(pos, them, Pawn)))
                k ^= ZobristEnPassant[(from + to) / 2];
            keep = CastlingRightsKeep[from] & CastlingRightsKeep[to];
        }
    }
    int rights = pos.castling_rights & keep;
    if (rights != pos.castling_rights)
        k ^= ZobristCastling[pos.castling_rights] ^ ZobristCastling[rights];
    return k;
}

// Convenience form that finds the candidates itself. Callers trying several moves from one
// position can compute them once and use the other overload.
void make_move(Position &pos, Move m, UndoState &u) {
    make_move(pos, m, u, find_discovery_candidates(pos, pos.side_to_move));
}

// Needs the move and undo record of the latest make_move(), so moves are taken back in reverse
// order.
void unmake_move(Position &pos, Move m, const UndoState &u) {
    pos.game_ply--;
    // The side to move has already been switched, so the mover is the opposite one.
    Color us = opposite(pos.side_to_move), them = pos.side_to_move;
    pos.side_to_move = us;
    pos.castling_rights = u.castling_rights;
    pos.en_passant_square = u.en_passant_square;
    pos.checkers = u.checkers;
    pos.key = u.key;
    pos.pawn_key = u.pawn_key;
    pos.material_key = u.material_key;
    pos.halfmove_clock = u.halfmove_clock;
    pos.psq_mg = u.psq_mg;
    pos.psq_eg = u.psq_eg;

    Square from = move_from(m), to = move_to(m);
    if (is_castle(m)) {
        bool king_side = to > from;
        Square kto = castle_king_to(us, king_side), rto = castle_rook_to(us, king_side);
        toggle(pos, us, King, SquareMask[kto]);
        toggle(pos, us, Rook, SquareMask[rto]);
        toggle(pos, us, King, SquareMask[from]);
        toggle(pos, us, Rook, SquareMask[to]);
        // Destinations are emptied before the start squares are filled, as the two pairs may
        // overlap.
        pos.board[kto] = Empty;
        pos.board[rto] = Empty;
        pos.board[to] = make_piece(us, Rook);
        pos.board[from] = make_piece(us, King);
        pos.king_square[us] = from;
        int ki = pos.list_index[kto], ri = pos.list_index[rto];
        pos.piece_list[us][King][ki] = from;
        pos.piece_list[us][Rook][ri] = to;
        pos.list_index[from] = ki;
        pos.list_index[to] = ri;
    } else if (PieceType q = move_promotion(m)) {
        toggle(pos, us, q, SquareMask[to]);
        toggle(pos, us, Pawn, SquareMask[from]);
        pos.board[from] = make_piece(us, Pawn);
        pos.non_pawn_material[us] -= MidgameValue[q];
        // The promoted piece is found through its index, since moves made and unmade in between
        // may have reordered the list. The last entry then fills its slot.
        int idx = pos.list_index[to];
        Square last = pos.piece_list[us][q][--pos.piece_count[us][q]];
        pos.piece_list[us][q][idx] = last;
        pos.list_index[last] = idx;
        pos.list_index[from] = pos.piece_count[us][Pawn];
        pos.piece_list[us][Pawn][pos.piece_count[us][Pawn]++] = from;
        if (u.captured)
            restore_capture(pos, them, to, u.captured);
        else
            pos.board[to] = Empty;
    } else if (is_en_passant(m)) {
        // The target becomes empty and the pawn reappears one rank behind it.
        Square cap = us == White ? to - 8 : to + 8;
        toggle(pos, us, Pawn, SquareMask[from] | SquareMask[to]);
        pos.board[from] = make_piece(us, Pawn);
        pos.board[to] = Empty;
        pos.piece_list[us][Pawn][pos.list_index[to]] = from;
        pos.list_index[from] = pos.list_index[to];
        restore_capture(pos, them, cap, Pawn);
    } else {
        Piece piece = pos.board[to];
        PieceType t = type_of(piece);
        Bitboard from_to = SquareMask[from] | SquareMask[to];
        pos.pieces_by_color[us] ^= from_to;
        pos.pieces_by_type[t] ^= from_to;
        pos.pieces_by_type[0] ^= from_to;
        pos.board[from] = piece;
        // The mover's index must be read before restore_capture() stores the returned piece's
        // index under the same square.
        pos.piece_list[us][t][pos.list_index[to]] = from;
        pos.list_index[from] = pos.list_index[to];
        if (t == King) pos.king_square[us] = from;
        if (u.captured)
            restore_capture(pos, them, to, u.captured);
        else
            pos.board[to] = Empty;
    }
    assert(is_consistent(pos));
}

void make_null_move(Position &pos, UndoState &u) {
    // Passing while in check would leave the king to be captured. It also means the checkers set
    // is empty and needs no saving.
    assert(!in_check(pos));
    // This is the only field recorded; the others are reversed by arithmetic. Such a record
    // therefore fits unmake_null_move() and not unmake_move().
    u.en_passant_square = pos.en_passant_square;
    pos.key_history[pos.game_ply] = pos.key;
    Color us = pos.side_to_move;
    pos.side_to_move = opposite(us);
    clear_en_passant(pos);
    pos.key ^= ZobristSide;
    pos.halfmove_clock++;
    pos.game_ply++;
    pos.psq_mg += us == White ? -TempoSwingMg : TempoSwingMg;
    pos.psq_eg += us == White ? -TempoSwingEg : TempoSwingEg;
    assert(is_consistent(pos));
}

void unmake_null_move(Position &pos, const UndoState &u) {
    pos.en_passant_square = u.en_passant_square;
    // The field was cleared by the null move, so its number just has to be XORed back in.
    if (pos.en_passant_square != NoSquare) pos.key ^= ZobristEnPassant[pos.en_passant_square];
    Color us = opposite(pos.side_to_move);
    pos.side_to_move = us;
    pos.halfmove_clock--;
    pos.game_ply--;
    pos.key ^= ZobristSide;
    // Opposite signs to make_null_move(), with `us` again the side that passed.
    pos.psq_mg += us == White ? TempoSwingMg : -TempoSwingMg;
    pos.psq_eg += us == White ? TempoSwingEg : -TempoSwingEg;
    assert(is_consistent(pos));
}
