/*
 * Answers rule and tactics questions from a position's bitboards without changing it. Attack tests
 * look outward from a king or target square and keep the pieces that could strike along those
 * lines. One helper finds both pins and discovery candidates, differing only in whose king and
 * sliders it is given. An untested move must pass is_pseudo_legal before legal_given_pins, which
 * assumes that the move already fits the board.
 */
#include "core/queries.h"

// Bare piece types index it too, since they equal White's codes. Empty (16) is worth 0, so moving
// to an empty square gains nothing.
const int SeeValue[17] = {0, 1, 3, 3, 5, 10, 100, 0, 0, 1, 3, 3, 5, 10, 100, 0, 0};

namespace {

// Pieces of `own` standing alone between one of `sliders` and the king on
// ksq: look from the king, then look again through the first own blockers.
inline Bitboard blockers(const Position &pos, Square ksq, Bitboard sliders, Bitboard own) {
    const Bitboard *bt = pos.pieces_by_type;
    Bitboard occ = bt[0];
    Bitboard result = 0;
    Bitboard straight = sliders & (bt[Rook] | bt[Queen]) & RookEmptyAttacks[ksq];
    if (straight) {
        Bitboard a = rook_attacks(ksq, occ);
        // Only own first blockers are lifted, so an enemy piece still ends the ray. King e1, own
        // knight e4, enemy rook e8: this second look reaches e8 and yields e4; another piece on e6
        // would stop it.
        Bitboard b = rook_attacks(ksq, occ & ~(a & own));
        for (Bitboard s = straight & b; s;)
            result |= BetweenMask[ksq][pop_lowest_square(s)] & a & own;
    }
    Bitboard diagonal = sliders & (bt[Bishop] | bt[Queen]) & BishopEmptyAttacks[ksq];
    if (diagonal) {
        Bitboard a = bishop_attacks(ksq, occ);
        Bitboard b = bishop_attacks(ksq, occ & ~(a & own));
        for (Bitboard s = diagonal & b; s;)
            result |= BetweenMask[ksq][pop_lowest_square(s)] & a & own;
    }
    return result;
}

// Returns attackers of both colours. A White pawn hits s from exactly the squares a Black pawn on
// s would hit, hence the swapped steps. Only slider rays follow occ, so exchange_value masks off
// pieces already gone.
inline Bitboard attackers_with(const Position &pos, Square s, Bitboard occ) {
    const Bitboard *bt = pos.pieces_by_type;
    return (StepAttacks[BlackPawn][s] & bt[Pawn] & pos.pieces_by_color[White]) |
           (StepAttacks[WhitePawn][s] & bt[Pawn] & pos.pieces_by_color[Black]) |
           (StepAttacks[WhiteKnight][s] & bt[Knight]) | (StepAttacks[WhiteKing][s] & bt[King]) |
           (rook_attacks(s, occ) & (bt[Rook] | bt[Queen])) |
           (bishop_attacks(s, occ) & (bt[Bishop] | bt[Queen]));
}

// Would an enemy slider hit our king once the given occupancy stands?
inline bool king_exposed(const Position &pos, Color us, Bitboard occ) {
    const Bitboard *bt = pos.pieces_by_type;
    Square ksq = pos.king_square[us];
    Bitboard them = pos.pieces_by_color[opposite(us)];
    return (rook_attacks(ksq, occ) & (bt[Rook] | bt[Queen]) & them) ||
           (bishop_attacks(ksq, occ) & (bt[Bishop] | bt[Queen]) & them);
}

// Castling through the full rules: right, rook in place, path empty and
// the king's squares not attacked.
bool castle_is_valid(const Position &pos, Move m) {
    Color us = pos.side_to_move, them = opposite(us);
    Square from = move_from(m), to = move_to(m);
    bool king_side = to > from;
    Square base = us == White ? A1 : A8;
    if (pos.board[from] != make_piece(us, King)) return false;
    if (king_side ? !can_castle_kingside(pos, us) : !can_castle_queenside(pos, us)) return false;
    Square rsq = base + (king_side ? pos.king_rook_file : pos.queen_rook_file);
    if (to != rsq || pos.board[rsq] != make_piece(us, Rook)) return false;
    Square kto = base ^ (king_side ? 6 : 2), rto = base ^ (king_side ? 5 : 3);
    // Either end may be lower: a Chess960 king can go from b1 up to c1. Including the start square
    // rules out castling while in check.
    for (Square s = from < kto ? from : kto, end = from < kto ? kto : from; s <= end; s++) {
        if (s != from && s != rsq && pos.board[s] != Empty) return false;
        if (is_attacked_by(pos, s, them)) return false;
    }
    // This adds squares the king never crosses: with rook a1 and king e1, b1 must be empty but may
    // be attacked.
    for (Square s = rsq < rto ? rsq : rto, end = rsq < rto ? rto : rsq; s <= end; s++)
        if (s != from && s != rsq && pos.board[s] != Empty) return false;
    // A rook starting on b1 uncovers a1: an enemy rook or queen there
    // would attack the king on c1 after castling.
    if (!king_side && file_of(rsq) == FileB) {
        // Other rook files need no such test: nothing stands behind a rook on a1, and further
        // right the king's scan of c1 already sees along the rank.
        Piece corner = pos.board[base];
        if (corner == make_piece(them, Rook) || corner == make_piece(them, Queen)) return false;
    }
    return true;
}

bool pawn_move_is_valid(const Position &pos, Move m) {
    Color us = pos.side_to_move, them = opposite(us);
    Square from = move_from(m), to = move_to(m);
    bool last_rank = rank_of(to) == (us == White ? Rank8 : Rank1);
    PieceType q = move_promotion(m);
    if (last_rank ? (q < Knight || q > Queen) : q != NoPieceType) return false;
    int step = us == White ? to - from : from - to;
    int file_change = file_of(to) - file_of(from);
    // These steps can wrap round the board edge: h4 to a6 is +9 but shifts the file by 7, so it
    // fails. An empty target fails too, its colour being 2.
    if (step == 7 || step == 9)
        return (file_change == 1 || file_change == -1) && color_of(pos.board[to]) == them;
    if (step == 8) return pos.board[to] == Empty;
    if (step == 16)
        return rank_of(to) == (us == White ? Rank4 : Rank5) && pos.board[to] == Empty &&
               pos.board[(from + to) / 2] == Empty;
    return false;
}

}  // namespace

