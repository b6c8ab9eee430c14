/*
 * Generates moves from bitboards into a list the caller supplies and returns how many were
 * written. The public generators pick a template instance by side to move, and its helpers each
 * append to the list and return the new end. Captures and quiet moves split the moves without
 * overlap: queen promotions all count as captures, under-promotions all as quiet moves. Both
 * lists, like the quiet checks, still need legal_given_pins, while evasions come out legal.
 * collect_legal_moves joins these paths, and perft walks the tree on top of it.
 */
#include "movegen/movegen.h"

#include <cassert>

#include "core/bitboard.h"
#include "core/notation.h"
#include "core/queries.h"

namespace {

constexpr Bitboard FileABits = 0x0101010101010101ULL;
constexpr Bitboard FileHBits = FileABits << 7;
constexpr Bitboard Rank1Bits = 0xFFULL;

constexpr Bitboard rank_bits(Rank r) { return Rank1Bits << (8 * r); }

// A white pawn set moves up the board by shifting left, a black one by
// shifting right; the caller masks off the file a move would wrap from.
template <int Delta>
constexpr Bitboard shift_by(Bitboard b) {
    // Shifting by a negative count is undefined in C++, so the sign of Delta selects the direction
    // and only the chosen shift is evaluated.
    return Delta > 0 ? b << Delta : b >> -Delta;
}

// Board geometry seen from one side: the forward step, the two capture
// directions (east = towards the h-file) and the ranks that matter.
template <Color Us>
struct PawnGeometry {
    // Squares count from a1 = 0 along the ranks, so a white capture to the east goes from e4 (28)
    // to f5 (37), and a black one from e5 (36) to f4 (29).
    static constexpr int Up = Us == White ? 8 : -8;
    static constexpr int East = Us == White ? 9 : -7;
    static constexpr int West = Us == White ? 7 : -9;
    static constexpr Bitboard LastRank = rank_bits(Us == White ? Rank8 : Rank1);
    // Single-push targets from which a second step is allowed.
    static constexpr Bitboard ThirdRank = rank_bits(Us == White ? Rank3 : Rank6);
    // Used to look backwards from a target: the squares an enemy pawn would attack from there are
    // those from which our pawns attack it. A black pawn on e6 would hit d5 and f5, just where
    // white pawns must stand to capture on e6.
    static constexpr Piece TheirPawn = make_piece(Us ^ 1, Pawn);
};

// Only the move is written. The score field keeps its old content until the caller scores the
// list.
inline MoveListEntry *add_move(MoveListEntry *list, Move m) {
    list->move = m;
    return list + 1;
}

// One move per target square, from the square Delta behind it.
template <int Delta>
inline MoveListEntry *add_shifted(MoveListEntry *list, Bitboard targets) {
    // The targets must come from a shift by the same Delta, since the origin is found by undoing
    // it: with Delta 16, a target on e4 (28) gives e2 (12).
    while (targets) {
        Square to = pop_lowest_square(targets);
        list = add_move(list, encode_move(to - Delta, to));
    }
    return list;
}

template <int Delta>
inline MoveListEntry *add_queen_promotions(MoveListEntry *list, Bitboard targets) {
    while (targets) {
        Square to = pop_lowest_square(targets);
        list = add_move(list, encode_promotion(to - Delta, to, Queen));
    }
    return list;
}

template <int Delta>
inline MoveListEntry *add_under_promotions(MoveListEntry *list, Bitboard targets) {
    while (targets) {
        Square to = pop_lowest_square(targets);
        Square from = to - Delta;
        list = add_move(list, encode_promotion(from, to, Rook));
        list = add_move(list, encode_promotion(from, to, Bishop));
        list = add_move(list, encode_promotion(from, to, Knight));
    }
    return list;
}

inline MoveListEntry *add_all_promotions(MoveListEntry *list, Square from, Square to) {
    list = add_move(list, encode_promotion(from, to, Queen));
    list = add_move(list, encode_promotion(from, to, Rook));
    list = add_move(list, encode_promotion(from, to, Bishop));
    return add_move(list, encode_promotion(from, to, Knight));
}

inline MoveListEntry *add_from(MoveListEntry *list, Square from, Bitboard targets) {
    // Encoded with destination 0, so that each target square can simply be OR-ed in.
    const Move base = encode_move(from, 0);
    while (targets) list = add_move(list, base | pop_lowest_square(targets));
    return list;
}

inline MoveListEntry *add_to(MoveListEntry *list, Bitboard origins, Square to) {
    while (origins) list = add_move(list, encode_move(pop_lowest_square(origins), to));
    return list;
}

template <PieceType T>
inline Bitboard attacks_of(Square s, Bitboard occ) {
    // Knight steps are the same for both colours, so the white table serves either side.
    if constexpr (T == Knight)
        return StepAttacks[WhiteKnight][s];
    else if constexpr (T == Bishop)
        return bishop_attacks(s, occ);
    else if constexpr (T == Rook)
        return rook_attacks(s, occ);
    else {
        static_assert(T == Queen);
        return queen_attacks(s, occ);
    }
}

// Every piece of type T in piece-list order, to the squares of target.
template <PieceType T>
inline MoveListEntry *add_piece_moves(const Position &pos, Color us, Bitboard target,
                                      MoveListEntry *list) {
    const Bitboard occ = occupied(pos);
    const Square *squares = pos.piece_list[us][T];
    for (int i = 0, n = pos.piece_count[us][T]; i < n; ++i) {
        Square from = squares[i];
        // Slider attacks include the first occupied square on each line, whoever owns it. The mask
        // with target drops own pieces and separates captures from quiet moves.
        list = add_from(list, from, attacks_of<T>(from, occ) & target);
    }
    return list;
}

// Captures by pawns, en passant, and also plain pushes to the last rank that make a queen, so that
// this strongest promotion is tried along with the captures.
template <Color Us>
MoveListEntry *generate_pawn_captures(const Position &pos, MoveListEntry *list) {
    using G = PawnGeometry<Us>;
    const Bitboard pawns = pieces(pos, Us, Pawn);
    const Bitboard enemy = pos.pieces_by_color[Us ^ 1];
    // Without the mask a pawn on h4 (31) would wrap round the board edge to a6 (40).
    const Bitboard east = shift_by<G::East>(pawns & ~FileHBits) & enemy;
    const Bitboard west = shift_by<G::West>(pawns & ~FileABits) & enemy;
    list = add_queen_promotions<G::East>(list, east & G::LastRank);
    list = add_shifted<G::East>(list, east & ~G::LastRank);
    list = add_queen_promotions<G::West>(list, west & G::LastRank);
    list = add_shifted<G::West>(list, west & ~G::LastRank);
    const Bitboard pushes = shift_by<G::Up>(pawns) & ~occupied(pos);
    list = add_queen_promotions<G::Up>(list, pushes & G::LastRank);
    if (pos.en_passant_square != NoSquare) {
        const Square ep = pos.en_passant_square;
        // The destination is empty, so the shifts masked with enemy pieces cannot find this
        // capture. Up to two pawns may be able to make it.
        Bitboard takers = StepAttacks[G::TheirPawn][ep] & pawns;
        while (takers)
            list = add_move(list, encode_move(pop_lowest_square(takers), ep) | EnPassantFlag);
    }
    return list;
}

template <Color Us>
MoveListEntry *generate_pawn_quiet_moves(const Position &pos, MoveListEntry *list) {
    using G = PawnGeometry<Us>;
    const Bitboard pawns = pieces(pos, Us, Pawn);
    const Bitboard enemy = pos.pieces_by_color[Us ^ 1];
    const Bitboard empty = ~occupied(pos);
    // The rank just before promotion, found by stepping the last rank back. These pawns are
    // handled apart because each of their moves is a promotion.
    const Bitboard pawns_before_last = pawns & shift_by<-G::Up>(G::LastRank);
    if (pawns_before_last) {
        // Under-promotions that capture belong here too, as generate_pawn_captures writes only the
        // queen for them.
        list = add_under_promotions<G::East>(
            list, shift_by<G::East>(pawns_before_last & ~FileHBits) & enemy);
        list = add_under_promotions<G::West>(
            list, shift_by<G::West>(pawns_before_last & ~FileABits) & enemy);
        list = add_under_promotions<G::Up>(list, shift_by<G::Up>(pawns_before_last) & empty);
    }
    const Bitboard singles = shift_by<G::Up>(pawns & ~pawns_before_last) & empty;
    list = add_shifted<G::Up>(list, singles);
    // Starting from the single-push targets makes sure that the square passed over is empty: e2
    // reaches e4 only if e3 is in singles and e4 is free as well.
    const Bitboard doubles = shift_by<G::Up>(singles & G::ThirdRank) & empty;
    return add_shifted<2 * G::Up>(list, doubles);
}

// Castling is written as king takes own rook and only when fully legal:
// every square the king crosses or lands on must be free (or hold the
// castling king or rook) and unattacked, and the rook's path free.
MoveListEntry *generate_castling_moves(const Position &pos, Color us, MoveListEntry *list) {
    // Leaves early when the side has no right left: colour 0 owns bits 1 and 4, colour 1 owns bits
    // 2 and 8.
    if (!(pos.castling_rights & ((us + 1) | (4 << us)))) return list;
    const Color them = opposite(us);
    const Square base = us == White ? A1 : A8;
    const Square ksq = pos.king_square[us];
    auto path = [](Square a, Square b) {
        // Both ends are included, so a king or rook that already stands on its target square still
        // gives a valid path of one square.
        return BetweenMask[a][b] | SquareMask[a] | SquareMask[b];
    };
    auto try_side = [&](Square rsq, Square king_to, Square rook_to) {
        // The castling king and rook do not block each other, as they may cross or trade places.
        const Bitboard others = occupied(pos) & ~(SquareMask[ksq] | SquareMask[rsq]);
        const Bitboard king_path = path(ksq, king_to);
        if ((king_path | path(rsq, rook_to)) & others) return;
        // The path starts with the king's own square, so castling out of check is refused here
        // too.
        for (Bitboard b = king_path; b;)
            if (is_attacked_by(pos, pop_lowest_square(b), them)) return;
        list = add_move(list, encode_move(ksq, rsq) | CastleFlag);
    };
    // The rook's file is read from the position rather than assumed, while the target files are
    // fixed: g and f on this side, c and d on the other.
    if (can_castle_kingside(pos, us))
        try_side(base + pos.king_rook_file, base + FileG, base + FileF);
    if (can_castle_queenside(pos, us)) {
        const Square rsq = base + pos.queen_rook_file;
        // With the rook gone from b1, a rook or queen on a1 would hit the
        // king on c1 through the square it vacated.
        const Piece corner = pos.board[base];
        const bool corner_attacker =
            color_of(corner) == them && (type_of(corner) == Rook || type_of(corner) == Queen);
        if (!(file_of(rsq) == FileB && corner_attacker)) try_side(rsq, base + FileC, base + FileD);
    }
    return list;
}

template <Color Us>
MoveListEntry *captures_for(const Position &pos, MoveListEntry *list) {
    const Bitboard enemy = pos.pieces_by_color[Us ^ 1];
    list = generate_pawn_captures<Us>(pos, list);
    list = add_piece_moves<Knight>(pos, Us, enemy, list);
    list = add_piece_moves<Bishop>(pos, Us, enemy, list);
    list = add_piece_moves<Rook>(pos, Us, enemy, list);
    list = add_piece_moves<Queen>(pos, Us, enemy, list);
    const Square ksq = pos.king_square[Us];
    // Steps onto attacked squares are included here; the caller's legality test has to reject
    // them.
    return add_from(list, ksq, StepAttacks[WhiteKing][ksq] & enemy);
}

template <Color Us>
MoveListEntry *quiet_moves_for(const Position &pos, MoveListEntry *list) {
    const Bitboard empty = ~occupied(pos);
    list = generate_pawn_quiet_moves<Us>(pos, list);
    list = add_piece_moves<Knight>(pos, Us, empty, list);
    list = add_piece_moves<Bishop>(pos, Us, empty, list);
    list = add_piece_moves<Rook>(pos, Us, empty, list);
    list = add_piece_moves<Queen>(pos, Us, empty, list);
    const Square ksq = pos.king_square[Us];
    list = add_from(list, ksq, StepAttacks[WhiteKing][ksq] & empty);
    return generate_castling_moves(pos, Us, list);
}

// Attack test on a square with a given occupancy (used for king steps
// in check, where the king must not shield the square it flees to).
inline bool attacked_with(const Position &pos, Square s, Color by, Bitboard occ) {
    const Bitboard theirs = pos.pieces_by_color[by];
    const Bitboard rooks_queens = theirs & (pos.pieces_by_type[Rook] | pos.pieces_by_type[Queen]);
    const Bitboard bishops_queens =
        theirs & (pos.pieces_by_type[Bishop] | pos.pieces_by_type[Queen]);
    // Each test looks outwards from s, using our own pawn's attack pattern to find enemy pawns
    // that hit it. Only the two slider tests depend on occ. An enemy piece standing on s is not
    // counted, so the test also holds for a king that captures there.
    return (StepAttacks[make_piece(opposite(by), Pawn)][s] & theirs & pos.pieces_by_type[Pawn]) ||
           (StepAttacks[WhiteKnight][s] & theirs & pos.pieces_by_type[Knight]) ||
           (StepAttacks[WhiteKing][s] & theirs & pos.pieces_by_type[King]) ||
           (rook_attacks(s, occ) & rooks_queens) || (bishop_attacks(s, occ) & bishops_queens);
}

// Non-pinned pieces of the given types that reach target, by ascending
// origin square.
inline MoveListEntry *add_blocks(MoveListEntry *list, Bitboard movers, Bitboard target,
                                 Bitboard occ, bool diagonal) {
    while (movers) {
        Square from = pop_lowest_square(movers);
        Bitboard reach = diagonal ? bishop_attacks(from, occ) : rook_attacks(from, occ);
        list = add_from(list, from, reach & target);
    }
    return list;
}

// Must be called only in check, since the single checker's square is read from pos.checkers. King
// steps come first, then captures of the checker, then blocks or en passant, and every move is
// tested or filtered so that it is legal as written.
template <Color Us>
MoveListEntry *evasions_for(const Position &pos, MoveListEntry *list) {
    using G = PawnGeometry<Us>;
    constexpr Color Them = Us ^ 1;
    const Square ksq = pos.king_square[Us];
    const Bitboard own = pos.pieces_by_color[Us];
    const Bitboard occ = occupied(pos);

    // With a rook on a1 checking a king on d1, the step to e1 would look shielded if the king
    // still counted as a blocker.
    const Bitboard occ_without_king = occ & SquareClearMask[ksq];
    for (Bitboard steps = StepAttacks[WhiteKing][ksq] & ~own; steps;) {
        Square to = pop_lowest_square(steps);
        if (!attacked_with(pos, to, Them, occ_without_king))
            list = add_move(list, encode_move(ksq, to));
    }
    // Clearing the lowest set bit leaves something only when there are two checkers, and then no
    // capture or block can answer both.
    if (pos.checkers & (pos.checkers - 1)) return list;

    const Square csq = lowest_square(pos.checkers);
    // A pinned piece can never answer a check by another piece: leaving its line exposes the king,
    // and staying on it neither takes the checker nor blocks. The king is still in this set, but
    // the masks by piece type below remove it.
    const Bitboard free_pieces = own & ~find_pinned(pos, Us);
    const Bitboard queens = pos.pieces_by_type[Queen];
    const Bitboard diagonal_movers = free_pieces & (pos.pieces_by_type[Bishop] | queens);
    const Bitboard straight_movers = free_pieces & (pos.pieces_by_type[Rook] | queens);
    const Bitboard pawns = free_pieces & pos.pieces_by_type[Pawn];

    for (Bitboard b = StepAttacks[G::TheirPawn][csq] & pawns; b;) {
        Square from = pop_lowest_square(b);
        // In check both halves of the promotions are needed at once, as no separate quiet list
        // follows.
        if (SquareMask[csq] & G::LastRank)
            list = add_all_promotions(list, from, csq);
        else
            list = add_move(list, encode_move(from, csq));
    }
    list =
        add_to(list, StepAttacks[WhiteKnight][csq] & free_pieces & pos.pieces_by_type[Knight], csq);
    list = add_to(list, bishop_attacks(csq, occ) & diagonal_movers, csq);
    list = add_to(list, rook_attacks(csq, occ) & straight_movers, csq);

    const PieceType checker = type_of(pos.board[csq]);
    // Relies on bishop, rook and queen having adjacent type codes. Only these sliders can be
    // blocked; against a knight or pawn just the king steps and captures remain.
    if (checker >= Bishop && checker <= Queen) {
        const Bitboard block = BetweenMask[csq][ksq];
        // Empty when the checker stands next to the king.
        if (block) {
            const Bitboard empty = ~occ;
            // Kept unmasked by block on purpose: to block on e4, a pawn on e2 needs e3 in singles,
            // though e3 itself may not block anything.
            const Bitboard singles = shift_by<G::Up>(pawns) & empty;
            for (Bitboard b = singles & block; b;) {
                Square to = pop_lowest_square(b);
                if (SquareMask[to] & G::LastRank)
                    list = add_all_promotions(list, to - G::Up, to);
                else
                    list = add_move(list, encode_move(to - G::Up, to));
            }
            list = add_shifted<2 * G::Up>(list,
                                          shift_by<G::Up>(singles & G::ThirdRank) & empty & block);
            for (Bitboard b = free_pieces & pos.pieces_by_type[Knight]; b;) {
                Square from = pop_lowest_square(b);
                list = add_from(list, from, StepAttacks[WhiteKnight][from] & block);
            }
            list = add_blocks(list, free_pieces & pos.pieces_by_type[Bishop], block, occ, true);
            list = add_blocks(list, free_pieces & pos.pieces_by_type[Rook], block, occ, false);
            for (Bitboard b = free_pieces & queens; b;) {
                Square from = pop_lowest_square(b);
                list = add_from(list, from, queen_attacks(from, occ) & block);
            }
        }
    } else if (checker == Pawn && pos.en_passant_square != NoSquare) {
        // Taking en passant removes the checking pawn although the capturer lands on another
        // square, so the capture loop above does not cover it.
        const Square ep = pos.en_passant_square;
        const Bitboard their = pos.pieces_by_color[Them];
        const Bitboard rooks_queens = their & (pos.pieces_by_type[Rook] | queens);
        const Bitboard bishops_queens = their & (pos.pieces_by_type[Bishop] | queens);
        for (Bitboard b = StepAttacks[G::TheirPawn][ep] & pawns; b;) {
            Square from = pop_lowest_square(b);
            // The occupancy after the capture: for d5 takes e6 en passant, d5 and e5 are cleared
            // and e6 is set. The pin filter covers only the capturer's line, while the vanished
            // pawn may open another: with the king on d4 and a bishop on h8, removing the pawn on
            // e5 can expose the king.
            const Bitboard after = (occ & ~SquareMask[from] & ~SquareMask[csq]) | SquareMask[ep];
            if ((rook_attacks(ksq, after) & rooks_queens) ||
                (bishop_attacks(ksq, after) & bishops_queens))
                continue;
            list = add_move(list, encode_move(from, ep) | EnPassantFlag);
        }
    }
    return list;
}

// Quiet moves that check or may check: direct checks onto the squares
// from which a piece hits the enemy king, and any move of a piece that
// blocks one of our sliders' lines to it. A blocker moving along its own
// line is included; the caller's legality and check tests sort it out.
template <Color Us>
MoveListEntry *quiet_checks_for(const Position &pos, MoveListEntry *list) {
    using G = PawnGeometry<Us>;
    const Square eksq = pos.king_square[Us ^ 1];
    const Bitboard occ = occupied(pos);
    const Bitboard empty = ~occ;
    const Bitboard candidates = find_discovery_candidates(pos, Us);

    // Pawns one step from promotion are left out, since their pushes are promotions and not plain
    // quiet moves.
    const Bitboard pawns = pieces(pos, Us, Pawn) & ~shift_by<-G::Up>(G::LastRank);
    const Bitboard eking_file = FileABits << file_of(eksq);
    // A pawn on the enemy king's file stays on that file when pushed, so it uncovers nothing.
    const Bitboard discoverers = pawns & candidates & ~eking_file;
    if (discoverers) {
        const Bitboard singles = shift_by<G::Up>(discoverers) & empty;
        list = add_shifted<G::Up>(list, singles);
        list = add_shifted<2 * G::Up>(list, shift_by<G::Up>(singles & G::ThirdRank) & empty);
    }
    // A pushed pawn can check only from a file next to the king's. The masks stop the h-file from
    // wrapping to the a-file and the reverse.
    const Bitboard neighbours = ((eking_file & ~FileHBits) << 1) | ((eking_file & ~FileABits) >> 1);
    // Discoverers on these files already got all their pushes above, so leaving them out avoids
    // writing a move twice.
    const Bitboard direct = pawns & ~candidates & neighbours;
    if (direct) {
        const Bitboard checking_squares = StepAttacks[G::TheirPawn][eksq];
        // Not yet masked with the checking squares, because the first step of a double push need
        // not give check: against a king on e5, d2 to d4 checks while d3 does not.
        const Bitboard singles = shift_by<G::Up>(direct) & empty;
        list = add_shifted<G::Up>(list, singles & checking_squares);
        list = add_shifted<2 * G::Up>(
            list, shift_by<G::Up>(singles & G::ThirdRank) & empty & checking_squares);
    }

    const Square *knights = pos.piece_list[Us][Knight];
    const Bitboard knight_checks = StepAttacks[WhiteKnight][eksq] & empty;
    for (int i = 0, n = pos.piece_count[Us][Knight]; i < n; ++i) {
        Square from = knights[i];
        // A piece that uncovers a slider may go to any empty square it reaches; the others must
        // give check themselves.
        Bitboard target = SquareMask[from] & candidates ? empty : knight_checks;
        list = add_from(list, from, StepAttacks[WhiteKnight][from] & target);
    }

    const Square *bishops = pos.piece_list[Us][Bishop];
    // Lines run both ways, so what a bishop on the enemy king's square would reach is where a
    // bishop of ours hits the king.
    const Bitboard bishop_checks = bishop_attacks(eksq, occ) & empty;
    for (int i = 0, n = pos.piece_count[Us][Bishop]; i < n; ++i) {
        Square from = bishops[i];
        Bitboard target = SquareMask[from] & candidates ? empty : bishop_checks;
        list = add_from(list, from, bishop_attacks(from, occ) & target);
    }

    const Square *rooks = pos.piece_list[Us][Rook];
    const Bitboard rook_checks = rook_attacks(eksq, occ) & empty;
    for (int i = 0, n = pos.piece_count[Us][Rook]; i < n; ++i) {
        Square from = rooks[i];
        Bitboard target = SquareMask[from] & candidates ? empty : rook_checks;
        list = add_from(list, from, rook_attacks(from, occ) & target);
    }

    const Square *queens = pos.piece_list[Us][Queen];
    // Queens need no discovery case: one standing between our slider and the enemy king would
    // already be attacking the king along that same line.
    const Bitboard queen_checks = bishop_checks | rook_checks;
    for (int i = 0, n = pos.piece_count[Us][Queen]; i < n; ++i) {
        Square from = queens[i];
        list = add_from(list, from, queen_attacks(from, occ) & queen_checks);
    }

    const Square ksq = pos.king_square[Us];
    // Our king can check only by uncovering a slider. Squares on any queen line from the enemy
    // king are left out, which excludes steps along the line it blocks.
    if (SquareMask[ksq] & candidates)
        list = add_from(list, ksq, StepAttacks[WhiteKing][ksq] & empty & ~QueenEmptyAttacks[eksq]);
    return list;
}

}  // namespace

