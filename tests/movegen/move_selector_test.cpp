#include "movegen/move_selector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/notation.h"
#include "movegen/history.h"
#include "movegen/movegen.h"
#include "support/fen.h"
#include "support/legal_moves.h"
#include "support/test_init.h"

namespace {

class MoveSelection : public testing::Test {
protected:
    void SetUp() override {
        init_test_tables();
        clear_history();
    }
    void TearDown() override { clear_history(); }

    // Uses the selector up and returns its moves as UCI text in the order given, so a test that
    // needs a second run has to build a new selector.
    static std::vector<std::string> drain(MoveSelector &mp) {
        std::vector<std::string> out;
        for (Move m; (m = mp.next_move()) != MoveNone;) out.push_back(move_to_uci(m));
        // Exhausted selectors stay exhausted.
        EXPECT_EQ(mp.next_move(), MoveNone);
        return out;
    }
    // Sorted because the selector's order differs from the generator's. Callers sort the drained
    // list too, and equality then means that each legal move came once, with none missing or
    // added.
    static std::vector<std::string> sorted_legal(const Position &pos) {
        MoveListEntry list[MaxMoves];
        int n = collect_legal_moves(pos, list);
        std::vector<std::string> out;
        for (int i = 0; i < n; i++) out.push_back(move_to_uci(list[i].move));
        std::sort(out.begin(), out.end());
        return out;
    }
    // Scores are keyed by moving piece and target square, not by origin, so a score set here also
    // counts for another piece of the same kind and colour that goes to that square.
    static void set_history(const Position &pos, const std::string &uci, int score) {
        Move m = find_legal_move(pos, uci);
        History.scores[pos.board[move_from(m)]][move_to(m)].store(score);
    }
    static int index_of(const std::vector<std::string> &v, const std::string &m) {
        auto it = std::find(v.begin(), v.end(), m);
        return it == v.end() ? -1 : int(it - v.begin());
    }
};

TEST(PhaseTable, SequencesAndStartPositions) {
    init_test_tables();
    // Four runs laid end to end, each closed by 10: 0 1 2 6 3 10, then 7 10, then 8 9 10, then 8
    // 10. Each start constant names the slot before its run (-1, 5, 7, 10), so the index has to be
    // advanced before the table is read. Inserting a phase shifts the later starts.
    const int expected[PhaseTableSize] = {0, 1, 2, 6, 3, 10, 7, 10, 8, 9, 10, 8, 10};
    for (int i = 0; i < PhaseTableSize; i++) EXPECT_EQ(PhaseTable[i], expected[i]) << i;
    EXPECT_EQ(MainSearchStart, -1);
    EXPECT_EQ(EvasionsStart, 5);
    EXPECT_EQ(QSearchWithChecksStart, 7);
    EXPECT_EQ(QSearchNoChecksStart, 10);
}

// White in check from the rook on e4, which a knight can take with gain
// and the queen only with loss (d5 defends it).
constexpr const char *CheckFen = "4k3/8/8/3p4/4r2Q/2N5/8/4K3 w - - 0 1";

TEST_F(MoveSelection, EvasionsComeInScoreOrder) {
    Position pos = position_from(CheckFen);
    set_history(pos, "e1f1", 100);
    set_history(pos, "c3e2", 50);
    set_history(pos, "e1f2", 25);
    // This move has no history score, so only its role as the stored move can put it first.
    Move tt = find_legal_move(pos, "e1d2");
    // Depth does not matter in check: even the quiescence search gets
    // every evasion.
    for (Depth d : {6, 0, -4}) {
        MoveSelector mp(pos, false, tt, MoveNone, MoveNone, MoveNone, d);
        // The stored move, the winning capture c3e4, then the others by history (100, 50, 25, and
        // 0 for e1d1), and last the losing capture h4e4.
        std::vector<std::string> expected = {"e1d2", "c3e4", "e1f1", "c3e2",
                                             "e1f2", "e1d1", "h4e4"};
        EXPECT_EQ(drain(mp), expected) << d;
    }
}

TEST_F(MoveSelection, SingleEvasionIsCountedInTheSelector) {
    // Only the rook can block the back-rank check.
    Position pos = position_from("k7/8/8/8/8/8/1R3PPP/r5K1 w - - 0 1");
    // The king has no step: f1 and h1 lie on the rook's rank, and its own pawns fill f2, g2 and
    // h2.
    MoveSelector mp(pos, false, MoveNone, MoveNone, MoveNone, MoveNone, 6);
    EXPECT_EQ(move_to_uci(mp.next_move()), "b2b1");
    EXPECT_EQ(mp.move_count, 1);
    EXPECT_EQ(mp.next_move(), MoveNone);
}

// Nxb5 wins a knight; Nxd5 and Qxd5 lose material to exd5.
constexpr const char *CapturesFen = "4k3/8/4p3/1n1p4/8/2N2Q2/8/4K3 w - - 0 1";

TEST_F(MoveSelection, MainSearchOrder) {
    Position pos = position_from(CapturesFen);
    set_history(pos, "f3g4", 900);
    set_history(pos, "f3h3", 800);
    Move tt = find_legal_move(pos, "e1d1");
    // Black's king can simply take the queen on f7. The move earns its early place from the
    // argument slot it is passed in, not from giving mate.
    Move mate = find_legal_move(pos, "f3f7");
    Move k1 = find_legal_move(pos, "f3h5");
    Move k2 = find_legal_move(pos, "e1f2");
    MoveSelector mp(pos, true, tt, mate, k1, k2, 8);
    std::vector<std::string> got = drain(mp);

    std::vector<std::string> sorted = got;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, sorted_legal(pos)) << "every legal move exactly once";
    // Seven moves are cut from the front and two from the back. A shorter list would send the
    // iterators below out of range or make the two parts overlap.
    ASSERT_GE(got.size(), 9u);
    // Stored move, mate killer, winning capture, first killer, second killer, then the quiet moves
    // with history 900 and 800.
    std::vector<std::string> head(got.begin(), got.begin() + 7);
    std::vector<std::string> expected_head = {"e1d1", "f3f7", "c3b5", "f3h5",
                                              "e1f2", "f3g4", "f3h3"};
    EXPECT_EQ(head, expected_head);
    // The two losing captures come after every quiet move.
    std::vector<std::string> tail(got.end() - 2, got.end());
    // Sorting leaves the order between the two losing captures open.
    std::sort(tail.begin(), tail.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"c3d5", "f3d5"}));
}

