// Searches whose answers can be checked by hand: mates, draws, positions
// without moves, odd limits, and the same answer on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "core/notation.h"
#include "core/queries.h"
#include "movegen/movegen.h"
#include "search/search.h"
#include "search_test_support.h"

namespace {

// Brute force: can the side to move force mate within n of its moves?
bool mates_within(Position &pos, int n) {
    if (n == 0) return false;
    MoveListEntry moves[MaxMoves];
    int count = collect_legal_moves(pos, moves);
    for (int i = 0; i < count; i++) {
        UndoState u;
        make_move(pos, moves[i].move, u);
        MoveListEntry replies[MaxMoves];
        int reply_count = collect_legal_moves(pos, replies);
        bool forced = reply_count == 0 ? in_check(pos) : n > 1;
        for (int j = 0; j < reply_count && forced; j++) {
            UndoState v;
            make_move(pos, replies[j].move, v);
            forced = mates_within(pos, n - 1);
            unmake_move(pos, replies[j].move, v);
        }
        unmake_move(pos, moves[i].move, u);
        if (forced) return true;
    }
    return false;
}

// After m, does every reply still allow mate within n - 1 moves?
bool move_mates_within(Position pos, Move m, int n) {
    UndoState u;
    make_move(pos, m, u);
    MoveListEntry replies[MaxMoves];
    int count = collect_legal_moves(pos, replies);
    if (count == 0) return in_check(pos);
    for (int j = 0; j < count; j++) {
        Position after = pos;
        UndoState v;
        make_move(after, replies[j].move, v);
        if (!mates_within(after, n - 1)) return false;
    }
    return true;
}

class SearchResults : public testing::Test {
protected:
    void SetUp() override {
        init_test_tables();
        reset_search_memory();
    }
    static SearchLimits depth(int d) {
        SearchLimits l;
        l.depth = d;
        return l;
    }
};

TEST_F(SearchResults, FindsShortMates) {
    for (const MateCase &c : ShortMates) {
        Position pos = position_from(c.fen);
        Position check = pos;
        ASSERT_FALSE(mates_within(check, c.moves - 1)) << c.fen;
        std::vector<std::string> lines = think_lines(pos, depth(2 * c.moves + 2));
        EXPECT_EQ(last_score(lines), "mate " + std::to_string(c.moves)) << c.fen;
        Move best = find_legal_move(pos, best_move_text(lines));
        EXPECT_TRUE(move_mates_within(pos, best, c.moves)) << c.fen << " " << best_move_text(lines);
    }
}

TEST_F(SearchResults, TheMatedSideSeesItsMate) {
    // Black's only move is Kg8, and Ra8 mates.
    Position pos = position_from("7k/1R6/8/8/8/8/R7/7K b - - 0 1");
    std::vector<std::string> lines = think_lines(pos, depth(5));
    EXPECT_EQ(last_score(lines).substr(0, 6), "mate -");
}

TEST_F(SearchResults, NoLegalMoveAtTheRoot) {
    for (const char *fen : {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1",     // checkmate
                            "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"}) {  // stalemate
        std::vector<std::string> lines = think_lines(position_from(fen), depth(4));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "bestmove (none)") << fen;
        EXPECT_EQ(last_score(lines), "") << "no line is ever printed";
    }
    // With the clock running, the mate-score rule ends it after iteration 6.
    SearchLimits clock;
    clock.time[White] = clock.time[Black] = 600000;
    std::vector<std::string> lines =
        think_lines(position_from("7k/6Q1/6K1/8/8/8/8/8 b - - 0 1"), clock);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "info depth 6"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "info depth 7"), 0);
    EXPECT_EQ(lines.back(), "bestmove (none)");
}

TEST_F(SearchResults, FiftyMoveDrawInsideTheTree) {
    // A queen up, but every quiet move reaches the hundredth half-move and
    // no capture or mate is at hand.
    // (FEN carries no clock, so it is set by hand.)
    Position pos = position_from("4k3/7r/8/8/3Q4/2K5/8/8 w - -");
    EXPECT_NE(last_score(think_lines(pos, depth(6))), "cp 0");
    pos.halfmove_clock = 99;
    EXPECT_EQ(last_score(think_lines(pos, depth(6))), "cp 0");
}

TEST_F(SearchResults, RepetitionDrawInsideTheTree) {
    // A queen down, White can repeat the position reached after Kh1.
    Position pos = position_from("6k1/5ppp/q7/8/8/8/5PPP/6K1 w - - 0 1");
    for (const char *uci : {"g1h1", "g8h8", "h1g1", "h8g8"}) {
        UndoState u;
        make_move(pos, find_legal_move(pos, uci), u);
    }
    std::vector<std::string> lines = think_lines(pos, depth(6));
    EXPECT_EQ(last_score(lines), "cp 0");
    EXPECT_EQ(best_move_text(lines), "g1h1");
}

TEST_F(SearchResults, OddLimitsStillAnswerWithALegalMove) {
    Position pos = position_from("r4rk1/1b2qppp/p1n1p3/1p6/1b1PN3/3BRN2/PP3PPP/R2Q2K1 b - - 7 16");
    struct Case {
        SearchLimits limits;
        const char *what;
    } cases[5];
    cases[0].limits.nodes = 1, cases[0].what = "nodes 1";
    cases[1].limits.depth = 1, cases[1].what = "depth 1";
    cases[2].limits.depth = -3, cases[2].what = "depth -3";
    cases[3].limits.infinite = true, cases[3].limits.move_time = 1, cases[3].what = "movetime 1";
    cases[4].limits.time[Black] = -500, cases[4].what = "negative clock";
    for (const Case &c : cases) {
        std::vector<std::string> lines = think_lines(pos, c.limits);
        SCOPED_TRACE(c.what);
        find_legal_move(pos, best_move_text(lines));
    }
}