// The list must have room for MaxMoves entries. Pinned pieces and king steps into attack are not
// filtered out, so each move needs legal_given_pins before it is made.
int generate_captures(const Position &pos, MoveListEntry *list) {
    MoveListEntry *end =
        pos.side_to_move == White ? captures_for<White>(pos, list) : captures_for<Black>(pos, list);
    assert(end - list <= MaxMoves);
    return int(end - list);
}

int generate_quiet_moves(const Position &pos, MoveListEntry *list) {
    MoveListEntry *end = pos.side_to_move == White ? quiet_moves_for<White>(pos, list)
                                                   : quiet_moves_for<Black>(pos, list);
    assert(end - list <= MaxMoves);
    return int(end - list);
}

// Requires a position in check. The moves need no further test, so a count of zero means mate.
int generate_check_evasions(const Position &pos, MoveListEntry *list) {
    MoveListEntry *end =
        pos.side_to_move == White ? evasions_for<White>(pos, list) : evasions_for<Black>(pos, list);
    assert(end - list <= MaxMoves);
    return int(end - list);
}

// Apart from legality, some of these moves may turn out not to give check, so a caller that
// depends on the check has to test for it.
int generate_quiet_checks(const Position &pos, MoveListEntry *list) {
    MoveListEntry *end = pos.side_to_move == White ? quiet_checks_for<White>(pos, list)
                                                   : quiet_checks_for<Black>(pos, list);
    assert(end - list <= MaxMoves);
    return int(end - list);
}