// The counter move comes right after the killers, ahead of a quiet move
// with more history, at both node kinds; one that is a killer, a capture
// or not legal here changes nothing.
TEST_F(MoveSelection, CounterMoveFollowsTheKillers) {
    Position pos = position_from(CapturesFen);
    set_history(pos, "f3g4", 900);
    set_history(pos, "f3h3", 800);
    Move k1 = find_legal_move(pos, "f3h5");
    Move k2 = find_legal_move(pos, "e1f2");
    struct Case {
        Move counter;
        std::vector<std::string> quiet_head;
    } cases[] = {
        {find_legal_move(pos, "f3h3"), {"f3h5", "e1f2", "f3h3", "f3g4"}},
        {MoveNone, {"f3h5", "e1f2", "f3g4", "f3h3"}},
        {k1, {"f3h5", "e1f2", "f3g4", "f3h3"}},
        {find_legal_move(pos, "c3b5"), {"f3h5", "e1f2", "f3g4", "f3h3"}},
        {encode_move(H2, H4), {"f3h5", "e1f2", "f3g4", "f3h3"}},
    };
    for (bool pv : {true, false})
        for (const Case &c : cases) {
            MoveSelector mp(pos, pv, MoveNone, MoveNone, k1, k2, 8);
            mp.counter = c.counter;
            std::vector<std::string> got = drain(mp);
            int first = index_of(got, "f3h5");
            ASSERT_GE(first, 0);
            EXPECT_EQ(std::vector<std::string>(got.begin() + first, got.begin() + first + 4),
                      c.quiet_head)
                << pv << " " << move_to_uci(c.counter);
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, sorted_legal(pos));
        }
}

