/*
 * Checks the text move_to_san produces in two ways. A table pairs positions and encoded moves with
 * the exact string expected, and also requires the call to leave the position as it was. The
 * second test takes the moves from collect_legal_moves and compares their strings pairwise, which
 * catches ambiguity without listing any expected text.
 */
#include "movegen/san.h"

#include <gtest/gtest.h>

#include <string>

#include "core/notation.h"
#include "movegen/movegen.h"
#include "support/fen.h"
#include "support/test_init.h"

namespace {

// Castling is encoded as king square to rook square, so short castling from e1 is castle(E1, H1),
// not G1. The same form covers the Chess960 case with f1 and g1.
constexpr Move castle(Square king, Square rook) { return encode_move(king, rook) | CastleFlag; }

struct SanCase {
    const char *name;
    const char *fen;
    // Handed to move_to_san directly, without passing through a generator, so a new entry must be
    // legal in its position and carry the right flag. MoveNone and MoveNull are the exceptions and
    // have fixed texts.
    Move move;
    const char *san;
};

TEST(SanNotation, Moves) {
    const char *start = StartFen;
    // The three-queen position shows the order of choice: file first, then rank, then both. All
    // three queens reach b2. The one on c1 is alone on its file: Qcb2. The one on a3 shares its
    // file with a1 but not its rank: Q3b2. The one on a1 shares both: Qa1b2. Only rivals that
    // could legally make the move count.
    const SanCase cases[] = {
        {"pawn push", start, encode_move(E2, E4), "e4"},
        {"knight", start, encode_move(G1, F3), "Nf3"},
        {"pawn capture", "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -",
         encode_move(E4, D5), "exd5"},
        {"en passant", "rnbqkbnr/ppp2ppp/4p3/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 1",
         encode_move(E5, D6) | EnPassantFlag, "exd6"},
        {"piece capture", "4k3/8/8/4p3/8/5N2/8/4K3 w - -", encode_move(F3, E5), "Nxe5"},
        {"promotion with check", "7k/4P3/8/8/8/8/8/4K3 w - -", encode_promotion(E7, E8, Queen),
         "e8=Q+"},
        {"capturing under-promotion", "1n5k/P7/8/8/8/8/8/K7 w - -",
         encode_promotion(A7, B8, Knight), "axb8=N"},
        {"castling with check", "5k2/8/8/8/8/8/8/4K2R w K -", castle(E1, H1), "O-O+"},
        {"long castling", "r3k3/8/8/8/8/8/8/4K3 b q -", castle(E8, A8), "O-O-O"},
        {"Chess960 castling", "4k3/8/8/8/8/8/8/5KR1 w G -", castle(F1, G1), "O-O"},
        {"knights told apart by file", "4k3/8/8/8/8/5N2/8/1N2K3 w - -", encode_move(B1, D2),
         "Nbd2"},
        {"the other knight", "4k3/8/8/8/8/5N2/8/1N2K3 w - -", encode_move(F3, D2), "Nfd2"},
        {"rooks told apart by rank", "7k/8/8/4R3/8/8/8/K3R3 w - -", encode_move(E1, E3), "R1e3"},
        {"the other rook", "7k/8/8/4R3/8/8/8/K3R3 w - -", encode_move(E5, E3), "R5e3"},
        {"file and rank both shared", "8/7k/8/8/8/Q7/8/Q1Q1K3 w - -", encode_move(A1, B2), "Qa1b2"},
        {"rank alone tells", "8/7k/8/8/8/Q7/8/Q1Q1K3 w - -", encode_move(A3, B2), "Q3b2"},
        {"file alone tells", "8/7k/8/8/8/Q7/8/Q1Q1K3 w - -", encode_move(C1, B2), "Qcb2"},
        {"a pinned rival does not count", "4k3/4r3/8/8/8/8/4N3/1N2K3 w - -", encode_move(B1, C3),
         "Nc3"},
        {"an unpinned rival does", "4k3/8/8/8/8/8/4N3/1N2K3 w - -", encode_move(B1, C3), "Nbc3"},
        {"in check, a pinned rival that could block does not count",
         "4r2k/8/8/8/1b6/8/4N3/1N2K3 w - -", encode_move(B1, C3), "Nc3"},
        {"king move", "4k3/8/8/8/8/8/8/4K3 w - -", encode_move(E1, D2), "Kd2"},
        {"checkmate", "rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq -",
         encode_move(D8, H4), "Qh4#"},
        {"back-rank mate", "7k/8/6K1/8/8/8/8/5Q2 w - -", encode_move(F1, F8), "Qf8#"},
        {"stalemate gets no mark", "7k/8/6K1/8/8/8/8/5Q2 w - -", encode_move(F1, F7), "Qf7"},
        {"no move", start, MoveNone, "(none)"},
        {"null move", start, MoveNull, "(null)"},
    };
    for (const SanCase &c : cases) {
        Position pos = position_from(c.fen);
        // The text and the key are recorded separately, because the key is a field of its own and
        // could end up wrong while the board still reads the same.
        const std::string fen_before = to_fen(pos);
        const Key key_before = pos.key;
        EXPECT_EQ(move_to_san(pos, c.move), c.san) << c.name;
        EXPECT_EQ(to_fen(pos), fen_before) << c.name;
        EXPECT_EQ(pos.key, key_before) << c.name;
    }
}

// Every legal move's SAN is unique within its position: a reader could
// not tell two moves apart otherwise.
TEST(SanNotation, UniqueWithinPosition) {
    // The third position has five white knights, two rooks on the first rank and a pawn on a7 that
    // can promote on a8 or b8, so many moves share a target square.
    const char *fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "8/7k/8/8/8/Q7/8/Q1Q1K3 w - -",
        "1r2r1k1/P4N2/8/2N1N3/8/1N1N4/5PPP/R3R1K1 w - -",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
    };
    for (const char *fen : fens) {
        Position pos = position_from(fen);
        MoveListEntry list[MaxMoves];
        const int n = collect_legal_moves(pos, list);
        // With j starting at i + 1, each pair is compared once and no move with itself. All calls
        // share one pos, which relies on move_to_san leaving it unchanged.
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                EXPECT_NE(move_to_san(pos, list[i].move), move_to_san(pos, list[j].move))
                    << fen << " " << move_to_uci(list[i].move) << " " << move_to_uci(list[j].move);
    }
}

}  // namespace
