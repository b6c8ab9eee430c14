#include "core/position.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/bitboard.h"
#include "core/random.h"
#include "support/test_init.h"

TEST(RandomTest, ReferenceSequenceAndZobristKeys) {
    // Reseeding restarts the reference sequence; the tables drawn by the
    // shared set-up are checked against their known first values.
    init_test_tables();
    EXPECT_EQ(ZobristPiece[White][0][A1], 0x3FA2362338FA935FULL);
    EXPECT_EQ(ZobristSide, 0x8AE42059C66C39DDULL);
    for (int k = 0; k < 16; k++) {
        EXPECT_EQ(ZobristMaterial[White][King][k], 0u);
        EXPECT_EQ(ZobristMaterial[Black][King][k], 0u);
    }
    EXPECT_EQ(ZobristMaterial[White][Pawn][0], 0u);
    EXPECT_NE(ZobristMaterial[White][Pawn][1], 0u);

    seed_random();
    EXPECT_EQ(random_u32(), 1067595299u);
    EXPECT_EQ(random_u32(), 955945823u);
    EXPECT_EQ(random_u32(), 477289528u);
    seed_random();
    EXPECT_EQ(random_u64(), uint64_t(1067595299u) << 32 | 955945823u);
}

namespace {

class PositionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_test_tables(); }

    static void expect_standard_castling_table() {
        for (int s = 0; s < 64; s++) {
            EXPECT_EQ(CastlingRightsKeep[s], s == E1   ? 15 ^ 5
                                             : s == E8 ? 15 ^ 10
                                             : s == H1 ? 15 ^ 1
                                             : s == H8 ? 15 ^ 2
                                             : s == A1 ? 15 ^ 4
                                             : s == A8 ? 15 ^ 8
                                                       : 15)
                << s;
        }
    }

    Position read(const std::string &fen) {
        Position pos;
        EXPECT_TRUE(set_from_fen(pos, fen)) << fen;
        return pos;
    }
};