// With gravity the plain history is not read: quiet moves follow the
// gravity scores plus the continuation scores of the tables given.
TEST_F(MoveSelection, GravityAndContinuationScoresOrderQuietMoves) {
    Position pos = position_from(CapturesFen);
    set_history(pos, "f3g4", 900);
    set_history(pos, "f3h3", 800);
    static ContinuationTable after_one, after_two;
    auto cont = [&](ContinuationTable &t, const char *uci, int v) {
        Move m = find_legal_move(pos, uci);
        t.scores[pos.board[move_from(m)]][move_to(m)].store(int16_t(v));
    };
    auto gravity = [&](const char *uci, int v) {
        Move m = find_legal_move(pos, uci);
        GravityHistory[pos.board[move_from(m)]][move_to(m)].store(v);
    };
    gravity("f3h3", 500);
    gravity("f3g4", 100);
    cont(after_one, "f3g4", 300);
    cont(after_two, "e1e2", 700);
    struct Case {
        bool gravity;
        ContinuationTable *one, *two;
        std::vector<std::string> head;
    } cases[] = {
        {false, nullptr, nullptr, {"f3g4", "f3h3"}},
        {true, nullptr, nullptr, {"f3h3", "f3g4"}},
        {true, &after_one, nullptr, {"f3h3", "f3g4"}},  // 500 against 400
        {true, &after_one, &after_two, {"e1e2", "f3h3", "f3g4"}},
        {false, nullptr, &after_two, {"f3g4", "f3h3", "e1e2"}},  // 900, 800, 700
    };
    for (const Case &c : cases) {
        MoveSelector mp(pos, false, MoveNone, MoveNone, MoveNone, MoveNone, 8);
        mp.gravity = c.gravity;
        mp.continuation[0] = c.one;
        mp.continuation[1] = c.two;
        std::vector<std::string> got = drain(mp);
        int first = index_of(got, c.head.front());
        ASSERT_GE(first, 0);
        EXPECT_EQ(
            std::vector<std::string>(got.begin() + first, got.begin() + first + int(c.head.size())),
            c.head)
            << c.gravity << " " << (c.one != nullptr) << " " << (c.two != nullptr);
    }
    clear_game_history();
    for (ContinuationTable *t : {&after_one, &after_two})
        for (auto &row : t->scores)
            for (auto &e : row) e.store(0);
}

// Nxa4 takes the queen; Nxd5 and Bxg5 take loose pawns.
constexpr const char *NearEqualCapturesFen = "4k3/8/8/3p2p1/q7/2N1B3/8/4K3 w - - 0 1";