bool is_attacked_by(const Position &pos, Square s, Color c) {
    const Bitboard *bt = pos.pieces_by_type;
    Bitboard theirs = pos.pieces_by_color[c];
    Bitboard occ = bt[0];
    return (StepAttacks[make_piece(opposite(c), Pawn)][s] & bt[Pawn] & theirs) ||
           (StepAttacks[WhiteKnight][s] & bt[Knight] & theirs) ||
           (StepAttacks[WhiteKing][s] & bt[King] & theirs) ||
           (rook_attacks(s, occ) & (bt[Rook] | bt[Queen]) & theirs) ||
           (bishop_attacks(s, occ) & (bt[Bishop] | bt[Queen]) & theirs);
}

Bitboard find_pinned(const Position &pos, Color c) {
    Bitboard sliders = pos.pieces_by_color[opposite(c)] & ~pos.checkers;
    return blockers(pos, pos.king_square[c], sliders, pos.pieces_by_color[c]);
}

Bitboard find_discovery_candidates(const Position &pos, Color c) {
    return blockers(pos, pos.king_square[opposite(c)], pos.pieces_by_color[c],
                    pos.pieces_by_color[c]);
}

bool legal_given_pins(const Position &pos, Move m, Bitboard pinned) {
    // In check or when castling, true comes back untested; for validate_move, castle_is_valid has
    // already settled the castling.
    if (pos.checkers || is_castle(m)) return true;
    Color us = pos.side_to_move;
    Square from = move_from(m), to = move_to(m);
    Square ksq = pos.king_square[us];
    if (is_en_passant(m)) {
        // Two pawns leave one rank together, which a pin mask cannot show. King a5, pawn e5 taking
        // on d6, enemy pawn d5 and rook h5: cap is d5, and with both pawns gone the rook reaches
        // the king.
        Square cap = make_square(file_of(to), rank_of(from));
        Bitboard occ =
            (pos.pieces_by_type[0] ^ SquareMask[from] ^ SquareMask[cap]) | SquareMask[to];
        return !king_exposed(pos, us, occ);
    }
    if (from != ksq)
        return !(pinned & SquareMask[from]) || LineKind[from][ksq] == LineKind[to][ksq];
    // The king still stands in the occupancy, but outside check no enemy slider has a ray running
    // through it to the destination.
    return !is_attacked_by(pos, to, opposite(us));
}

