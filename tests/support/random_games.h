// Reproducible random legal games for tests.
//
// Games start from a fixed list of positions (the standard start, a few
// hand-built Chess960 starts written with Chess960 castling letters and
// middle-game and endgame positions rich in castling, en passant and
// promotions) and pick moves with their own seeded std::mt19937, so the
// engine's generator and therefore its keys are untouched. Every position
// reached, the start included, is handed to a visitor.
//
// The caller initialises the engine's tables first (init_core_tables or
// init_start_up_tables).
#pragma once

#include <random>
#include <string>
#include <vector>

#include "core/position.h"
#include "core/queries.h"
#include "movegen/movegen.h"

namespace random_games {

inline const std::vector<std::string> &start_fens() {
    static const std::vector<std::string> fens = {
        StartFen,
        // Chess960 starts: king f1 between rooks e1/g1 (king-side rook next
        // to the king), king b1 with rooks a1/c1, king g1 with rooks e1/h1.
        "bqnbrkrn/pppppppp/8/8/8/8/PPPPPPPP/BQNBRKRN w GEge -",
        "rkrnbbqn/pppppppp/8/8/8/8/PPPPPPPP/RKRNBBQN w CAca -",
        "qnbbrnkr/pppppppp/8/8/8/8/PPPPPPPP/QNBBRNKR w HEhe -",
        // Chess960 middle game: both sides can castle soon, king on d1/d8.
        "1r1k2r1/ppp1qppp/2np1n2/4p3/4P3/2NP1N2/PPP1QPPP/1R1K2R1 w GBgb -",
        // Both sides ready to castle either way.
        "r3k2r/pppq1ppp/2npbn2/4p3/4P3/2NPBN2/PPPQ1PPP/R3K2R w KQkq -",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        // En passant available at once.
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 1",
        // Pawn endings and promotions close by.
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
        "8/1P4k1/8/3p4/2P5/8/5Kp1/8 w - -",
        "r3k3/1P6/8/8/8/8/6p1/4K2R b Kq -",
    };
    return fens;
}

// A move that only a few positions allow: castling, en passant, promotion.
inline bool is_rare_move(Move m) {
    return is_castle(m) || is_en_passant(m) || move_promotion(m) != 0;
}

// Picks a legal move uniformly, except that when rare moves exist one of
// them is taken half of the time so that every game exercises them.
// Returns MoveNone when the side to move has no legal move.
inline Move pick_random_move(const Position &pos, std::mt19937 &rng) {
    MoveListEntry list[MaxMoves];
    int n = collect_legal_moves(pos, list);
    if (n == 0) return MoveNone;
    Move rare[MaxMoves];
    int rare_count = 0;
    for (int i = 0; i < n; ++i)
        if (is_rare_move(list[i].move)) rare[rare_count++] = list[i].move;
    if (rare_count > 0 && rng() % 2 == 0) return rare[rng() % unsigned(rare_count)];
    return list[rng() % unsigned(n)].move;
}

// Plays one game of at most max_plies plies from fen (which must be
// accepted by set_from_fen), calling visit(const Position &) on the start
// position and after every move. Stops early at mate, stalemate or a
// draw. Returns the number of positions visited.
template <class Visitor>
int play_random_game(const std::string &fen, std::mt19937 &rng, int max_plies, Visitor &&visit) {
    // key_history has a fixed size; leave room for a search on top.
    if (max_plies > KeyHistorySize - 20) max_plies = KeyHistorySize - 20;
    Position pos;
    if (!set_from_fen(pos, fen)) return 0;
    visit(static_cast<const Position &>(pos));
    int visited = 1;
    for (int ply = 0; ply < max_plies; ++ply) {
        if (is_drawn(pos)) break;
        Move m = pick_random_move(pos, rng);
        if (m == MoveNone) break;
        UndoState undo;
        make_move(pos, m, undo);
        visit(static_cast<const Position &>(pos));
        ++visited;
    }
    return visited;
}

// Plays games_per_start games from every start position with one
// generator seeded by seed; the same seed always yields the same games.
template <class Visitor>
int play_random_games(int games_per_start, int max_plies, uint32_t seed, Visitor &&visit) {
    std::mt19937 rng(seed);
    int visited = 0;
    for (const std::string &fen : start_fens())
        for (int g = 0; g < games_per_start; ++g)
            visited += play_random_game(fen, rng, max_plies, visit);
    return visited;
}

}  // namespace random_games