// With the capture history, its sixteenth reorders captures of equal
// victims but not a pawn's capture over a queen's, and a poor record
// keeps a good capture ahead of the quiet moves; in the main search and
// the quiescence search alike. Without it the table is not read.
TEST_F(MoveSelection, CaptureHistoryReordersNearEqualCaptures) {
    Position pos = position_from(NearEqualCapturesFen);
    auto captures_first = [&](bool on, Depth d) {
        MoveSelector mp(pos, false, MoveNone, MoveNone, MoveNone, MoveNone, d);
        mp.capture_history = on;
        std::vector<std::string> got = drain(mp);
        got.resize(std::min<size_t>(got.size(), 3));
        return got;
    };
    clear_game_history();
    const std::vector<std::string> plain = captures_first(false, 8);
    ASSERT_EQ(plain, (std::vector<std::string>{"c3a4", "c3d5", "e3g5"}));
    const std::vector<std::string> plain_quiescence = captures_first(false, -2);

    struct Case {
        int a4, d5, g5;
        std::vector<std::string> order;
    } cases[] = {
        {0, -GravityLimit, GravityLimit, {"c3a4", "e3g5", "c3d5"}},
        {0, -300, 300, {"c3a4", "e3g5", "c3d5"}},
        {-GravityLimit, GravityLimit, 0, {"c3a4", "c3d5", "e3g5"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a4 << " " << c.d5 << " " << c.g5);
        for (auto [uci, v] : {std::pair{"c3a4", c.a4}, {"c3d5", c.d5}, {"e3g5", c.g5}})
            capture_history_entry(pos, find_legal_move(pos, uci)).store(int16_t(v));
        EXPECT_EQ(captures_first(true, 8), c.order);
        EXPECT_EQ(captures_first(true, -2), c.order);
        EXPECT_EQ(captures_first(false, 8), plain);
        EXPECT_EQ(captures_first(false, -2), plain_quiescence);
    }
    clear_game_history();
}

// Plain ordering sets an en-passant capture aside with the losing ones
// (its destination is empty); with capture history it is the pawn
// capture it is.
TEST_F(MoveSelection, EnPassantIsAGoodCaptureWithCaptureHistory) {
    Position pos = position_from("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    for (bool on : {false, true}) {
        MoveSelector mp(pos, false, MoveNone, MoveNone, MoveNone, MoveNone, 8);
        mp.capture_history = on;
        std::vector<std::string> got = drain(mp);
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(on ? got.front() : got.back(), "e5d6") << on;
    }
}

TEST_F(MoveSelection, IllegalStoredMovesAreNeverReturned) {
    Position pos = position_from(CapturesFen);
    // Moves of pieces that are not there.
    Move bogus_tt = encode_move(A2, A4);
    // encode_move is given squares only, so it can build a move from an empty square; both a2 and
    // g1 are empty here.
    Move bogus_mate = encode_move(G1, F3);
    MoveSelector mp(pos, false, bogus_tt, bogus_mate, MoveNone, MoveNone, 8);
    std::vector<std::string> got = drain(mp);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, sorted_legal(pos));
}

TEST_F(MoveSelection, MateKillerEqualToTheStoredMoveComesOnce) {
    Position pos = position_from(CapturesFen);
    Move m = find_legal_move(pos, "f3f7");
    // The same move fills three slots. The mate killer is cleared at construction, and the killer
    // and the generated copy must be dropped later, or the count below would exceed 1.
    MoveSelector mp(pos, false, m, m, m, MoveNone, 8);
    EXPECT_EQ(mp.mate_killer, MoveNone);
    std::vector<std::string> got = drain(mp);
    EXPECT_EQ(got.front(), "f3f7");
    EXPECT_EQ(std::count(got.begin(), got.end(), "f3f7"), 1);
    EXPECT_EQ(got.size(), sorted_legal(pos).size());
}

TEST_F(MoveSelection, KillersThatAreCapturesOrIllegalAreSkipped) {
    Position pos = position_from(CapturesFen);
    // A capture as killer is handed out with the captures only; a killer
    // from another position never appears.
    Move capture = find_legal_move(pos, "c3b5");
    MoveSelector mp(pos, false, MoveNone, MoveNone, capture, encode_move(H2, H4), 8);
    std::vector<std::string> got = drain(mp);
    EXPECT_EQ(got.front(), "c3b5");
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, sorted_legal(pos));
}

TEST_F(MoveSelection, NonPVNodesSortOnlyTheFirstTwelveQuietMoves) {
    Position pos = position_from(StartFen);
    MoveListEntry quiet[MaxMoves];
    int n = generate_quiet_moves(pos, quiet);
    ASSERT_EQ(n, 20);
    // The first twelve generated moves score highest, in falling order;
    // the last eight score low and rising, so only full sorting reverses
    // them.
    for (int i = 0; i < n; i++)
        History.scores[pos.board[move_from(quiet[i].move)]][move_to(quiet[i].move)].store(
            i < 12 ? 1000 - i : i);
    auto scores_of = [&](MoveSelector &mp) {
        std::vector<int> s;
        for (Move m; (m = mp.next_move()) != MoveNone;)
            s.push_back(history_score(pos.board[move_from(m)], move_to(m)));
        return s;
    };
    std::vector<int> sorted_tail = {19, 18, 17, 16, 15, 14, 13, 12};
    std::vector<int> list_tail = {12, 13, 14, 15, 16, 17, 18, 19};

    MoveSelector pv(pos, true, MoveNone, MoveNone, MoveNone, MoveNone, 8);
    std::vector<int> s = scores_of(pv);
    ASSERT_EQ(s.size(), 20u);
    EXPECT_EQ(std::vector<int>(s.begin() + 12, s.end()), sorted_tail);

    MoveSelector nonpv(pos, false, MoveNone, MoveNone, MoveNone, MoveNone, 8);
    s = scores_of(nonpv);
    ASSERT_EQ(s.size(), 20u);
    for (int i = 0; i < 12; i++) EXPECT_EQ(s[i], 1000 - i) << i;
    EXPECT_EQ(std::vector<int>(s.begin() + 12, s.end()), list_tail);
}