bool is_pseudo_legal(const Position &pos, Move m) {
    // Only the bits a generator can produce, with at most one special kind.
    if (m & ~0x1FFFF) return false;
    int kinds = (move_promotion(m) != 0) + is_en_passant(m) + is_castle(m);
    if (kinds > 1) return false;
    Color us = pos.side_to_move;
    Square from = move_from(m), to = move_to(m);
    Piece p = pos.board[from];
    if (color_of(p) != us) return false;

    if (is_en_passant(m))
        return type_of(p) == Pawn && to == pos.en_passant_square &&
               (StepAttacks[p][from] & SquareMask[to]);
    // This must precede the own-piece test, because castling's destination is our own rook.
    if (is_castle(m)) return castle_is_valid(pos, m);

    // This also stops MoveNone (a1 to a1) and MoveNull (b1 to b1): if the origin is ours, so is
    // the destination.
    if (color_of(pos.board[to]) == us) return false;
    PieceType t = type_of(p);
    if (t == Pawn) return pawn_move_is_valid(pos, m);
    if (move_promotion(m)) return false;
    Bitboard reach = t == Knight || t == King ? StepAttacks[p][from]
                     : t == Bishop            ? bishop_attacks_from(pos, from)
                     : t == Rook              ? rook_attacks_from(pos, from)
                                              : queen_attacks_from(pos, from);
    return (reach & SquareMask[to]) != 0;
}

Move validate_move(const Position &pos, Move m) {
    if (!is_pseudo_legal(pos, m)) return MoveNone;
    return legal_given_pins(pos, m, find_pinned(pos, pos.side_to_move)) ? m : MoveNone;
}

bool gives_check(const Position &pos, Move m, Bitboard candidates) {
    Color us = pos.side_to_move, them = opposite(us);
    Square from = move_from(m), to = move_to(m);
    Square ksq = pos.king_square[them];
    if ((candidates & SquareMask[from]) && LineKind[from][ksq] != LineKind[to][ksq]) return true;

    const Bitboard *bt = pos.pieces_by_type;
    Bitboard occ = bt[0], ours = pos.pieces_by_color[us];
    switch (type_of(pos.board[from])) {
        case Pawn: {
            if (PieceType q = move_promotion(m)) {
                // The pawn may stand between the new piece and the king: a queen made on e8 checks
                // e5 only once e7 is clear.
                Bitboard o = occ ^ SquareMask[from];
                switch (q) {
                    case Knight:
                        return StepAttacks[WhiteKnight][to] & SquareMask[ksq];
                    case Bishop:
                        return bishop_attacks(to, o) & SquareMask[ksq];
                    case Rook:
                        return rook_attacks(to, o) & SquareMask[ksq];
                    default:
                        return queen_attacks(to, o) & SquareMask[ksq];
                }
            }
            if (StepAttacks[make_piece(them, Pawn)][ksq] & SquareMask[to]) return true;
            if (is_en_passant(m)) {
                Square cap = make_square(file_of(to), rank_of(from));
                // The captured pawn may have been the last blocker, and candidates are tested only
                // for the moving piece, so the rays are recast without both pawns.
                Bitboard o = (occ ^ SquareMask[from] ^ SquareMask[cap]) | SquareMask[to];
                return (rook_attacks(ksq, o) & (bt[Rook] | bt[Queen]) & ours) ||
                       (bishop_attacks(ksq, o) & (bt[Bishop] | bt[Queen]) & ours);
            }
            return false;
        }
        case Knight:
            return StepAttacks[WhiteKnight][ksq] & SquareMask[to];
        // Sliders need not be lifted from their origin: if it lay between destination and king,
        // the king would already be under attack before the move.
        case Bishop:
            return bishop_attacks(ksq, occ) & SquareMask[to];
        case Rook:
            return rook_attacks(ksq, occ) & SquareMask[to];
        case Queen:
            return queen_attacks(ksq, occ) & SquareMask[to];
        case King: {
            if (!is_castle(m)) return false;
            bool king_side = to > from;
            Square base = us == White ? A1 : A8;
            Square kto = base ^ (king_side ? 6 : 2), rto = base ^ (king_side ? 5 : 3);
            // Origins are cleared before targets are set, since they can coincide in Chess960: a
            // king castling from g1 to g1 would otherwise vanish.
            Bitboard o =
                (occ ^ SquareMask[from] ^ SquareMask[to]) | SquareMask[kto] | SquareMask[rto];
            return rook_attacks(rto, o) & SquareMask[ksq];
        }
        default:
            return false;
    }
}

