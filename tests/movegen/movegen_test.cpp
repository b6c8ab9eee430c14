// Generator output and order. The order matters beyond correctness: the
// move selector breaks score ties by it, so node counts depend on it.
#include "movegen/movegen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/notation.h"
#include "core/queries.h"
#include "support/fen.h"
#include "support/test_init.h"

namespace {

// Castling prints as king to rook square so that the rook is visible.
std::string uci(Move m) {
    // Chess960Mode is a global that move_to_uci consults, so it is forced on for this one call and
    // then put back. Without the restore, formatting a single move would change the notation that
    // later tests see.
    const bool saved = Chess960Mode;
    Chess960Mode = true;
    std::string text = move_to_uci(m);
    // The suffixes show flags that the squares alone cannot: e1h1(O) is castling, while a plain
    // e1h1 could be a rook crossing the rank. CastlingRules filters on this exact text.
    if (is_castle(m)) text += "(O)";
    if (is_en_passant(m)) text += "(ep)";
    Chess960Mode = saved;
    return text;
}

using Generator = int (*)(const Position &, MoveListEntry *);

// Accepts any function of the Generator shape, so captures, quiet moves, evasions, quiet checks
// and legal moves all take the same path. The strings keep the order in which gen wrote its
// entries; comparing the vectors therefore catches wrong order, omissions and duplicates at once.
std::vector<std::string> generated(const std::string &fen, Generator gen) {
    Position pos = position_from(fen);
    MoveListEntry list[MaxMoves];
    int n = gen(pos, list);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(uci(list[i].move));
    return out;
}

// Trims its own copy. A vector shorter than n comes back as it is, so a missing move still makes
// the caller's comparison fail.
std::vector<std::string> first(std::vector<std::string> v, size_t n) {
    if (v.size() > n) v.resize(n);
    return v;
}

bool contains(const std::vector<std::string> &v, const std::string &s) {
    for (const std::string &x : v)
        if (x == s) return true;
    return false;
}

TEST(MoveGeneration, StartPositionOrder) {
    EXPECT_TRUE(generated(StartFen, generate_captures).empty());
    // Eight single pushes from the a-file to the h-file, eight double pushes, then the knights, b1
    // before g1 and the lower target first: 8 + 8 + 4 = 20.
    const std::vector<std::string> expected = {
        "a2a3", "b2b3", "c2c3", "d2d3", "e2e3", "f2f3", "g2g3", "h2h3", "a2a4", "b2b4",
        "c2c4", "d2d4", "e2e4", "f2f4", "g2g4", "h2h4", "b1a3", "b1c3", "g1f3", "g1h3"};
    EXPECT_EQ(generated(StartFen, generate_quiet_moves), expected);
}

// Queen promotions belong to the captures, under-promotions to the quiet
// moves; within each, east captures, then west captures, then pushes.
struct PromotionCase {
    const char *fen;
    std::vector<std::string> captures;
    // Only the beginning of the quiet list, since king moves follow the under-promotions;
    // captures, by contrast, must match the whole list.
    std::vector<std::string> quiet_start;
};

TEST(MoveGeneration, PromotionOrder) {
    // In the second position the d7 pawn can take on e8 (east) or c8 (west) or push to d8. That
    // gives three queen promotions among the captures and 3 x 3 = 9 under-promotions, rook,
    // bishop, knight for each target in turn. The push to d8 as a queen counts as a capture here
    // although it takes nothing.
    const PromotionCase cases[] = {
        {"1r2k3/P7/8/8/8/8/8/4K3 w - -",
         {"a7b8q", "a7a8q"},
         {"a7b8r", "a7b8b", "a7b8n", "a7a8r", "a7a8b", "a7a8n"}},
        {"2r1r1k1/3P4/8/8/8/8/8/K7 w - -",
         {"d7e8q", "d7c8q", "d7d8q"},
         {"d7e8r", "d7e8b", "d7e8n", "d7c8r", "d7c8b", "d7c8n", "d7d8r", "d7d8b", "d7d8n"}},
        // Black's east is still the h-file side: a2xb1 comes first.
        {"4k3/8/8/8/8/8/p7/1R2K3 b - -",
         {"a2b1q", "a2a1q"},
         {"a2b1r", "a2b1b", "a2b1n", "a2a1r", "a2a1b", "a2a1n"}},
    };
    for (const PromotionCase &c : cases) {
        EXPECT_EQ(generated(c.fen, generate_captures), c.captures) << c.fen;
        EXPECT_EQ(first(generated(c.fen, generate_quiet_moves), c.quiet_start.size()),
                  c.quiet_start)
            << c.fen;
    }
}

TEST(MoveGeneration, EnPassantOnlyAmongCaptures) {
    const char *fen = "4k3/8/8/3PpP2/8/8/8/4K3 w - e6 0 1";
    EXPECT_EQ(generated(fen, generate_captures),
              (std::vector<std::string>{"d5e6(ep)", "f5e6(ep)"}));
    // Apart from the two pawns, White has only a king on e1, so a quiet move that mentions e6
    // could only be en passant turning up in the wrong list.
    for (const std::string &m : generated(fen, generate_quiet_moves))
        EXPECT_EQ(m.find("e6"), std::string::npos) << m;
}

struct OrderCase {
    const char *name;
    const char *fen;
    std::vector<std::string> moves;
};

// Evasions: king steps (ascending target), then captures of the checker,
// then interpositions (pawn singles, pawn doubles, pieces), then en passant.
TEST(MoveGeneration, EvasionOrder) {
    // In the double check Nb1xd2 is missing because the rook on e8 would still attack the king.
    // Two positions carry castling rights with an empty path, yet expect no castling, as it is no
    // answer to check. In the last one, e4xd3 would take the pawn off d4 and open the line from c3
    // to e5; the same bishop guards d4 against the king.
    const OrderCase cases[] = {
        {"double check allows only king moves, the capture included",
         "4r2k/8/8/8/8/8/3b4/1N2K3 w - -",
         {"e1d1", "e1f1", "e1d2", "e1f2"}},
        {"the king cannot step back along the checking line",
         "4r2k/8/8/8/1B6/8/3N1P2/R3K3 w Q -",
         {"e1d1", "e1f1", "d2e4", "b4e7"}},
        {"single pushes come before double pushes",
         "7k/8/8/8/K6r/3P4/2P5/8 w - -",
         {"a4a3", "a4b3", "a4a5", "a4b5", "d3d4", "c2c4"}},
        {"capturing a checker on the last rank promotes four ways",
         "r3k3/1P6/8/8/8/8/8/K7 w - -",
         {"a1b1", "a1b2", "b7a8q", "b7a8r", "b7a8b", "b7a8n"}},
        {"a knight check cannot be blocked",
         "4k3/8/8/8/8/3n4/8/R3K2R w KQ -",
         {"e1d1", "e1f1", "e1d2", "e1e2"}},
        {"en passant removes a checking pawn",
         "8/8/8/4k3/3Pp3/8/8/4K3 b - d3 0 1",
         {"e5d4", "e5f4", "e5d5", "e5f5", "e5d6", "e5e6", "e5f6", "e4d3(ep)"}},
        {"but not when it opens a diagonal onto the king",
         "8/8/8/4k3/3Pp3/2B5/8/4K3 b - d3 0 1",
         {"e5f4", "e5d5", "e5f5", "e5d6", "e5e6", "e5f6"}},
    };
    for (const OrderCase &c : cases)
        EXPECT_EQ(generated(c.fen, generate_check_evasions), c.moves) << c.name;
}

TEST(MoveGeneration, QuietChecks) {
    // In the pawn case c3c4 uncovers the bishop on a1, while f3f4 and d2d4 attack e5 themselves;
    // d2d3 does neither and is left out. The king on e2 may not go to e3, because it would still
    // block its own rook on the e-file.
    const OrderCase cases[] = {
        {"a discovering knight goes anywhere; the rook has no direct check",
         "4k3/8/8/8/4N3/8/8/4RK2 w - -",
         {"e4d2", "e4f2", "e4c3", "e4g3", "e4c5", "e4g5", "e4d6", "e4f6"}},
        {"discovering pawns first, then pawns stepping next to the king",
         "8/8/8/4k3/8/2P2P2/3P4/B3K3 w - -",
         {"c3c4", "f3f4", "d2d4"}},
        {"a discovering king avoids every line through the enemy king",
         "4k3/8/8/8/8/8/4K3/4R3 w - -",
         {"e2d1", "e2f1", "e2d2", "e2f2", "e2d3", "e2f3"}},
        {"no quiet checks from the start", StartFen, {}},
    };
    for (const OrderCase &c : cases)
        EXPECT_EQ(generated(c.fen, generate_quiet_checks), c.moves) << c.name;
}

struct CastlingCase {
    const char *name;
    const char *fen;
    std::vector<std::string> castles;
};

TEST(MoveGeneration, CastlingRules) {
    // The king's path and landing square must not be attacked, but a square that only the rook
    // crosses may be: a rook on b8 hits b1 and long castling stays. Attacks are judged with the
    // castling rook gone from its square: with Black on a1, moving the b1 rook to d1 exposes c1.
    const CastlingCase cases[] = {
        {"both sides free, king side first",
         "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -",
         {"e1h1(O)", "e1a1(O)"}},
        {"black castles on its own rank",
         "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -",
         {"e8h8(O)", "e8a8(O)"}},
        {"a crossed square attacked", "4kr2/8/8/8/8/8/8/R3K2R w KQ -", {"e1a1(O)"}},
        {"the landing square attacked", "4k1r1/8/8/8/8/8/8/R3K2R w KQ -", {"e1a1(O)"}},
        {"only the rook's b-file square attacked",
         "1r2k3/8/8/8/8/8/8/R3K2R w KQ -",
         {"e1h1(O)", "e1a1(O)"}},
        {"d1 attacked", "3rk3/8/8/8/8/8/8/R3K2R w KQ -", {"e1h1(O)"}},
        {"a knight in the rook's way", "4k3/8/8/8/8/8/8/RN2K2R w KQ -", {"e1h1(O)"}},
        {"no rights", "4k3/8/8/8/8/8/8/R3K2R w - -", {}},
        {"Chess960 king f1 and rook g1 need only f1 and g1",
         "4k2r/8/8/8/8/8/8/5KR1 w G -",
         {"f1g1(O)"}},
        {"Chess960 rook g1 attacked", "4k1r1/8/8/8/8/8/8/5KR1 w G -", {}},
        {"Chess960 king c1 stays, rook b1 goes to d1", "7k/8/8/8/8/8/8/1RK5 w B -", {"c1b1(O)"}},
        {"Chess960 rook on a1 would hit c1 through b1", "7k/8/8/8/8/8/8/rRK5 w B -", {}},
        {"Chess960 queen side: king b1 to c1, rook a1 to d1",
         "4k3/8/8/8/8/8/8/RK6 w A -",
         {"b1a1(O)"}},
        {"Chess960 queen side blocked on the rook's path", "4k3/8/8/8/8/8/8/RK1N4 w A -", {}},
    };
    for (const CastlingCase &c : cases) {
        std::vector<std::string> castles;
        for (const std::string &m : generated(c.fen, generate_quiet_moves))
            if (m.find("(O)") != std::string::npos) castles.push_back(m);
        EXPECT_EQ(castles, c.castles) << c.name;
        // Castling is encoded with the mover's own rook square as target. That square is occupied,
        // so a capture generator looking at occupancy alone could list it; this loop requires that
        // none does.
        for (const std::string &m : generated(c.fen, generate_captures))
            EXPECT_EQ(m.find("(O)"), std::string::npos) << c.name;
    }
}

std::vector<std::string> legal(const std::string &fen) {
    return generated(fen, collect_legal_moves);
}

TEST(MoveGeneration, LegalMovesRespectPins) {
    // The knight on e2 is pinned: only the king moves.
    std::vector<std::string> knight_pinned = legal("4k3/4r3/8/8/8/8/4N3/4K3 w - -");
    // The king has d1, f1, d2 and f2; its own knight holds e2. Any knight move leaves the e-file,
    // so none can keep the pin closed.
    EXPECT_EQ(knight_pinned.size(), 4u);
    for (const std::string &m : knight_pinned) EXPECT_EQ(m.substr(0, 2), "e1");

    // A rook pinned on the file may still move along it, up to the pinner.
    std::vector<std::string> rook_moves;
    for (const std::string &m : legal("4k3/4r3/8/8/8/8/4R3/4K3 w - -"))
        if (m.substr(0, 2) == "e2") rook_moves.push_back(m);
    // Only the set of rook moves matters in this check, so sorting makes it independent of
    // generator order.
    std::sort(rook_moves.begin(), rook_moves.end());
    EXPECT_EQ(rook_moves, (std::vector<std::string>{"e2e3", "e2e4", "e2e5", "e2e6", "e2e7"}));

    // En passant that would bare the king on its rank.
    EXPECT_FALSE(contains(legal("8/8/8/KPp4r/8/8/8/4k3 w - c6 0 1"), "b5c6(ep)"));
    // The same position without the rook on h5. Taking en passant clears both b5 and c5 from the
    // fifth rank, so the pair shows that the rook's attack on a5 is what forbids the capture.
    EXPECT_TRUE(contains(legal("8/8/8/KPp5/8/8/8/4k3 w - c6 0 1"), "b5c6(ep)"));
}

TEST(MoveGeneration, Checkmate) {
    struct MateCase {
        const char *fen;
        bool mated;
    };
    // Mate needs both a check and no legal reply. The second entry lacks the check, the fourth
    // lacks the second condition, and the third has both: the king on g6 covers h7 there, but from
    // g5 it does not.
    const MateCase cases[] = {
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -", true},
        {"7k/5Q2/6K1/8/8/8/8/8 b - -", false},  // stalemate is not mate
        {"5Q1k/8/6K1/8/8/8/8/8 b - -", true},
        {"5Q1k/8/8/6K1/8/8/8/8 b - -", false},  // in check, h7 is free
        {StartFen, false},
    };
    for (const MateCase &c : cases)
        EXPECT_EQ(is_checkmated(position_from(c.fen)), c.mated) << c.fen;
}

// Exactly the text the engine writes: castling as the king's two-square
// step unless Chess960 notation is on, promotions with a lower-case letter.
TEST(MoveGeneration, LegalMoveNamedByItsText) {
    const char *castles = "r3k2r/1P6/8/8/8/8/8/R3K2R w KQkq - 0 1";
    struct Case {
        const char *fen;
        const char *text;
        bool chess960;
        // The expected result, with MoveNone for text that names no legal move. Castling keeps its
        // king-to-rook encoding in both modes; only the accepted text differs, e1g1 or e1h1.
        Move move;
    } cases[] = {
        {StartFen, "e2e4", false, encode_move(E2, E4)},
        {StartFen, "e2e5", false, MoveNone},
        {StartFen, "e7e5", false, MoveNone},  // not the side to move's
        {StartFen, "e2e4 ", false, MoveNone},
        {StartFen, "", false, MoveNone},
        {castles, "e1g1", false, encode_move(E1, H1) | CastleFlag},
        {castles, "e1h1", false, MoveNone},
        {castles, "e1h1", true, encode_move(E1, H1) | CastleFlag},
        {castles, "e1g1", true, MoveNone},
        {castles, "b7a8q", false, encode_promotion(B7, A8, Queen)},
        {castles, "b7a8Q", false, MoveNone},
        {castles, "b7a8", false, MoveNone},
        {"4k3/4r3/8/8/8/8/4N3/4K3 w - -", "e2c3", false, MoveNone},  // pinned
    };
    for (const Case &c : cases) {
        Chess960Mode = c.chess960;
        // The text must match completely: a trailing space, an upper-case promotion letter or a
        // missing one gives MoveNone.
        EXPECT_EQ(legal_move_named(position_from(c.fen), c.text), c.move) << c.fen << " " << c.text;
    }
    // The loop leaves the global at the last case's value, so it is reset for other tests.
    // EXPECT_EQ does not end the test on a mismatch, so this line is still reached then.
    Chess960Mode = false;
}

}  // namespace
