#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/bitboard.h"
#include "core/position.h"
#include "core/queries.h"
#include "movegen/movegen.h"
#include "support/test_init.h"

namespace {

// Piece-square tables with arbitrary values (black rows the negated
// mirror of the white ones, as the evaluation builds them), so that the
// incremental sums are really exercised; cleared again afterwards.
void fill_test_piece_square_tables() {
    std::mt19937 rng(99);
    for (PieceType t = Pawn; t <= King; t++)
        for (Square s = 0; s < 64; s++) {
            PstMg[make_piece(White, t)][s] = int(rng() % 2001) - 1000;
            PstEg[make_piece(White, t)][s] = int(rng() % 2001) - 1000;
        }
    for (PieceType t = Pawn; t <= King; t++)
        for (Square s = 0; s < 64; s++) {
            PstMg[make_piece(Black, t)][s] = -PstMg[make_piece(White, t)][mirror_square(s)];
            PstEg[make_piece(Black, t)][s] = -PstEg[make_piece(White, t)][mirror_square(s)];
        }
}

class MakeMoveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        init_test_tables();
        fill_test_piece_square_tables();
    }
    static void TearDownTestSuite() {
        std::fill(&PstMg[0][0], &PstMg[0][0] + 16 * 64, 0);
        std::fill(&PstEg[0][0], &PstEg[0][0] + 16 * 64, 0);
    }

    static Position read(const std::string &fen) {
        Position pos;
        EXPECT_TRUE(set_from_fen(pos, fen)) << fen;
        return pos;
    }

    // The legal move from `text` ("e2e4", "e7e8q"; castling as king
    // square then rook square), MoveNone when there is none.
    static Move find(const Position &pos, const std::string &text) {
        Square from = (text[1] - '1') * 8 + (text[0] - 'a');
        Square to = (text[3] - '1') * 8 + (text[2] - 'a');
        PieceType promotion = text.size() > 4 ? PieceType(std::string(" pnbrqk").find(text[4])) : 0;
        MoveListEntry list[MaxMoves];
        int n = collect_legal_moves(pos, list);
        for (int i = 0; i < n; i++) {
            Move m = list[i].move;
            if (move_from(m) == from && move_to(m) == to && move_promotion(m) == promotion)
                return m;
        }
        return MoveNone;
    }

    // Plays a line of moves (each must be legal); returns false at the
    // first one that is not.
    static bool play(Position &pos, std::initializer_list<const char *> moves) {
        static UndoState undo[64];
        int ply = 0;
        for (const char *text : moves) {
            Move m = find(pos, text);
            if (m == MoveNone) {
                ADD_FAILURE() << "no legal move " << text << " in " << to_fen(pos);
                return false;
            }
            make_move(pos, m, undo[ply++]);
            EXPECT_TRUE(is_consistent(pos)) << text;
        }
        return true;
    }
};

