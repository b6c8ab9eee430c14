// The generators checked against each other and against a deliberately
// plain reference: a mailbox board with the rules written square by
// square and legality decided by playing the move and looking for an
// attack on the king. At every node of a few small trees, and at every
// position of a set of random games:
//   legal moves = reference = captures + quiet moves passing
//   legal_given_pins (not in check) = evasions (in check) = pseudo-legal
//   moves whose making leaves the own king unattacked;
// and gives_check, validate_move, is_checkmated and the quiet checks
// agree with the truth.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/notation.h"
#include "core/queries.h"
#include "movegen/movegen.h"
#include "support/random_games.h"
#include "support/test_init.h"

namespace {

using MoveSet = std::vector<Move>;

// Knight, king and slider steps can leave the board, so this is asked before make_square and
// before the board array is read.
bool on_board(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }

// Each pair is a file step and a rank step, here and in the three tables below.
constexpr int KnightSteps[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                   {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr int KingSteps[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                 {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
constexpr int StraightDirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int DiagonalDirs[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

// Looks outward from s with each kind of piece's own steps and asks whether such a piece of colour
// by stands at the other end. This works because those steps are symmetric; only pawns need a
// direction.
bool reference_attacked(const int *board, Square s, Color by) {
    const int f = file_of(s), r = rank_of(s);
    // A pawn attacks forwards, so the attacker stands one rank behind s from its own side. For e4
    // attacked by White, r is 3 and the pawn must be on rank index 2, on d3 or f3.
    const int pawn_rank = r - (by == White ? 1 : -1);
    for (int df : {-1, 1})
        if (on_board(f + df, pawn_rank) &&
            board[make_square(f + df, pawn_rank)] == make_piece(by, Pawn))
            return true;
    for (const auto &d : KnightSteps)
        if (on_board(f + d[0], r + d[1]) &&
            board[make_square(f + d[0], r + d[1])] == make_piece(by, Knight))
            return true;
    for (const auto &d : KingSteps)
        if (on_board(f + d[0], r + d[1]) &&
            board[make_square(f + d[0], r + d[1])] == make_piece(by, King))
            return true;
    auto ray_hits = [&](const int(*dirs)[2], PieceType slider) {
        for (int i = 0; i < 4; ++i)
            for (int nf = f + dirs[i][0], nr = r + dirs[i][1]; on_board(nf, nr);
                 nf += dirs[i][0], nr += dirs[i][1]) {
                const int p = board[make_square(nf, nr)];
                // The first occupied square decides a direction: empty squares are passed over, a
                // matching slider or queen hits, and any other piece blocks the ray.
                if (p == Empty) continue;
                if (p == make_piece(by, slider) || p == make_piece(by, Queen)) return true;
                break;
            }
        return false;
    };
    return ray_hits(StraightDirs, Rook) || ray_hits(DiagonalDirs, Bishop);
}

// The board after m, for the legality test of the reference.
void reference_play(int *board, Color us, Move m) {
    const Square from = move_from(m), to = move_to(m);
    // A castling move is stored as the king's square to its own rook's square, so the side follows
    // from which of the two lies further right.
    if (is_castle(m)) {
        const Square base = us == White ? A1 : A8;
        const bool king_side = to > from;
        // Both origins are emptied before either piece is placed, since in Chess960 one may land
        // where the other stood. With the king on f1 and the rook on g1 they swap squares, and
        // clearing afterwards would wipe out a castler.
        board[from] = board[to] = Empty;
        board[base + (king_side ? FileG : FileC)] = make_piece(us, King);
        board[base + (king_side ? FileF : FileD)] = make_piece(us, Rook);
        return;
    }
    // The captured pawn stands beside the origin, not on the destination: e5xd6 removes the pawn
    // on d5.
    if (is_en_passant(m)) board[make_square(file_of(to), rank_of(from))] = Empty;
    board[to] = move_promotion(m) ? make_piece(us, move_promotion(m)) : board[from];
    board[from] = Empty;
}

// Collects pseudo-legal moves from the plain board, then keeps those after which the own king is
// not attacked. The result is sorted, which both the comparisons with sorted sets and contains
// rely on.
MoveSet reference_moves(const Position &pos) {
    const Color us = pos.side_to_move, them = opposite(us);
    const int *board = pos.board;
    MoveSet pseudo;
    auto add_pawn_move = [&](Square from, Square to) {
        // Testing both end ranks needs no colour, because a pawn never moves to its own first
        // rank.
        if (rank_of(to) == Rank1 || rank_of(to) == Rank8)
            for (PieceType t : {Queen, Rook, Bishop, Knight})
                pseudo.push_back(encode_promotion(from, to, t));
        else
            pseudo.push_back(encode_move(from, to));
    };
    for (Square from = A1; from <= H8; ++from) {
        const int p = board[from];
        if (color_of(p) != us) continue;
        const int f = file_of(from), r = rank_of(from);
        const int forward = us == White ? 1 : -1;
        switch (type_of(p)) {
            case Pawn: {
                const Square one = make_square(f, r + forward);
                if (board[one] == Empty) {
                    add_pawn_move(from, one);
                    const Rank start = us == White ? Rank2 : Rank7;
                    // For a pawn one step from promotion this lies beyond the board. It is read
                    // only after the start rank test has passed, so the order of the two
                    // conditions below matters.
                    const Square two = make_square(f, r + 2 * forward);
                    if (r == start && board[two] == Empty) pseudo.push_back(encode_move(from, two));
                }
                for (int df : {-1, 1}) {
                    if (!on_board(f + df, r + forward)) continue;
                    const Square to = make_square(f + df, r + forward);
                    if (color_of(board[to]) == them)
                        add_pawn_move(from, to);
                    else if (to == pos.en_passant_square)
                        pseudo.push_back(encode_move(from, to) | EnPassantFlag);
                }
                break;
            }
            case Knight:
            case King:
                for (const auto &d : type_of(p) == Knight ? KnightSteps : KingSteps)
                    if (on_board(f + d[0], r + d[1])) {
                        const Square to = make_square(f + d[0], r + d[1]);
                        if (color_of(board[to]) != us) pseudo.push_back(encode_move(from, to));
                    }
                break;
            // Bishops, rooks and queens arrive here. The first pass takes straight lines and skips
            // bishops, the second takes diagonals and skips rooks, and a queen goes through both.
            default:
                for (int kind = 0; kind < 2; ++kind) {
                    const bool straight = kind == 0;
                    if (straight ? type_of(p) == Bishop : type_of(p) == Rook) continue;
                    const int(*dirs)[2] = straight ? StraightDirs : DiagonalDirs;
                    for (int i = 0; i < 4; ++i)
                        for (int nf = f + dirs[i][0], nr = r + dirs[i][1]; on_board(nf, nr);
                             nf += dirs[i][0], nr += dirs[i][1]) {
                            const Square to = make_square(nf, nr);
                            // An own piece ends the ray before its square is added, an enemy piece
                            // after it, so captures are included and nothing behind them is.
                            if (color_of(board[to]) == us) break;
                            pseudo.push_back(encode_move(from, to));
                            if (board[to] != Empty) break;
                        }
                }
        }
    }
    // Castling: the king and rook end on g/f or c/d; every square either
    // passes over or lands on must be free but for the two castlers, and
    // no square the king stands on, crosses or reaches may be attacked.
    const Square base = us == White ? A1 : A8;
    const Square ksq = pos.king_square[us];
    for (int side = 0; side < 2; ++side) {
        const bool king_side = side == 0;
        if (!(king_side ? can_castle_kingside(pos, us) : can_castle_queenside(pos, us))) continue;
        const Square rsq = base + (king_side ? pos.king_rook_file : pos.queen_rook_file);
        const Square king_to = base + (king_side ? FileG : FileC);
        const Square rook_to = base + (king_side ? FileF : FileD);
        // A castling right without a rook of our colour on the recorded file yields no move.
        bool ok = board[rsq] == make_piece(us, Rook);
        // All four squares are on the back rank, so one scan from the lowest to the highest covers
        // both paths. With king e1 and rook a1 it runs from a1 to e1: the king's path is c1 to e1
        // and the rook's a1 to d1, so b1 must be empty but may be attacked.
        for (Square s = std::min({ksq, king_to, rsq, rook_to});
             s <= std::max({ksq, king_to, rsq, rook_to}); ++s) {
            const bool on_king_path = s >= std::min(ksq, king_to) && s <= std::max(ksq, king_to);
            const bool on_rook_path = s >= std::min(rsq, rook_to) && s <= std::max(rsq, rook_to);
            if ((on_king_path || on_rook_path) && s != ksq && s != rsq && board[s] != Empty)
                ok = false;
            // Tested with both castlers still in place. A rook that shields its king hides an
            // attack here: with a black rook on a1, a white rook on b1 and the king on c1, the
            // king stays put while the rook goes to d1. The legality loop below rejects that
            // castle on the board after the move.
            if (on_king_path && reference_attacked(board, s, them)) ok = false;
        }
        if (ok) pseudo.push_back(encode_move(ksq, rsq) | CastleFlag);
    }
    MoveSet legal;
    for (Move m : pseudo) {
        // The move is played on a copy, so pos is left untouched and each move starts from the
        // same board.
        int after[64];
        std::copy(board, board + 64, after);
        reference_play(after, us, m);
        // The king may have been the piece that moved, so it is looked up again on the new board.
        Square king = ksq;
        for (Square s = A1; s <= H8; ++s)
            if (after[s] == make_piece(us, King)) king = s;
        if (!reference_attacked(after, king, them)) legal.push_back(m);
    }
    std::sort(legal.begin(), legal.end());
    return legal;
}

// Copies the moves out, so that the caller can hand the same list buffer to the next generator.
MoveSet moves_of(const MoveListEntry *list, int n) {
    MoveSet v;
    for (int i = 0; i < n; ++i) v.push_back(list[i].move);
    return v;
}

MoveSet sorted(MoveSet v) {
    std::sort(v.begin(), v.end());
    return v;
}

// adjacent_find sees only neighbouring equals, hence the sort first.
bool has_duplicates(MoveSet v) {
    v = sorted(v);
    return std::adjacent_find(v.begin(), v.end()) != v.end();
}

// Binary search, so the set passed in must already be sorted.
bool contains(const MoveSet &sorted_set, Move m) {
    return std::binary_search(sorted_set.begin(), sorted_set.end(), m);
}

std::string describe(const Position &pos) { return to_fen(pos); }

// Everything that can be checked at one node. Returns false on the first
// disagreement so that a walk stops instead of flooding the log.
bool check_node(Position &pos) {
    const Color us = pos.side_to_move, them = opposite(us);
    const MoveSet reference = reference_moves(pos);
    MoveListEntry list[MaxMoves];

    const MoveSet legal = moves_of(list, collect_legal_moves(pos, list));
    EXPECT_FALSE(has_duplicates(legal)) << describe(pos);
    EXPECT_EQ(sorted(legal), reference) << describe(pos);

    const int capture_count = generate_captures(pos, list);
    // Quiet moves are written directly behind the captures, so both parts are copied out before
    // the buffer is used again.
    const int quiet_count = generate_quiet_moves(pos, list + capture_count);
    const MoveSet captures = moves_of(list, capture_count);
    const MoveSet quiets = moves_of(list + capture_count, quiet_count);
    MoveSet pseudo = captures;
    pseudo.insert(pseudo.end(), quiets.begin(), quiets.end());
    EXPECT_FALSE(has_duplicates(pseudo)) << describe(pos);

    for (Move m : captures) {
        const bool capture = color_of(pos.board[move_to(m)]) == them;
        // The two generators split promotions by piece, not by capture: a queen promotion counts
        // as a capture even onto an empty square, and an under-promotion counts as quiet even when
        // it takes something.
        EXPECT_TRUE(capture || is_en_passant(m) || move_promotion(m) == Queen)
            << describe(pos) << " " << move_to_uci(m);
        EXPECT_TRUE(move_promotion(m) == 0 || move_promotion(m) == Queen) << describe(pos);
    }
    for (Move m : quiets) {
        EXPECT_TRUE(is_castle(m) || pos.board[move_to(m)] == Empty ||
                    (move_promotion(m) != 0 && move_promotion(m) != Queen))
            << describe(pos) << " " << move_to_uci(m);
        EXPECT_NE(move_promotion(m), Queen) << describe(pos);
        EXPECT_FALSE(is_en_passant(m)) << describe(pos);
    }

    // Brute force: make every pseudo-legal move and look at the own king.
    MoveSet survivors;
    // This plays on pos itself, so each move is taken back before the next is tried. The king's
    // square is read after the move and so follows a king move or a castle.
    for (Move m : pseudo) {
        UndoState undo;
        make_move(pos, m, undo);
        if (!is_attacked_by(pos, pos.king_square[us], them)) survivors.push_back(m);
        unmake_move(pos, m, undo);
    }
    EXPECT_EQ(sorted(survivors), reference) << describe(pos);

    // The evasion generator is compared only when the king is in check, and the pin-based filter
    // only when it is not; each is used under its own precondition.
    if (in_check(pos)) {
        const MoveSet evasions = moves_of(list, generate_check_evasions(pos, list));
        EXPECT_FALSE(has_duplicates(evasions)) << describe(pos);
        EXPECT_EQ(sorted(evasions), reference) << describe(pos);
    } else {
        const Bitboard pinned = find_pinned(pos, us);
        MoveSet filtered;
        for (Move m : pseudo)
            if (legal_given_pins(pos, m, pinned)) filtered.push_back(m);
        EXPECT_EQ(sorted(filtered), reference) << describe(pos);
    }
    // The check condition separates mate from stalemate, where the reference is empty too.
    EXPECT_EQ(is_checkmated(pos), in_check(pos) && reference.empty()) << describe(pos);

    // Computed before any move is made, because make_move and gives_check both take the candidates
    // of the position that the move starts from.
    const Bitboard candidates = find_discovery_candidates(pos, us);
    MoveSet quiet_checking;
    for (Move m : reference) {
        UndoState undo;
        make_move(pos, m, undo, candidates);
        // After make_move the opponent is to move, so this asks whether m gave check. The answer
        // is kept, and gives_check is asked only after m has been taken back, since it judges the
        // move beforehand.
        const bool checks = in_check(pos);
        unmake_move(pos, m, undo);
        EXPECT_EQ(gives_check(pos, m, candidates), checks)
            << describe(pos) << " " << move_to_uci(m);
        // En passant has to be excluded by name: its destination is empty although it captures.
        const bool plain_quiet = pos.board[move_to(m)] == Empty && !move_promotion(m) &&
                                 !is_castle(m) && !is_en_passant(m);
        // King moves that uncover a check onto a line through the enemy
        // king are left out of the quiet checks by design.
        if (checks && plain_quiet && type_of(pos.board[move_from(m)]) != King)
            quiet_checking.push_back(m);
    }
    if (!in_check(pos)) {
        const MoveSet quiet_checks = moves_of(list, generate_quiet_checks(pos, list));
        EXPECT_FALSE(has_duplicates(quiet_checks)) << describe(pos);
        // The generated checks are looked up among the pseudo-legal quiet moves rather than the
        // legal ones, so a check by a pinned piece is accepted here.
        const MoveSet quiet_set = sorted(quiets);
        for (Move m : quiet_checks) {
            EXPECT_TRUE(contains(quiet_set, m)) << describe(pos) << " " << move_to_uci(m);
            EXPECT_EQ(pos.board[move_to(m)], Empty) << describe(pos);
            EXPECT_FALSE(move_promotion(m) || is_castle(m) || is_en_passant(m)) << describe(pos);
        }
        const MoveSet check_set = sorted(quiet_checks);
        // The opposite direction: a legal quiet move that was seen to give check, king moves
        // aside, must have been generated.
        for (Move m : quiet_checking)
            EXPECT_TRUE(contains(check_set, m)) << describe(pos) << " missing " << move_to_uci(m);
        for (Move m : reference) EXPECT_EQ(validate_move(pos, m), m) << describe(pos);
    }
    // HasFailure covers the whole running test, so an earlier failure also makes this return
    // false.
    return !testing::Test::HasFailure();
}

// Checks this node, then each child down to depth more plies; depth 0 checks the node alone. From
// the start position, depth 3 visits 1 + 20 + 400 + 8902 = 9323 nodes.
bool walk(Position &pos, int depth) {
    if (!check_node(pos)) return false;
    if (depth == 0) return true;
    MoveListEntry list[MaxMoves];
    const int n = collect_legal_moves(pos, list);
    for (int i = 0; i < n; ++i) {
        UndoState undo;
        make_move(pos, list[i].move, undo);
        // The result is held until the move has been unmade, so pos comes back unchanged even when
        // the walk stops early.
        const bool ok = walk(pos, depth - 1);
        unmake_move(pos, list[i].move, undo);
        if (!ok) return false;
    }
    return true;
}

struct WalkCase {
    const char *fen;
    int depth;
};

TEST(CrossCheck, EveryNodeOfSmallTrees) {
    init_test_tables();
    const WalkCase cases[] = {
        {StartFen, 3},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 2},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 4},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", 3},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -", 2},
        // Chess960: the hand-counted positions one level deeper and more.
        {"7k/8/8/8/8/8/8/1RK5 w B -", 4},
        {"7k/8/8/8/8/8/8/rRK5 w B -", 4},
        {"bqnbrkrn/pppppppp/8/8/8/8/PPPPPPPP/BQNBRKRN w GEge -", 3},
        {"rkrnbbqn/pppppppp/8/8/8/8/PPPPPPPP/RKRNBBQN w CAca -", 3},
        {"1r1k2r1/ppp1qppp/2np1n2/4p3/4P3/2NP1N2/PPP1QPPP/1R1K2R1 w GBgb -", 2},
        // Both kings between their rooks with open lines around them.
        {"1rk2r2/8/8/8/8/8/8/1RK2R2 w FBfb -", 3},
        {"r5kr/8/8/8/8/8/8/R5KR w HAha -", 3},
    };
    // ASSERT ends the test at the first position that fails, so later cases do not add to the log.
    for (const WalkCase &c : cases) {
        Position pos;
        ASSERT_TRUE(set_from_fen(pos, c.fen)) << c.fen;
        ASSERT_TRUE(walk(pos, c.depth)) << c.fen;
    }
}

// Move words that might reach validate_move from the hash table or the
// killers: moves of other positions, every origin/destination/flag mix
// from our own pieces, and random 32-bit words.
void check_foreign_words(const Position &pos, const MoveSet &foreign, std::mt19937 &rng,
                         bool exhaustive) {
    // The caller passes only positions where the side to move is not in check, as check_node does
    // for its own validate_move test.
    const MoveSet reference = reference_moves(pos);
    auto check = [&](Move m) {
        // A word must come back unchanged if it is a legal move here, and as MoveNone otherwise.
        // Some foreign words are legal by chance, so the reference decides.
        EXPECT_EQ(validate_move(pos, m), contains(reference, m) ? m : MoveNone)
            << describe(pos) << " word " << m;
    };
    for (Move m : foreign) check(m);
    for (int i = 0; i < 200; ++i) check(Move(rng()));
    if (!exhaustive) return;
    // The promotion piece sits from bit 12 upwards, and the shift binds tighter than the bitwise
    // or. Pawn or King as promotion piece, and the mixed flags at the end, are combinations that
    // reference_moves never builds.
    const int flags[] = {0,
                         EnPassantFlag,
                         CastleFlag,
                         Knight << 12,
                         Bishop << 12,
                         Rook << 12,
                         Queen << 12,
                         Pawn << 12,
                         King << 12,
                         7 << 12,
                         EnPassantFlag | Queen << 12,
                         CastleFlag | EnPassantFlag,
                         CastleFlag | Rook << 12};
    // own is a copy that loses one square per round, so the loop ends when it is empty. With 16
    // pieces this makes 16 * 64 * 13 = 13312 words, which is why the caller asks for it only at
    // some positions.
    for (Bitboard own = pos.pieces_by_color[pos.side_to_move]; own;) {
        const Square from = pop_lowest_square(own);
        for (Square to = A1; to <= H8; ++to)
            for (int flag : flags) check(encode_move(from, to) | flag);
    }
}

// Runs the node checks along random games, and feeds validate_move with moves remembered from
// earlier positions. The coverage test below passes the same arguments to play_random_games;
// change both together, or its counts say nothing about the positions checked here.
TEST(CrossCheck, RandomGames) {
    init_test_tables();
    std::mt19937 rng(20240611);
    MoveSet recent;  // legal moves of earlier positions
    int positions = 0;
    random_games::play_random_games(3, 160, 7, [&](const Position &visited) {
        // The callback has no way to stop the games, so after a failure it simply skips the
        // remaining positions.
        if (testing::Test::HasFailure()) return;
        // check_node makes and unmakes moves on its argument, so it needs a copy of the const
        // position.
        Position pos = visited;
        check_node(pos);
        if (!in_check(pos)) check_foreign_words(pos, recent, rng, positions % 8 == 0);
        MoveListEntry list[MaxMoves];
        const int n = collect_legal_moves(pos, list);
        // Added after the checks, so the foreign words come from earlier positions only. One
        // random legal move is kept per position, and the oldest goes once there are more than 64.
        if (n > 0) recent.push_back(list[rng() % unsigned(n)].move);
        if (recent.size() > 64) recent.erase(recent.begin());
        ++positions;
    });
    // Guards against games that end early and leave the checks above with little to look at.
    EXPECT_GT(positions, 1000);
}

// Random games must reach every special kind of move, or the checks
// above would miss them.
TEST(CrossCheck, RandomGamesCoverSpecialMoves) {
    init_test_tables();
    int castles = 0, chess960_castles = 0, en_passant = 0, under_promotions = 0, checks = 0;
    random_games::play_random_games(3, 160, 7, [&](const Position &pos) {
        MoveListEntry list[MaxMoves];
        const int n = collect_legal_moves(pos, list);
        // A bool adds 0 or 1, so this counts positions in check, while the other counters count
        // legal moves on offer, whether or not they are played.
        checks += in_check(pos);
        for (int i = 0; i < n; ++i) {
            const Move m = list[i].move;
            if (is_castle(m)) {
                ++castles;
                // A king that castles from another file than e proves a Chess960 set-up; one from
                // the e-file is counted in castles alone.
                chess960_castles += file_of(move_from(m)) != FileE;
            }
            en_passant += is_en_passant(m);
            under_promotions += move_promotion(m) && move_promotion(m) != Queen;
        }
    });
    EXPECT_GT(castles, 0);
    EXPECT_GT(chess960_castles, 0);
    EXPECT_GT(en_passant, 0);
    EXPECT_GT(under_promotions, 0);
    EXPECT_GT(checks, 0);
}

}  // namespace