TEST_F(PositionTest, StartPosition) {
    Position pos = read(StartFen);
    EXPECT_EQ(pos.key, 0x9A4C71F4DB317C16ULL);
    EXPECT_EQ(pos.key, 11118386876534324246ULL);
    EXPECT_EQ(pos.pawn_key, 0x4E335125733611D4ULL);
    EXPECT_EQ(pos.material_key, 0x49A991CB03F60922ULL);
    EXPECT_EQ(pos.castling_rights, 15);
    EXPECT_EQ(pos.en_passant_square, NoSquare);
    EXPECT_EQ(to_fen(pos), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    EXPECT_EQ(pos.non_pawn_material[White], 8458);
    EXPECT_EQ(pos.non_pawn_material[Black], 8458);
    EXPECT_EQ(pos.king_square[White], E1);
    EXPECT_EQ(pos.king_square[Black], E8);
    EXPECT_EQ(pos.halfmove_clock, 0);
    EXPECT_EQ(pos.game_ply, 0);
    EXPECT_EQ(pos.checkers, 0u);
    EXPECT_EQ(pos.piece_count[White][Pawn], 8);
    EXPECT_EQ(pos.piece_count[Black][Knight], 2);
    EXPECT_TRUE(is_consistent(pos));
    expect_standard_castling_table();
}

// Each text must be rejected with the given index (-1: the index of the
// space that ends the board field) and leave the position and the
// castling table exactly as they were.
struct FenError {
    const char *fen;
    int index;
    const char *what;
};

const FenError FenErrors[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 43, "no space after the board"},
    {"rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 13, "letter naming no piece"},
    {"", 0, "empty text"},
    {"4k3/8/8/8/8/8/8/4K3 wKQ -", 21, "w not followed by a space"},
    {"4k3/8/8/8/8/8/8/4K3 x - -", 20, "bad side to move"},
    {"4k3/8/8/8/8/8/8/4K3 w", 21, "text ends after the side"},
    {"4k3/8/8/8/8/8/8/4K3 w ", 22, "text ends in the castling field"},
    {"4k3/8/8/8/8/8/8/4K3 w KQ", 24, "text ends after castling letters"},
    {"4k3/8/8/8/8/8/8/K6R w H -", 22, "Chess960 letter without a king on b1-g1"},
    {"4k3/8/8/8/8/8/8/4K4 w - -", 18, "digit overflows the rank"},
    {"4k3/8/8/8/8/8/8/4K3R w - -", 19, "piece overflows the rank"},
    {"4k3/8/8/8/8/8/8/4K2/9 w - -", 19, "ninth rank"},
    {"9/4k3/8/8/8/8/8/4K3 w - -", 0, "a single digit overflows"},
    {"QQQQQQQQ/QQQQQQQQ/Q7/8/8/8/8/k6K w - -", 18, "seventeenth queen"},
    // The board is eight ranks of eight squares: a short rank or a missing
    // one is an error at the "/" or the space that cuts it off.
    {"4k3/8/8/8/8/8/4K3 w - -", -1, "seven ranks"},
    {"4k3/8/8/8/8/8/8/4K w - -", -1, "rank 1 short"},
    {"4k/8/8/8/8/8/8/4K3 w - -", 2, "rank 8 short"},
    {"4k3/8/8/7/8/8/8/4K3 w - -", 9, "a middle rank short"},
    {"4k3//8/8/8/8/8/8/4K3 w - -", 4, "an empty rank"},
    {" w - -", 0, "no board at all"},
    {"4k3/8/8/8/8/8/8/8 w - -", -1, "no white king"},
    {"4k3/8/8/8/8/8/8/3KK3 w - -", -1, "two white kings"},
    {"4k3/4k3/8/8/8/8/8/4K3 w - -", -1, "two black kings"},
    {"4k3/8/8/8/8/8/8/P3K3 w - -", -1, "pawn on rank 1"},
    {"p3k3/8/8/8/8/8/8/4K3 w - -", -1, "pawn on rank 8"},
    {"4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - -", -1, "nine pawns"},
    {"QQQ1k3/8/8/8/8/8/PPPPPPPP/4K3 w - -", -1, "promoted queens beside eight pawns"},
    {"NNNNk3/8/8/8/8/8/1PPPPPPP/4K3 w - -", -1, "two extra knights beside seven pawns"},
    {"QQQQQQQQ/QQ6/8/8/8/8/8/k6K b - -", -1, "ten queens"},
    {"4k3/8/8/8/8/8/8/4K2r b - -", 21, "side not to move in check"},
    {"4k3/8/8/8/8/8/3p4/4K3 b - -", 22, "side not to move checked by a pawn"},
};

TEST_F(PositionTest, FenErrorsReportIndexAndChangeNothing) {
    for (const FenError &e : FenErrors) {
        Position pos = read("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
        Position before = pos;
        int keep_before[64];
        std::copy(CastlingRightsKeep, CastlingRightsKeep + 64, keep_before);
        // A different castling table than the one the error case would build.
        CastlingRightsKeep[C3] = 3;
        keep_before[C3] = 3;

        std::string fen = e.fen;
        size_t index = e.index >= 0 ? size_t(e.index) : fen.find(' ');
        testing::internal::CaptureStdout();
        bool ok = set_from_fen(pos, fen);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(ok) << e.what;
        EXPECT_EQ(out, "Error in FEN at character " + std::to_string(index) + "\n") << e.what;
        EXPECT_EQ(std::memcmp(&pos, &before, sizeof pos), 0) << e.what;
        EXPECT_TRUE(std::equal(keep_before, keep_before + 64, CastlingRightsKeep)) << e.what;
    }
    CastlingRightsKeep[C3] = 15;
}

TEST_F(PositionTest, ReachableExtremesAreAccepted) {
    const char *fens[] = {
        // Nine queens and nothing else: every pawn promoted.
        "QQQQQQQQ/Q7/8/8/8/8/8/k6K b - -",
        // Eight pawns and the full set of pieces.
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        // Seven pawns and one extra queen.
        "4k3/8/8/8/8/8/PPPPPPP1/Q2QK3 w - -",
        // The side to move may be in check.
        "4k3/8/8/8/8/8/8/4K2r w - -",
    };
    for (const char *fen : fens) {
        Position pos;
        EXPECT_TRUE(set_from_fen(pos, fen)) << fen;
        EXPECT_TRUE(is_consistent(pos)) << fen;
    }
}

TEST_F(PositionTest, CastlingField) {
    struct Case {
        const char *fen;
        int rights;
        File king, king_rook, queen_rook;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 15, FileE, FileH, FileA},
        {"r3k2r/8/8/8/8/8/8/R3K2R w - -", 0, FileE, FileH, FileA},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kq -", WhiteOO | BlackOOO, FileE, FileH, FileA},
        // Rights without their king or rook at home are dropped silently.
        {"4k3/8/8/8/8/8/8/4K3 w KQkq -", 0, FileE, FileH, FileA},
        {"r3k3/8/8/8/8/8/8/R3K1R1 w KQkq -", WhiteOOO | BlackOOO, FileE, FileH, FileA},
        {"r2k3r/8/8/8/8/8/8/R3K2R w KQkq -", WhiteOO | WhiteOOO, FileE, FileH, FileA},
        {"r3k2r/8/8/8/8/8/8/R3K2r w KQkq -", WhiteOOO | BlackOO | BlackOOO, FileE, FileH, FileA},
        // Chess960 letters name the rook files.
        {"bqnbrkrn/pppppppp/8/8/8/8/PPPPPPPP/BQNBRKRN w GEge -", 15, FileF, FileG, FileE},
        {"1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb -", 15, FileE, FileG, FileB},
        // KQkq in a Chess960 start with the king on e keeps files h and a.
        {"rnbbkqnr/pppppppp/8/8/8/8/PPPPPPPP/RNBBKQNR w KQkq -", 15, FileE, FileH, FileA},
        // A letter on the king's own file names no rook: dropped.
        {"4k3/8/8/8/8/8/8/R3K2R w E -", 0, FileE, FileE, FileA},
        // The castling field may end at the first letter that is no
        // castling letter; the en-passant field follows without a blank.
        {"r3k2r/8/8/8/8/8/8/R3K2R w K- -", WhiteOO, FileE, FileH, FileA},
    };
    for (const Case &c : cases) {
        Position pos = read(c.fen);
        EXPECT_EQ(pos.castling_rights, c.rights) << c.fen;
        EXPECT_EQ(pos.king_file, c.king) << c.fen;
        EXPECT_EQ(pos.king_rook_file, c.king_rook) << c.fen;
        EXPECT_EQ(pos.queen_rook_file, c.queen_rook) << c.fen;
        EXPECT_EQ(CastlingRightsKeep[make_square(c.king, Rank1)], 15 ^ 5) << c.fen;
        EXPECT_EQ(CastlingRightsKeep[make_square(c.king_rook, Rank8)] & BlackOO, 0) << c.fen;
        EXPECT_EQ(CastlingRightsKeep[make_square(c.queen_rook, Rank1)] & WhiteOOO, 0) << c.fen;
        EXPECT_EQ(pos.key, recompute_key(pos)) << c.fen;
    }
    // The key always includes the castling entry, even for no rights.
    Position none = read("4k3/8/8/8/8/8/8/4K3 w - -");
    Key pieces_only = ZobristPiece[White][King][E1] ^ ZobristPiece[Black][King][E8];
    EXPECT_EQ(none.key, pieces_only ^ ZobristCastling[0]);
}

TEST_F(PositionTest, Chess960CastlingField) {
    // In Chess960 K/Q/k/q name the outermost rook on that side of the
    // king (X-FEN); file letters keep naming their rook in either mode.
    struct Case {
        const char *fen;
        bool chess960;
        int rights;
        File king, king_rook, queen_rook;
    };
    const Case cases[] = {
        {"bqnbrkrn/pppppppp/8/8/8/8/PPPPPPPP/BQNBRKRN w KQkq -", true, 15, FileF, FileG, FileE},
        {"bqnbrkrn/pppppppp/8/8/8/8/PPPPPPPP/BQNBRKRN w KQkq -", false, 0, FileE, FileH, FileA},
        {"rkrnnqbb/pppppppp/8/8/8/8/PPPPPPPP/RKRNNQBB w KQkq -", true, 15, FileB, FileC, FileA},
        // Two rooks on one side: the letter takes the outer one, a file
        // letter the inner one.
        {"1r1k2rr/8/8/8/8/8/8/1R1K2RR w KQkq -", true, 15, FileD, FileH, FileB},
        {"1r1k2rr/8/8/8/8/8/8/1R1K2RR w GBgb -", true, 15, FileD, FileG, FileB},
        {"rr1k3r/8/8/8/8/8/8/RR1K3R w Qq -", true, WhiteOOO | BlackOOO, FileD, FileH, FileA},
        {"1r2k1r1/8/8/8/8/8/8/1R2K1R1 w KBgq -", true, 15, FileE, FileG, FileB},
        // No rook on that side, or no king between b and g: no right, and
        // (unlike a file letter) no error.
        {"3k2r1/8/8/8/8/8/8/3K2R1 w KQkq -", true, WhiteOO | BlackOO, FileD, FileG, FileA},
        {"k6r/8/8/8/8/8/8/K6R w KQkq -", true, 0, FileE, FileH, FileA},
        // The standard start files read the same in both modes; a rook
        // off h reads differently.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", true, 15, FileE, FileH, FileA},
        {"r3k1r1/8/8/8/8/8/8/R3K1R1 w KQkq -", true, 15, FileE, FileG, FileA},
        {"r3k1r1/8/8/8/8/8/8/R3K1R1 w KQkq -", false, WhiteOOO | BlackOOO, FileE, FileH, FileA},
        // The sides disagree on the files: one set of files serves both,
        // so the side whose pieces are not on them loses its rights.
        {"r3k2r/8/8/8/8/8/8/1R1K2R1 w KQkq -", true, BlackOO | BlackOOO, FileE, FileH, FileA},
    };
    for (const Case &c : cases) {
        Position pos;
        ASSERT_TRUE(set_from_fen(pos, c.fen, c.chess960)) << c.fen;
        std::string what = std::string(c.fen) + (c.chess960 ? " (Chess960)" : "");
        EXPECT_EQ(pos.castling_rights, c.rights) << what;
        EXPECT_EQ(pos.king_file, c.king) << what;
        EXPECT_EQ(pos.king_rook_file, c.king_rook) << what;
        EXPECT_EQ(pos.queen_rook_file, c.queen_rook) << what;
        EXPECT_EQ(CastlingRightsKeep[make_square(c.king, Rank8)], 15 ^ 10) << what;
        EXPECT_EQ(CastlingRightsKeep[make_square(c.king_rook, Rank1)] & WhiteOO, 0) << what;
        EXPECT_EQ(CastlingRightsKeep[make_square(c.queen_rook, Rank8)] & BlackOOO, 0) << what;
        EXPECT_EQ(pos.key, recompute_key(pos)) << what;
        EXPECT_TRUE(is_consistent(pos)) << what;
    }
}

TEST_F(PositionTest, HalfmoveClockField) {
    const std::string board = "7k/8/8/8/8/8/8/KR6 w - ";
    struct Case {
        std::string fen;
        int clock;
    };
    const Case cases[] = {
        {board + "- 0 1", 0},
        {board + "- 99 80", 99},
        {board + "- 100", 100},
        {board + "-  37  2", 37},
        {board + "-", 0},
        {board + "- ", 0},
        // Negative or not a number: 0; a number with junk after it counts.
        {board + "- -5 1", 0},
        {board + "- abc 1", 0},
        {board + "- 12abc 1", 12},
        // Beyond the rule's reach the count is capped, never wrapped.
        {board + "- 4294967397 1", 1000},
        {board + "- 99999999999999999999999 1", 1000},
        // After an en-passant square, and after a castling field that
        // ends without a blank.
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 7 1", 7},
        {"r3k2r/8/8/8/8/8/8/R3K2R w K- - 5 3", 5},
    };
    const Position zero = read(board + "- 0 1");
    for (const Case &c : cases) {
        Position pos = read(c.fen);
        EXPECT_EQ(pos.halfmove_clock, c.clock) << c.fen;
        // Repetitions are looked for only among positions played later.
        EXPECT_EQ(pos.game_ply, 0) << c.fen;
    }
    // The clock is no part of the key, and the writer writes no counters.
    Position late = read(board + "- 99 80");
    EXPECT_EQ(late.key, zero.key);
    EXPECT_EQ(to_fen(late), "7k/8/8/8/8/8/8/KR6 w - -");
}

TEST_F(PositionTest, EnPassantField) {
    const std::string after_e4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq ";
    struct Case {
        std::string fen;
        Square ep;
    };
    const Case cases[] = {
        {after_e4 + "e3 0 1", E3},
        {after_e4 + "e3 ", E3},
        // Ending the text, the field is not read (fewer than three left).
        {after_e4 + "e3", NoSquare},
        {after_e4 + "-", NoSquare},
        // Implausible squares are ignored: wrong rank for the side to
        // move, no pawn in front, origin square occupied.
        {after_e4 + "d3 ", NoSquare},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e3 ", NoSquare},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPPNPPP/RNBQKB1R b KQkq e3 ", NoSquare},
        {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 ", D6},
        {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq e6 ", NoSquare},
        {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d3 ", NoSquare},
    };
    for (const Case &c : cases) {
        Position pos = read(c.fen);
        EXPECT_EQ(pos.en_passant_square, c.ep) << c.fen;
        EXPECT_EQ(pos.key, recompute_key(pos)) << c.fen;
        EXPECT_EQ(pos.halfmove_clock, 0);
        EXPECT_EQ(pos.game_ply, 0);
    }
    Position with = read(after_e4 + "e3 ");
    Position without = read(after_e4 + "- ");
    EXPECT_EQ(with.key, without.key ^ ZobristEnPassant[E3]);
    EXPECT_EQ(to_fen(with), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
}

TEST_F(PositionTest, FenRoundTrip) {
    const char *fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
        "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6",
        "4k3/8/8/8/8/8/8/R3K3 b Q -",
    };
    for (const char *fen : fens) {
        Position pos = read(std::string(fen) + " ");
        EXPECT_EQ(to_fen(pos), fen);
    }
    // Chess960 rights are written with the standard letters.
    EXPECT_EQ(to_fen(read("bqnbrkrn/pppppppp/8/8/8/8/PPPPPPPP/BQNBRKRN w GEge -")),
              "bqnbrkrn/pppppppp/8/8/8/8/PPPPPPPP/BQNBRKRN w KQkq -");
}

TEST_F(PositionTest, DisplayText) {
    Position pos = read(StartFen);
    const std::string sep = "+---+---+---+---+---+---+---+---+\n";
    const std::string odd = "| . |   | . |   | . |   | . |   |\n";   // ranks 6 and 4
    const std::string even = "|   | . |   | . |   | . |   | . |\n";  // ranks 5 and 3
    std::string expected =
        sep + "|=R=|=N=|=B=|=Q=|=K=|=B=|=N=|=R=|\n" + sep + "|=P=|=P=|=P=|=P=|=P=|=P=|=P=|=P=|\n" +
        sep + odd + sep + even + sep + odd + sep + even + sep +
        "| P | P | P | P | P | P | P | P |\n" + sep + "| R | N | B | Q | K | B | N | R |\n" + sep +
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n11118386876534324246\n";
    EXPECT_EQ(display_text(pos), expected);
    testing::internal::CaptureStdout();
    display(pos);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);

    // Empty corner squares of the first rank: a1 dark, h1 light.
    std::string text = display_text(read("4k3/8/8/8/8/8/8/4K3 w - -"));
    EXPECT_NE(text.find(sep + "|   | . |   | . | K | . |   | . |\n" + sep), std::string::npos);
}

TEST_F(PositionTest, FlipMirrorsColoursAndRanks) {
    Position pos = read("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNB1KBNR b Kq e3 ");
    Position flipped;
    flip(flipped, pos);
    EXPECT_EQ(to_fen(flipped), "rnb1kbnr/pppp1ppp/8/4p3/8/8/PPPPPPPP/RNBQKBNR w Qk e6");
    EXPECT_EQ(flipped.side_to_move, White);
    EXPECT_EQ(flipped.en_passant_square, E6);
    EXPECT_EQ(flipped.castling_rights, WhiteOOO | BlackOO);
    EXPECT_TRUE(is_consistent(flipped));
    Position direct = read("rnb1kbnr/pppp1ppp/8/4p3/8/8/PPPPPPPP/RNBQKBNR w Qk e6 ");
    EXPECT_EQ(flipped.key, direct.key);
    EXPECT_EQ(flipped.pawn_key, direct.pawn_key);
    EXPECT_EQ(flipped.material_key, direct.material_key);

    // Flipping in place and back gives the original.
    flip(flipped, flipped);
    EXPECT_EQ(to_fen(flipped), to_fen(pos));
    EXPECT_EQ(flipped.key, pos.key);

    // Chess960 files carry over and the castling table is rebuilt.
    Position c960 = read("1r2k1r1/8/8/8/8/8/8/1R2K1R1 w Gb -");
    flip(flipped, c960);
    EXPECT_EQ(flipped.castling_rights, BlackOO | WhiteOOO);
    EXPECT_EQ(flipped.king_rook_file, FileG);
    EXPECT_EQ(flipped.queen_rook_file, FileB);
    EXPECT_EQ(CastlingRightsKeep[G8], 15 ^ BlackOO);

    // The reset forgets the Chess960 files.
    reset_castling_tables();
    expect_standard_castling_table();
}

TEST_F(PositionTest, SumsAndCountsFromScratch) {
    Position pos = read(StartFen);
    EXPECT_EQ(pos.psq_mg, 25 + recompute_psq_mg(pos) - 25);
    Position black = read("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -");
    EXPECT_EQ(pos.psq_mg - black.psq_mg, 50);
    EXPECT_EQ(pos.psq_eg - black.psq_eg, 20);
    EXPECT_EQ(black.key, pos.key ^ ZobristSide);
    Position endgame = read("8/8/4k3/8/8/3NB3/4K3/8 w - -");
    EXPECT_EQ(endgame.non_pawn_material[White], 1664);
    EXPECT_EQ(endgame.non_pawn_material[Black], 0);
    EXPECT_EQ(endgame.pawn_key, 0u);
    EXPECT_EQ(endgame.material_key,
              ZobristMaterial[White][Knight][1] ^ ZobristMaterial[White][Bishop][1]);
}

TEST_F(PositionTest, AttackersAndCheckers) {
    Position pos = read("4k3/8/8/8/1b6/8/3P4/4K2r w - -");
    EXPECT_EQ(pos.checkers, SquareMask[H1]);
    EXPECT_EQ(attackers_to(pos, C3), SquareMask[B4] | SquareMask[D2]);
    EXPECT_EQ(attackers_to(pos, F2), SquareMask[E1]);
    EXPECT_EQ(attackers_to(pos, E8), 0u);
    Position quiet = read("4k3/8/8/8/1b6/8/3P4/4K3 w - -");
    EXPECT_EQ(find_checkers(quiet), 0u);
    EXPECT_FALSE(in_check(quiet));
    EXPECT_TRUE(in_check(pos));
}

TEST_F(PositionTest, TrimKeyHistoryKeepsTheLastHundred) {
    Position pos = read(StartFen);
    for (int i = 0; i < 150; i++) pos.key_history[i] = Key(i);
    pos.game_ply = 100;
    trim_key_history(pos);
    EXPECT_EQ(pos.game_ply, 100);
    EXPECT_EQ(pos.key_history[0], 0u);
    pos.game_ply = 150;
    trim_key_history(pos);
    EXPECT_EQ(pos.game_ply, 100);
    EXPECT_EQ(pos.key_history[0], 50u);
    EXPECT_EQ(pos.key_history[99], 149u);
}

}  // namespace