// Field by field, with the piece lists compared as sets (unmaking may
// change their order).
::testing::AssertionResult same_position(const Position &a, const Position &b) {
    auto fail = [](const char *what) {
        return ::testing::AssertionFailure() << what << " differs";
    };
    for (Color c = White; c <= Black; c++) {
        if (a.pieces_by_color[c] != b.pieces_by_color[c]) return fail("pieces_by_color");
        if (a.king_square[c] != b.king_square[c]) return fail("king_square");
        if (a.non_pawn_material[c] != b.non_pawn_material[c]) return fail("non_pawn_material");
        for (PieceType t = 0; t < 8; t++) {
            if (a.piece_count[c][t] != b.piece_count[c][t]) return fail("piece_count");
            std::vector<Square> la(a.piece_list[c][t], a.piece_list[c][t] + a.piece_count[c][t]);
            std::vector<Square> lb(b.piece_list[c][t], b.piece_list[c][t] + b.piece_count[c][t]);
            std::sort(la.begin(), la.end());
            std::sort(lb.begin(), lb.end());
            if (la != lb) return fail("piece_list");
        }
    }
    for (PieceType t = 0; t < 8; t++)
        if (a.pieces_by_type[t] != b.pieces_by_type[t]) return fail("pieces_by_type");
    if (!std::equal(a.board, a.board + 64, b.board)) return fail("board");
    if (a.checkers != b.checkers) return fail("checkers");
    if (a.side_to_move != b.side_to_move) return fail("side_to_move");
    if (a.castling_rights != b.castling_rights) return fail("castling_rights");
    if (a.king_file != b.king_file || a.king_rook_file != b.king_rook_file ||
        a.queen_rook_file != b.queen_rook_file)
        return fail("castling files");
    if (a.en_passant_square != b.en_passant_square) return fail("en_passant_square");
    if (a.key != b.key) return fail("key");
    if (a.pawn_key != b.pawn_key) return fail("pawn_key");
    if (a.material_key != b.material_key) return fail("material_key");
    if (a.halfmove_clock != b.halfmove_clock) return fail("halfmove_clock");
    if (a.game_ply != b.game_ply) return fail("game_ply");
    if (!std::equal(a.key_history, a.key_history + a.game_ply, b.key_history))
        return fail("key_history");
    if (a.psq_mg != b.psq_mg || a.psq_eg != b.psq_eg) return fail("psq sums");
    return ::testing::AssertionSuccess();
}

const char *const GameStarts[] = {
    StartFen,
    "r3k2r/pppq1ppp/2npbn2/4p3/4P3/2NPBN2/PPPQ1PPP/R3K2R w KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 ",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -",
    "r3k3/1P6/8/8/8/8/6p1/4K2R b Kq -",
    // Chess960 starts: rooks beside the king (the king-side castling swaps
    // them), king b1 next to its a1 rook, king g1 next to its h1 rook.
    "bqnbrkrn/pppppppp/8/8/8/8/PPPPPPPP/BQNBRKRN w GEge -",
    "rkrnbbqn/pppppppp/8/8/8/8/PPPPPPPP/RKRNBBQN w CAca -",
    "qnbbrnkr/pppppppp/8/8/8/8/PPPPPPPP/QNBBRNKR w HEhe -",
    "1r1k2r1/ppp1qppp/2np1n2/4p3/4P3/2NP1N2/PPP1QPPP/1R1K2R1 w GBgb -",
    "1rk3r1/pppppppp/8/8/8/8/PPPPPPPP/1RK3R1 w GBgb -",
};

struct GameStats {
    int moves = 0, short_castles = 0, long_castles = 0, chess960_castles = 0, en_passant = 0,
        promotions = 0, null_moves = 0;
};