// White to move: captures Qxa8 (rook) and Nxe5 (pawn), then quiet checks.
constexpr const char *QuiescenceFen = "r3k3/8/8/4p3/8/2P2N2/8/Q3K3 w - - 0 1";

TEST_F(MoveSelection, QuiescenceCapturesThenChecksAtDepthZero) {
    Position pos = position_from(QuiescenceFen);
    MoveSelector mp(pos, false, MoveNone, MoveNone, MoveNone, MoveNone, 0);
    std::vector<std::string> got = drain(mp);
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[0], "a1a8");
    EXPECT_EQ(got[1], "f3e5");
    // Everything after the captures gives check and is quiet.
    MoveListEntry checks[MaxMoves];
    // The expected checks are taken in generator order, so this also requires the selector to pass
    // them on unsorted.
    int n = generate_quiet_checks(pos, checks);
    std::vector<std::string> expected_checks;
    for (int i = 0; i < n; i++) expected_checks.push_back(move_to_uci(checks[i].move));
    EXPECT_EQ(std::vector<std::string>(got.begin() + 2, got.end()), expected_checks);
    // With no checks at all, the comparison above would match two empty lists and prove nothing.
    EXPECT_GT(n, 0);
}

TEST_F(MoveSelection, NoQuietChecksBelowDepthZero) {
    Position pos = position_from(QuiescenceFen);
    MoveSelector mp(pos, false, MoveNone, MoveNone, MoveNone, MoveNone, -2);
    EXPECT_EQ(drain(mp), (std::vector<std::string>{"a1a8", "f3e5"}));
}

TEST_F(MoveSelection, LockedVariantFinishesOnce) {
    Position pos = position_from(QuiescenceFen);
    MoveSelector mp(pos, false, MoveNone, MoveNone, MoveNone, MoveNone, -2);
    Lock lock;
    EXPECT_NE(mp.next_move_locked(lock), MoveNone);
    EXPECT_NE(mp.next_move_locked(lock), MoveNone);
    // Both captures are out by now, yet the flag is still false: it is set by the call that finds
    // nothing left, not by the one that returns the last move.
    EXPECT_FALSE(mp.finished);
    EXPECT_EQ(mp.next_move_locked(lock), MoveNone);
    EXPECT_TRUE(mp.finished);
    EXPECT_EQ(mp.next_move_locked(lock), MoveNone);
}

TEST_F(MoveSelection, PinnedPiecesAndEnPassantDiscoveriesAreFiltered) {
    // The e4 pawn may not take en passant (the rook on h4 would see the
    // king on a4); the knight on b3 is pinned by the bishop.
    Position pos = position_from("8/8/8/8/k2Pp2R/1n6/8/3BK3 b - d3 0 1");
    // These depths lead through the main search, quiescence with checks and quiescence without.
    // Both forbidden moves are captures, so each of the three has to filter them.
    for (Depth d : {8, 0, -2}) {
        MoveSelector mp(pos, false, MoveNone, MoveNone, MoveNone, MoveNone, d);
        std::vector<std::string> got = drain(mp);
        EXPECT_EQ(index_of(got, "e4d3"), -1) << d;
        EXPECT_EQ(index_of(got, "b3d4"), -1) << d;
    }
    // A full run as well, to show that the filter drops nothing legal along with them.
    MoveSelector mp(pos, false, MoveNone, MoveNone, MoveNone, MoveNone, 8);
    std::vector<std::string> got = drain(mp);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, sorted_legal(pos));
}

}  // namespace