TEST_F(SearchResults, NodeLimitWaitsForASearchedMoveButNotForever) {
    // A normal position finishes iteration 2 whatever the limit.
    Position normal =
        position_from("r4rk1/1b2qppp/p1n1p3/1p6/1b1PN3/3BRN2/PP3PPP/R2Q2K1 b - - 7 16");
    SearchLimits one;
    one.nodes = 1;
    std::vector<std::string> lines = think_lines(normal, one);
    EXPECT_NE(last_score(lines), "");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "info depth 3"), 1);
    // One whose root moves alone take millions of nodes stops while
    // they are scored, with one of them.
    Position crowded =
        position_from("1n2k1n1/3n1qb1/rnqr4/nN1bq2N/N1n3qQ/NQQ1N3/1R4Q1/B3KB1R b - - 0 1");
    SearchLimits some;
    some.nodes = 2000;
    lines = think_lines(crowded, some);
    EXPECT_LT(total_nodes(), 100000u);
    EXPECT_EQ(last_score(lines), "");
    find_legal_move(crowded, best_move_text(lines));
}

TEST_F(SearchResults, StopBeforeTheFirstRootMoveIsDoneStillAnswers) {
    Position pos = position_from("r4rk1/1b2qppp/p1n1p3/1p6/1b1PN3/3BRN2/PP3PPP/R2Q2K1 b - - 7 16");
    // The node limit makes the very first node poll, which reads the stop.
    feed_search_input("stop");
    SearchLimits l;
    l.nodes = 1;
    std::vector<std::string> lines = think_lines(pos, l);
    EXPECT_EQ(last_score(lines), "");
    EXPECT_NE(best_move_text(lines), "(none)");
    find_legal_move(pos, best_move_text(lines));
}

// What comes in while the search runs or waits decides whether it answers
// and whether the program is to end.
TEST_F(SearchResults, InputDuringTheSearchAndTheWait) {
    // So few nodes that the search never polls before it waits.
    Position small = position_from("4k3/8/8/8/8/8/8/4K2Q w - - 0 1");
    Position large =
        position_from("r4rk1/1b2qppp/p1n1p3/1p6/1b1PN3/3BRN2/PP3PPP/R2Q2K1 b - - 7 16");
    struct Case {
        const char *what;
        bool ponder, infinite;
        int nodes;
        const char *input;
        SearchResult result;
        bool answers;
    } cases[] = {
        {"quit in the ponder wait", true, false, 0, "quit", SearchResult::QuitRequested, false},
        {"quit in the infinite wait", false, true, 0, "quit", SearchResult::QuitRequested, false},
        {"stop in the infinite wait", false, true, 0, "stop", SearchResult::Done, true},
        {"ponderhit in the ponder wait", true, false, 0, "ponderhit", SearchResult::Done, true},
        // A node limit of 1 polls at the first node.
        {"quit during the search", false, false, 1, "quit", SearchResult::QuitRequested, true},
        {"stop during the search", false, false, 1, "stop", SearchResult::Done, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SearchLimits l;
        l.ponder = c.ponder;
        l.infinite = c.infinite;
        l.nodes = c.nodes;
        if (c.nodes == 0) l.depth = 1;
        feed_search_input(c.input);
        SearchResult result = SearchResult::Done;
        std::vector<std::string> lines = think_lines(c.nodes ? large : small, l, &result);
        drain_search_input();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(best_move_text(lines) != "", c.answers);
    }
}

TEST(ScoreText, CentipawnsAndMates) {
    struct Case {
        Value v;
        const char *text;
    } cases[] = {
        {29999, "mate 1"},     {-29998, "mate -1"}, {29800, "mate 100"}, {29799, "cp 14607"},
        {-29800, "mate -100"}, {0, "cp 0"},         {204, "cp 100"},     {-203, "cp -99"},
        {29997, "mate 2"},     {-30000, "mate 0"},  {102, "cp 50"},
    };
    for (const Case &c : cases) EXPECT_EQ(score_to_uci(c.v), c.text) << c.v;
}

// Drops the words that depend on the clock: the numbers after "time"
// and "nps".
std::vector<std::string> without_clock_figures(const std::vector<std::string> &lines) {
    std::vector<std::string> out;
    for (const std::string &line : lines) {
        std::istringstream words(line);
        std::string kept, w;
        while (words >> w) {
            if (w == "time" || w == "nps") {
                words >> w;
                continue;
            }
            kept += w + " ";
        }
        out.push_back(kept);
    }
    return out;
}

TEST_F(SearchResults, SameSearchSameAnswer) {
    Position pos =
        position_from("r1bq1r1k/1pp1n1pp/1p1p4/4p2Q/4Pp2/1BNP4/PPP2PPP/3R1RK1 w - - 2 14");
    std::vector<std::string> first = without_clock_figures(think_lines(pos, depth(7)));
    uint64_t nodes = total_nodes();
    reset_search_memory();
    std::vector<std::string> second = without_clock_figures(think_lines(pos, depth(7)));
    EXPECT_EQ(total_nodes(), nodes);
    EXPECT_EQ(first, second);
    EXPECT_GT(nodes, 1000u);
}

}  // namespace