// Every legal move of every position reached is made and unmade: after
// the make the incremental fields equal their from-scratch values, after
// the unmake the position equals its copy.
TEST_F(MakeMoveTest, RandomGamesKeepEveryFieldExact) {
    std::mt19937 rng(20240601);
    GameStats stats;
    for (const char *fen : GameStarts) {
        for (int game = 0; game < 6; game++) {
            Position pos = read(fen);
            bool chess960 = std::string(fen).find("GEge") != std::string::npos ||
                            std::string(fen).find("CAca") != std::string::npos ||
                            std::string(fen).find("HEhe") != std::string::npos ||
                            std::string(fen).find("GBgb") != std::string::npos;
            for (int ply = 0; ply < 160 && !is_drawn(pos); ply++) {
                MoveListEntry list[MaxMoves];
                int n = collect_legal_moves(pos, list);
                if (n == 0) break;
                Bitboard candidates = find_discovery_candidates(pos, pos.side_to_move);
                std::vector<Move> rare;
                for (int i = 0; i < n; i++) {
                    Move m = list[i].move;
                    const Position before = pos;
                    UndoState undo;
                    make_move(pos, m, undo, candidates);
                    ASSERT_TRUE(is_consistent(pos)) << to_fen(before) << " move " << m;
                    ASSERT_EQ(key_after(before, m), pos.key) << to_fen(before) << " move " << m;
                    ASSERT_EQ(pos.game_ply, before.game_ply + 1);
                    ASSERT_EQ(pos.key_history[before.game_ply], before.key);
                    unmake_move(pos, m, undo);
                    ASSERT_TRUE(same_position(pos, before)) << to_fen(before) << " move " << m;
                    ASSERT_TRUE(is_consistent(pos));
                    if (is_castle(m) || is_en_passant(m) || move_promotion(m)) rare.push_back(m);
                }
                if (!in_check(pos) && rng() % 8 == 0) {
                    const Position before = pos;
                    UndoState undo;
                    make_null_move(pos, undo);
                    ASSERT_TRUE(is_consistent(pos)) << to_fen(before);
                    unmake_null_move(pos, undo);
                    ASSERT_TRUE(same_position(pos, before)) << to_fen(before);
                    stats.null_moves++;
                }
                Move m = !rare.empty() && rng() % 2 ? rare[rng() % rare.size()]
                                                    : list[rng() % unsigned(n)].move;
                stats.moves += n;
                if (is_short_castle(m)) stats.short_castles++;
                if (is_long_castle(m)) stats.long_castles++;
                if (is_castle(m) && chess960) stats.chess960_castles++;
                if (is_en_passant(m)) stats.en_passant++;
                if (move_promotion(m)) stats.promotions++;
                UndoState undo;
                make_move(pos, m, undo);
                // Keep the history bounded the way the front end does.
                if (pos.halfmove_clock == 0) pos.game_ply = 0;
            }
        }
    }
    EXPECT_GT(stats.moves, 50000);
    EXPECT_GT(stats.short_castles, 10);
    EXPECT_GT(stats.long_castles, 10);
    EXPECT_GT(stats.chess960_castles, 10);
    EXPECT_GT(stats.en_passant, 10);
    EXPECT_GT(stats.promotions, 10);
    EXPECT_GT(stats.null_moves, 100);
}

TEST_F(MakeMoveTest, DoubleStepSetsEnPassantOnlyWhenCapturable) {
    Position pos = read(StartFen);
    ASSERT_TRUE(play(pos, {"e2e4"}));
    EXPECT_EQ(pos.en_passant_square, NoSquare);
    EXPECT_EQ(pos.key, read("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -").key);
    EXPECT_EQ(pos.halfmove_clock, 0);

    Position ep = read("rnbqkbnr/ppp1pppp/8/8/3p4/8/PPPPPPPP/RNBQKBNR w KQkq -");
    ASSERT_TRUE(play(ep, {"e2e4"}));
    EXPECT_EQ(ep.en_passant_square, E3);
    EXPECT_EQ(ep.key, read("rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 ").key);
    // The next move clears it again.
    ASSERT_TRUE(play(ep, {"g8f6"}));
    EXPECT_EQ(ep.en_passant_square, NoSquare);
}

TEST_F(MakeMoveTest, HalfmoveClock) {
    Position pos = read("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    ASSERT_TRUE(play(pos, {"e1e2", "a8b8", "e2e1"}));
    EXPECT_EQ(pos.halfmove_clock, 3);
    EXPECT_EQ(pos.castling_rights, BlackOO);
    Position castle = read("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    ASSERT_TRUE(play(castle, {"a1b1", "e8h8"}));
    EXPECT_EQ(castle.halfmove_clock, 0);
    EXPECT_EQ(castle.board[G8], BlackKing);
    EXPECT_EQ(castle.board[F8], BlackRook);
    EXPECT_EQ(castle.castling_rights, WhiteOO);
}

TEST_F(MakeMoveTest, CastlingRightsFollowCapturesAndKingMoves) {
    struct Case {
        const char *fen;
        const char *move;
        int rights;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "h1h8", WhiteOOO | BlackOOO},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1d1", BlackOO | BlackOOO},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "a1a2", WhiteOO | BlackOO | BlackOOO},
        {"r3k2r/8/8/8/8/8/1p6/R3K2R b KQkq -", "b2a1q", WhiteOO | BlackOO | BlackOOO},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1h1", BlackOO | BlackOOO},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8a8", WhiteOO | WhiteOOO},
    };
    for (const Case &c : cases) {
        Position pos = read(c.fen);
        ASSERT_TRUE(play(pos, {c.move})) << c.fen;
        EXPECT_EQ(pos.castling_rights, c.rights) << c.fen << " " << c.move;
    }
}