// The result is in SeeValue units for the mover. A rook takes a pawn guarded by a pawn: swap holds
// 1, then 5 - 1 = 4, and folding gives min(1, -4) = -4.
int exchange_value(const Position &pos, Square from, Square to) {
    Piece p = pos.board[from];
    if (p == Empty) return 0;
    Piece v = pos.board[to];
    Color side = opposite(color_of(p));
    const Bitboard *bt = pos.pieces_by_type;
    Bitboard occ = bt[0] ^ SquareMask[from];
    Bitboard attackers = attackers_with(pos, to, occ) & occ;
    if (!(attackers & pos.pieces_by_color[side])) return SeeValue[v];

    // Captures alternate, each side with its least valuable attacker;
    // removing an attacker may reveal a slider behind it.
    int swap[40];
    swap[0] = SeeValue[v];
    int last = SeeValue[p];
    int n = 1;
    Bitboard straight = bt[Rook] | bt[Queen], diagonal = bt[Bishop] | bt[Queen];
    do {
        PieceType t = Pawn;
        Bitboard candidates = 0;
        for (; t <= King; t++)
            if ((candidates = attackers & pos.pieces_by_color[side] & bt[t])) break;
        occ ^= candidates & (0 - candidates);
        attackers = occ & (attackers | (rook_attacks(to, occ) & straight) |
                           (bishop_attacks(to, occ) & diagonal));
        swap[n] = last - swap[n - 1];
        n++;
        last = SeeValue[t];
        side = opposite(side);
        // A king may not capture on a defended square. The 100 turns that capture into a loss, so
        // folding discards it: 1, 9, 100 becomes 1, -100 and then min(1, 100) = 1.
        if (t == King && (attackers & pos.pieces_by_color[side])) {
            swap[n++] = 100;
            break;
        }
    } while (attackers & pos.pieces_by_color[side]);

    // Folding from the end lets each side decline a capture: a reply counts only when it lowers
    // the previous side's gain.
    for (int k = n - 1; k >= 1; k--) swap[k - 1] = -swap[k] < swap[k - 1] ? -swap[k] : swap[k - 1];
    return swap[0];
}

int exchange_value(const Position &pos, Move m) {
    return exchange_value(pos, move_from(m), move_to(m));
}

bool is_drawn(const Position &pos) {
    // 832 is one knight or bishop, so bare kings or a lone minor piece draw, while a rook (1285)
    // does not.
    if (!pos.pieces_by_type[Pawn] &&
        pos.non_pawn_material[White] + pos.non_pawn_material[Black] <= 832)
        return true;
    // At exactly 100 a check holds the draw back, since the last move may have been mate.
    if (pos.halfmove_clock > 100 || (pos.halfmove_clock == 100 && !pos.checkers)) return true;
    // Positions before the last irreversible move cannot recur, and the game ply keeps the history
    // index from going negative. Steps of two keep the same side to move; one earlier match
    // suffices.
    int limit = pos.game_ply < pos.halfmove_clock ? pos.game_ply : pos.halfmove_clock;
    for (int i = 2; i < limit; i += 2)
        if (pos.key_history[pos.game_ply - i] == pos.key) return true;
    return false;
}
