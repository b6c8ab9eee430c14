#include "search/root_moves.h"

#include "movegen/movegen.h"
#include "search/qsearch.h"
#include "search/tt.h"

namespace {

// A move the root search thinks is far better than every other one.
constexpr Value EasyMoveMargin = 512;

// The quiescence searches that give the root moves their first scores.
PlyState RootScoreStack[PlyStackSize];

bool contains(const Move *list, Move m) {
    for (int i = 0; list[i] != MoveNone; i++)
        if (list[i] == m) return true;
    return false;
}

}  // namespace

void init_root_moves(Position &pos, RootMoveTable &rm, const Move *search_moves) {
    MoveListEntry legal[MaxMoves];
    int n = collect_legal_moves(pos, legal);
    // A search-move list naming no legal move restricts nothing.
    bool restrict = false;
    if (search_moves)
        for (int i = 0; i < n && !restrict; i++) restrict = contains(search_moves, legal[i].move);

    rm.count = 0;
    for (int i = 0; i < n && rm.count < MaxRootMoves; i++) {
        Move m = legal[i].move;
        if (restrict && !contains(search_moves, m)) continue;
        RootMove &r = rm.moves[rm.count++];
        r.move = m;
        UndoState u;
        make_move(pos, m, u);
        r.score = -qsearch(pos, RootScoreStack, -ValueInfinite, ValueInfinite, 0, 1, 0);
        unmake_move(pos, m, u);
        // Stopped before its score was known: behind every scored move.
        if (Signals.AbortSearch.load(std::memory_order_relaxed)) r.score = -ValueInfinite;
        r.nodes = r.cumulative_nodes = 0;
        r.pv[0] = m;
        r.pv[1] = MoveNone;
    }
    sort_root_moves(rm);
}

void sort_root_moves(RootMoveTable &rm) {
    // A move passes every predecessor with a lower score, or with the same
    // score and no more nodes.
    for (int i = 1; i < rm.count; i++) {
        RootMove tmp = rm.moves[i];
        int j = i;
        for (; j > 0; j--) {
            const RootMove &prev = rm.moves[j - 1];
            if (!(prev.score < tmp.score || (prev.score == tmp.score && prev.nodes <= tmp.nodes)))
                break;
            rm.moves[j] = prev;
        }
        rm.moves[j] = tmp;
    }
}

void sort_multipv_moves(RootMoveTable &rm, int n) {
    for (int i = 1; i <= n && i < rm.count; i++) {
        RootMove tmp = rm.moves[i];
        int j = i;
        for (; j > 0 && rm.moves[j - 1].score < tmp.score; j--) rm.moves[j] = rm.moves[j - 1];
        rm.moves[j] = tmp;
    }
}

Move find_easy_move(const RootMoveTable &rm) {
    if (rm.count == 0) return MoveNone;
    if (rm.count == 1) return rm.moves[0].move;
    for (int i = 1; i < rm.count; i++)
        if (rm.moves[i].score >= rm.moves[0].score - EasyMoveMargin) return MoveNone;
    return rm.moves[0].move;
}

void insert_pv_in_tt(const Position &pos, const Move *line) {
    Position p = pos;
    for (int i = 0; i < MaxPly && line[i] != MoveNone && line[i] != MoveNull; i++) {
        tt_store(p.key, line[i], ValueNone, 0, ValueTypeNone);
        UndoState u;
        make_move(p, line[i], u);
    }
}