TEST_F(MakeMoveTest, Chess960Castling) {
    struct Case {
        const char *fen;
        const char *move;
        Square king, rook;
    };
    const Case cases[] = {
        // King f1, rook g1: the two swap squares.
        {"k7/8/8/8/8/8/8/4RKR1 w G -", "f1g1", G1, F1},
        // King b1, rook a1: queen-side puts the king on c1, the rook on d1.
        {"5k2/8/8/8/8/8/8/RK5R w A -", "b1a1", C1, D1},
        // King g1 stays, the h1 rook jumps to f1.
        {"k7/8/8/8/8/8/8/4R1KR w H -", "g1h1", G1, F1},
        // King c1 stays, the a1 rook goes to d1.
        {"4k3/8/8/8/8/8/8/R1K4R w A -", "c1a1", C1, D1},
        // King d1, rook c1: the rook passes over the king.
        {"4k3/8/8/8/8/8/8/2RK3R w C -", "d1c1", C1, D1},
    };
    for (const Case &c : cases) {
        Position pos = read(c.fen);
        const Position before = pos;
        Move m = find(pos, c.move);
        ASSERT_TRUE(is_castle(m)) << c.fen;
        UndoState undo;
        make_move(pos, m, undo);
        EXPECT_TRUE(is_consistent(pos)) << c.fen;
        EXPECT_EQ(pos.board[c.king], WhiteKing) << c.fen;
        EXPECT_EQ(pos.board[c.rook], WhiteRook) << c.fen;
        EXPECT_EQ(pos.king_square[White], c.king) << c.fen;
        EXPECT_EQ(bit_count(pieces(pos, White, Rook)), before.piece_count[White][Rook]) << c.fen;
        EXPECT_EQ(pos.castling_rights, 0) << c.fen;
        unmake_move(pos, m, undo);
        EXPECT_TRUE(same_position(pos, before)) << c.fen;
    }
}