int collect_legal_moves(const Position &pos, MoveListEntry *list) {
    if (in_check(pos)) return generate_check_evasions(pos, list);
    const Bitboard pinned = find_pinned(pos, pos.side_to_move);
    int n = generate_captures(pos, list);
    n += generate_quiet_moves(pos, list + n);
    assert(n <= MaxMoves);
    for (int i = 0; i < n;) {
        // An illegal move is replaced by the last entry, which is then tested in the same slot: if
        // entry 2 of 5 fails, entry 4 moves there and n becomes 4. The order of generation is
        // therefore not kept.
        if (legal_given_pins(pos, list[i].move, pinned))
            ++i;
        else
            list[i] = list[--n];
    }
    return n;
}

// The text is compared with the spelling of each legal move instead of being parsed, so e7e8 does
// not match the promotion e7e8q. Without a match the result is MoveNone.
Move legal_move_named(const Position &pos, const std::string &text) {
    MoveListEntry list[MaxMoves];
    int n = collect_legal_moves(pos, list);
    for (int i = 0; i < n; i++)
        if (move_to_uci(list[i].move) == text) return list[i].move;
    return MoveNone;
}

bool is_checkmated(const Position &pos) {
    // Without this test a stalemate would count as mate, and the evasion generator would run
    // without a checker.
    if (!in_check(pos)) return false;
    MoveListEntry list[MaxMoves];
    return generate_check_evasions(pos, list) == 0;
}

