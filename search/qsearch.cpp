#include "search/qsearch.h"

#include <algorithm>

#include "core/queries.h"
#include "eval/evaluate.h"
#include "movegen/move_selector.h"
#include "search/correction.h"
#include "search/extensions.h"
#include "search/node_entry.h"
#include "search/thread.h"
#include "search/tt.h"

namespace {

// One quiescence search of a normal position takes a few thousand nodes at
// most. Positions crowded with queens and minor pieces can take millions,
// as every order of the captures is tried; past this many nodes the rest
// of the tree is scored by the static evaluation.
constexpr uint64_t QuiescenceNodeBudget = 1 << 14;

Value victim_value(const Position &pos, Square s) {
    if (is_empty(pos, s)) return 0;
    Piece p = pos.board[s];
    return std::max(MidgameValue[p], EndgameValue[p]);
}

Value midgame_value_on(const Position &pos, Square s) {
    return is_empty(pos, s) ? 0 : MidgameValue[pos.board[s]];
}

// A capture (or quiet check) that gives away material for a cheaper
// victim is not worth resolving; promotions always are.
bool loses_exchange(const Position &pos, Move m) {
    if (move_promotion(m) != NoPieceType) return false;
    return MidgameValue[pos.board[move_from(m)]] > midgame_value_on(pos, move_to(m)) &&
           exchange_value(pos, m) < 0;
}

}  // namespace

Value qsearch(Position &pos, PlyState *ss, Value alpha, Value beta, Depth depth, int ply,
              int thread) {
    // Stopped: the value does not matter.
    if (node_must_stop(thread)) return 0;

    // Node entry and draws. The first quiescence ply (depth 0) starts the
    // budget.
    SearchThread &th = Pool.Threads[thread];
    if (depth == 0) th.quiescence_start_nodes = th.nodes.load(std::memory_order_relaxed);
    init_node(ss, ply, thread);
    if (is_drawn(pos)) return ValueDraw;

    // A stored bound of the main search or of a quiescence search as
    // deep may end a zero-window node at once.
    bool stored = false;
    if (Params.QuiescenceHash) {
        TTEntryData tte;
        stored = tt_retrieve(pos.key, tte);
        if (stored && beta - alpha == 1 && tte.depth >= depth) {
            Value v = value_from_tt(tte.value, ply);
            if (((tte.type & ValueTypeLower) && v >= beta) ||
                ((tte.type & ValueTypeUpper) && v <= alpha))
                return v;
        }
    }
    const Value old_alpha = alpha;

    // Static evaluation (corrected with "Correction History"); the line
    // ends at the ply limit or when the budget is spent.
    Value futility_margin;
    Value static_value = corrected_eval(pos, cached_evaluate(pos, futility_margin, thread));
    if (ply >= MaxPly - 1 ||
        th.nodes.load(std::memory_order_relaxed) - th.quiescence_start_nodes > QuiescenceNodeBudget)
        return static_value;

    // Stand pat, unless in check.
    bool check = in_check(pos);
    Value best_value;
    if (check) {
        best_value = -ValueInfinite;
    } else {
        if (static_value >= beta) return static_value;
        if (static_value > alpha) alpha = static_value;
        best_value = static_value;
    }

    // Captures, and at depth 0 quiet checks ("Quiescence Checks": a
    // selector below depth 0 leaves them out); futility and losing
    // exchanges skip some when not in check.
    MoveSelector mp(pos, false, MoveNone, MoveNone, MoveNone, MoveNone,
                    depth == 0 && !Params.QuiescenceChecks ? -OnePly : depth);
    mp.capture_history = Params.CaptureHistory;
    Bitboard candidates = mp.check_candidates;
    bool enough_material = pos.non_pawn_material[pos.side_to_move] > MidgameValue[WhiteRook];
    int move_count = 0;
    Move move;
    while (alpha < beta && (move = mp.next_move()) != MoveNone) {
        move_count++;
        ss[ply].current_move = move;
        // The child probes the table and then its evaluation first thing:
        // both are fetched while this node decides whether to search the
        // move at all.
        const Key next = key_after(pos, move);
        if (Params.QuiescenceHash) tt_prefetch(next);
        prefetch_cached_evaluation(next, thread);

        if (!check) {
            // Whether the move checks or pushes a passed pawn is asked only
            // of a move the value alone would prune: most are searched.
            if (Params.UseQSearchFutility && move_promotion(move) == NoPieceType &&
                beta - alpha == 1 && enough_material) {
                Value futility_value = victim_value(pos, move_to(move)) + Params.FutilityMargin0 +
                                       futility_margin + static_value;
                if (futility_value < alpha && !passed_pawn_move(pos, move) &&
                    !gives_check(pos, move, candidates)) {
                    if (futility_value > best_value) best_value = futility_value;
                    continue;
                }
            }
            if (loses_exchange(pos, move)) continue;
        }

        UndoState u;
        make_move(pos, move, u, candidates);
        Value value = -qsearch(pos, ss, -beta, -alpha, depth - OnePly, ply + 1, thread);
        unmake_move(pos, move, u);

        if (value > best_value) {
            best_value = value;
            if (value > alpha) {
                alpha = value;
                update_pv(ss, ply);
            }
        }
    }

    // Checkmate.
    if (check && move_count == 0) return mated_in(ply);
    // Only where the table has nothing: a main-search entry of this
    // position is worth more than this.
    if (Params.QuiescenceHash && !stored && !node_must_stop(thread))
        tt_store(pos.key, MoveNone, value_to_tt(best_value, ply), depth,
                 best_value >= beta       ? ValueTypeLower
                 : best_value > old_alpha ? ValueTypeExact
                                          : ValueTypeUpper);
    return best_value;
}
