/*
 * Checks how root moves are ordered and when one counts as easy, using small hand-filled tables.
 * The tests set count and the entries themselves and compare move numbers, so made-up integers
 * serve as moves.
 */
#include "search/root_moves.h"

#include <gtest/gtest.h>

namespace {

RootMove root_move(Move m, Value score, uint64_t nodes) {
    RootMove r{};
    r.move = m;
    r.score = score;
    r.nodes = nodes;
    r.pv[0] = m;
    r.pv[1] = MoveNone;
    return r;
}

TEST(RootMoves, SortByScoreThenNodes) {
    static RootMoveTable rm;
    rm.count = 5;
    rm.moves[0] = root_move(1, 10, 100);
    rm.moves[1] = root_move(2, 50, 5);
    rm.moves[2] = root_move(3, 10, 300);
    rm.moves[3] = root_move(4, 10, 300);
    rm.moves[4] = root_move(5, -20, 1000);
    // Score decides first, so move 5 stays last despite its 1000 nodes; among the three moves
    // scoring 10, 300 nodes beat 100.
    sort_root_moves(rm);
    // Equal score and equal nodes: the later move goes in front.
    Move expected[5] = {2, 4, 3, 1, 5};
    for (int i = 0; i < 5; i++) EXPECT_EQ(rm.moves[i].move, expected[i]) << i;
    EXPECT_EQ(rm.moves[0].pv[0], 2) << "the line travels with its move";
}

TEST(RootMoves, MultiPVSortIsStableAndPartial) {
    static RootMoveTable rm;
    rm.count = 4;
    rm.moves[0] = root_move(1, 10, 0);
    rm.moves[1] = root_move(2, 30, 0);
    rm.moves[2] = root_move(3, 30, 0);
    rm.moves[3] = root_move(4, 90, 0);
    // The 2 is the last index sorted, not a count: entries 0 to 2 are ordered and move 4 stays
    // last despite its 90.
    sort_multipv_moves(rm, 2);
    Move expected[4] = {2, 3, 1, 4};
    for (int i = 0; i < 4; i++) EXPECT_EQ(rm.moves[i].move, expected[i]) << i;
}

TEST(RootMoves, EasyMove) {
    static RootMoveTable rm;
    rm.count = 0;
    EXPECT_EQ(find_easy_move(rm), MoveNone);
    rm.count = 1;
    rm.moves[0] = root_move(7, -500, 0);
    EXPECT_EQ(find_easy_move(rm), 7);
    rm.count = 3;
    // -1013 is 513 below -500, just enough of a gap.
    rm.moves[1] = root_move(8, -1013, 0);
    rm.moves[2] = root_move(9, -2000, 0);
    EXPECT_EQ(find_easy_move(rm), 7);
    rm.moves[1].score = -1012;  // only 512 below
    EXPECT_EQ(find_easy_move(rm), MoveNone);
}

}  // namespace