TEST_F(MakeMoveTest, CheckersAfterDirectAndDiscoveredChecks) {
    struct Case {
        const char *fen;
        const char *move;
        std::vector<Square> checkers;
    };
    const Case cases[] = {
        // A bishop on a file leaves the line between its queen and the king.
        {"k7/8/8/8/B7/8/8/Q3K3 w - -", "a4d7", {A1}},
        // A rook on a diagonal between its queen and the king uncovers the
        // queen wherever it goes, and may check itself as well.
        {"7k/8/8/8/8/2R5/8/Q3K3 w - -", "c3c4", {A1}},
        {"7k/8/8/8/8/2R5/8/Q3K3 w - -", "c3c8", {A1, C8}},
        // A knight leaving a rook's file, a king stepping off it, a pawn
        // capturing off it; a pawn pushing along it uncovers nothing.
        {"4k3/8/8/8/4N3/8/8/3KR3 w - -", "e4f6", {E1, F6}},
        {"4k3/8/8/8/4N3/8/8/3KR3 w - -", "e4c3", {E1}},
        {"4k3/8/8/8/8/8/4K3/4R3 w - -", "e2d2", {E1}},
        {"4k3/8/8/3p4/4P3/8/8/3KR3 w - -", "e4d5", {E1}},
        {"4k3/8/8/8/4P3/8/8/3KR3 w - -", "e4e5", {}},
        // Direct checks of each piece.
        {"4k3/8/3P4/8/8/8/8/3K4 w - -", "d6d7", {D7}},
        {"4k3/8/8/3N4/8/8/8/3K4 w - -", "d5f6", {F6}},
        {"4k3/8/8/8/8/8/8/3K3B w - -", "h1c6", {C6}},
        {"4k3/8/8/8/8/8/8/R2K4 w - -", "a1a8", {A8}},
        {"4k3/8/8/8/8/8/8/Q2K4 w - -", "a1a4", {A4}},
        {"4k3/8/8/8/8/8/8/3K3R w - -", "h1h7", {}},
        // En passant that opens the rank to the king, or a diagonal
        // through the captured pawn's square.
        {"8/8/8/k2pP2R/8/8/8/4K3 w - d6 ", "e5d6", {H5}},
        {"8/8/8/3pP3/8/1k6/8/4K1Q1 w - d6 ", "e5d6", {}},
        {"8/6k1/8/3pP3/8/8/8/4K3 w - d6 ", "e5d6", {}},
        {"6k1/8/8/3pP3/2B5/8/8/4K3 w - d6 ", "e5d6", {C4}},
        // Promotions check by the new piece, also through the vacated square.
        {"k7/4P3/8/8/8/8/8/4K3 w - -", "e7e8q", {E8}},
        {"k7/4P3/8/8/8/8/8/4K3 w - -", "e7e8r", {E8}},
        {"k7/4P3/8/8/8/8/8/4K3 w - -", "e7e8b", {}},
        {"5n2/4P3/6k1/8/8/8/8/K7 w - -", "e7f8n", {F8}},
        {"5n2/4P3/4k3/8/8/8/8/K7 w - -", "e7f8q", {}},
        {"5n2/4P3/7k/8/8/8/8/K7 w - -", "e7f8n", {}},
        {"5n2/4P3/8/8/8/8/8/K3k3 w - -", "e7f8n", {}},
        {"5n2/4P3/3k4/8/8/8/8/K7 w - -", "e7f8b", {F8}},
        {"5n2/4P3/3k4/8/8/8/8/K7 w - -", "e7f8q", {F8}},
        {"5n2/4P3/8/8/8/8/8/K2k4 w - -", "e7f8r", {}},
        {"5n2/4P3/6k1/8/8/8/8/K7 w - -", "e7f8b", {}},
        {"8/3kP3/8/8/8/8/8/K7 w - -", "e7e8q", {E8}},
        {"8/4P3/2k5/8/8/8/8/K7 w - -", "e7e8b", {E8}},
        {"8/4P3/3k4/8/8/8/8/K7 w - -", "e7e8n", {E8}},
        {"8/4P3/5k2/8/8/8/8/K7 w - -", "e7e8n", {E8}},
        {"8/4P3/6k1/8/8/8/8/K7 w - -", "e7e8n", {}},
        {"8/4P3/8/8/8/8/8/K3k3 w - -", "e7e8q", {E8}},
        // Castling: the rook checks from its new square.
        {"5k2/8/8/8/8/8/8/4K2R w K -", "e1h1", {F1}},
        {"3k4/8/8/8/8/8/8/R3K3 w Q -", "e1a1", {D1}},
        {"4k3/8/8/8/8/8/8/R3K3 w Q -", "e1a1", {}},
    };
    for (const Case &c : cases) {
        Position pos = read(c.fen);
        ASSERT_TRUE(play(pos, {c.move})) << c.fen;
        Bitboard expected = 0;
        for (Square s : c.checkers) expected |= SquareMask[s];
        EXPECT_EQ(pos.checkers, expected) << c.fen << " " << c.move;
    }
}

TEST_F(MakeMoveTest, NullMoveRestoresKeyAndEnPassant) {
    Position pos = read("rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 ");
    const Position before = pos;
    UndoState undo;
    make_null_move(pos, undo);
    EXPECT_EQ(pos.side_to_move, White);
    EXPECT_EQ(pos.en_passant_square, NoSquare);
    EXPECT_EQ(pos.key, before.key ^ ZobristSide ^ ZobristEnPassant[E3]);
    EXPECT_EQ(pos.halfmove_clock, 1);
    EXPECT_EQ(pos.key_history[0], before.key);
    EXPECT_TRUE(is_consistent(pos));
    unmake_null_move(pos, undo);
    EXPECT_TRUE(same_position(pos, before));
}

}  // namespace