namespace {

// Legal moves of a position, counted without making them.
int count_legal_moves(const Position &pos, MoveListEntry *list) {
    if (in_check(pos)) return generate_check_evasions(pos, list);
    const Bitboard pinned = find_pinned(pos, pos.side_to_move);
    int n = generate_captures(pos, list);
    n += generate_quiet_moves(pos, list + n);
    assert(n <= MaxMoves);
    int legal = 0;
    // The test's result counts as 0 or 1, which spares the reordering of a list that nobody reads.
    for (int i = 0; i < n; ++i) legal += legal_given_pins(pos, list[i].move, pinned);
    return legal;
}

}  // namespace

uint64_t perft(Position &pos, int depth) {
    MoveListEntry list[MaxMoves];
    if (depth <= 0) return 1;
    // The last ply is counted without making its moves, which saves most of the work. From the
    // usual starting position at depth 2, the 20 first moves are made and each adds 20 replies,
    // 400 in all.
    if (depth == 1) return uint64_t(count_legal_moves(pos, list));
    const int n = collect_legal_moves(pos, list);
    // Computed once for all moves at this node; it stays valid because unmake_move restores the
    // position before the next one.
    const Bitboard candidates = find_discovery_candidates(pos, pos.side_to_move);
    uint64_t nodes = 0;
    for (int i = 0; i < n; ++i) {
        UndoState undo;
        make_move(pos, list[i].move, undo, candidates);
        nodes += perft(pos, depth - 1);
        unmake_move(pos, list[i].move, undo);
    }
    return nodes;
}
