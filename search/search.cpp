#include "search/search.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/notation.h"
#include "core/queries.h"
#include "movegen/history.h"
#include "platform/clock.h"
#include "search/aspiration.h"
#include "search/root_moves.h"
#include "search/split_point.h"
#include "search/strength.h"
#include "search/time_control.h"
#include "search/tree.h"
#include "search/tt.h"

namespace {

constexpr std::memory_order Relaxed = std::memory_order_relaxed;
constexpr int MaxIteration = 100;
// Aspiration windows start at this iteration.
constexpr int AspirationIteration = 5;

// Between searches (and for tests that call the tree search directly)
// nothing comes in and nothing goes out.
SilentHost NoHost;

RootMoveTable RootMoves;
PlyState MainStack[PlyStackSize];

// The weakened play of "UCI_LimitStrength": its caps for this search
// (the node cap is Control's, for the poll), and the random state of its
// choices.
StrengthPlan Strength{};
uint64_t StrengthSeed = 0;
// The lines the user asked for: a limited strength searches more.
int ShownLines = 1;

std::string line_text(const Move *line) {
    std::string text;
    for (int i = 0; i < MaxPly && line[i] != MoveNone; i++) text += move_to_uci(line[i]) + " ";
    return text;
}

std::string search_figures() {
    return " time " + std::to_string(elapsed_time()) + " nodes " + std::to_string(total_nodes()) +
           " nps " + std::to_string(nodes_per_second());
}

void print_multipv_lines(const RootMoveTable &rm, int searched) {
    int it = Signals.Iteration.load(Relaxed);
    int lines = std::min(rm.count, ShownLines);
    for (int j = 0; j < lines; j++) {
        const RootMove &r = rm.moves[j];
        Host->print_line("info multipv " + std::to_string(j + 1) + " score " +
                         score_to_uci(r.score) + " depth " +
                         std::to_string(j <= searched ? it : it - 1) + search_figures() + " pv " +
                         line_text(r.pv));
    }
}

void copy_line(Move *to, const Move *from) {
    int k = 0;
    for (; k < PlyStackSize - 1 && from[k] != MoveNone; k++) to[k] = from[k];
    to[k] = MoveNone;
}

// What a root move's search found, once it is done: its score and line
// when it raised alpha (or is one of the MultiPV lines), the output.
void record_root_move(const Position &pos, PlyState *ss, RootMoveTable &rm, int i, Value value,
                      Value &alpha) {
    RootMove &r = rm.moves[i];
    int it = Signals.Iteration.load(Relaxed);
    if (value > alpha || i < Params.MultiPV) {
        r.score = value;
        copy_line(r.pv, ss[0].pv);
        if (Params.MultiPV == 1) {
            if (i > 0) Control.BestMoveChangesByIteration[it]++;
            Host->print_line("info depth " + std::to_string(it) + " score " + score_to_uci(value) +
                             search_figures() + " pv " + line_text(ss[0].pv));
            Host->log_best_line(pos, it, elapsed_time(), total_nodes(), value, ss[0].pv);
            alpha = value;
            if (value > Control.ValueByIteration[it - 1] - 20) Signals.ScoreDropped = false;
        } else {
            sort_multipv_moves(rm, i);
            print_multipv_lines(rm, i);
            alpha = rm.moves[std::min(i, Params.MultiPV - 1)].score;
            // The answer is the best of the lines, not the last one
            // searched.
            copy_line(ss[0].pv, rm.moves[0].pv);
        }
    } else {
        r.score = -ValueInfinite;
    }
}

void announce_root_move(Move move, int i) {
    if (elapsed_time() >= 1000)
        Host->print_line("info currmove " + move_to_uci(move) + " currmovenumber " +
                         std::to_string(i + 1));
}

// The root's two ways of searching its moves, as the root move step sees
// them. In turn: thread 0 alone at the root (helpers only at split points
// below), one move after another, its alpha its own.
struct InTurnRoot {
    const Position &pos;
    PlyState *ss;
    Value &alpha_;

    void begin_move(int i) {
        Signals.RootMoveNumber = i + 1;
        Signals.FailHighAtRoot = false;
    }
    Value alpha() const { return alpha_; }
    void fail_high_begins() { Signals.FailHighAtRoot = true; }
    void fail_high_ends() {}
    void record(RootMoveTable &rm, int i, Value value, PlyState *) {
        if (value > alpha_ || i < Params.MultiPV) update_pv(ss, 0);
        record_root_move(pos, ss, rm, i, value, alpha_);
    }
};

// Shared: the later moves, one to a thread at the root's split point
// (MultiPV 1). The root's alpha, the line and the fail-highs in progress
// are the split point's, under its lock; several moves are in progress
// at once, so the move number only grows.
struct SharedRoot {
    SplitPoint *sp;

    void begin_move(int i) {
        Signals.RootMoveNumber = std::max(Signals.RootMoveNumber.load(Relaxed), i + 1);
    }
    Value alpha() const { return sp->alpha.load(Relaxed); }
    void fail_high_begins() {
        std::lock_guard<Lock> guard(sp->lock);
        sp->root->fail_highs++;
        Signals.FailHighAtRoot = true;
    }
    void fail_high_ends() {
        std::lock_guard<Lock> guard(sp->lock);
        Signals.FailHighAtRoot = --sp->root->fail_highs > 0;
    }
    void record(RootMoveTable &rm, int i, Value value, PlyState *ss) {
        std::lock_guard<Lock> guard(sp->lock);
        Value root_alpha = sp->alpha.load(Relaxed);
        if (value > root_alpha) sp_update_pv(sp->parent_ply_states, ss, 0);
        record_root_move(*sp->position, sp->parent_ply_states, rm, i, value, root_alpha);
        sp->alpha.store(root_alpha, Relaxed);
    }
};

// The first root move (made): with the open window, or from iteration
// AspirationIteration on in a window around the last score, widened on
// the side it fails until the score falls inside.
Value search_first_root_move(Position &pos, PlyState *ss, Depth new_depth, int it, int thread) {
    Value last = Control.ValueByIteration[it - 1];
    Value delta = Params.AspirationWindow;
    if (delta == 0 || Params.MultiPV != 1 || it < AspirationIteration ||
        std::abs(last) >= MateScoreBound)
        return -search_pv(pos, ss, -ValueInfinite, ValueInfinite, new_depth, 1, thread);
    return aspiration_search(
        last, delta,
        [&](Value alpha, Value beta) {
            return -search_pv(pos, ss, -beta, -alpha, new_depth, 1, thread);
        },
        [] { return Signals.AbortSearch.load(Relaxed); });
}

// Root move i, searched by thread on its position and stack, for either
// root. The first MultiPV moves get the open window; the others a zero
// window around the root's alpha, the open window above it on a fail-high.
// A root move's nodes are what all threads counted while it was searched:
// in turn, its whole tree; shared, the others' moves meanwhile too. They
// only order the root moves of equal score, and test the easy move, which
// is always the first and so searched in turn. False when the search was
// stopped meanwhile: the move's result is then not known.
template <typename Root>
bool search_root_move(Root &root, RootMoveTable &rm, Position &pos, PlyState *ss, int i,
                      Depth depth, Bitboard candidates, int thread) {
    RootMove &r = rm.moves[i];
    Move move = r.move;
    root.begin_move(i);
    uint64_t nodes_before = total_nodes();
    ss[0].current_move = move;
    ss[0].current_piece = pos.board[move_from(move)];
    announce_root_move(move, i);

    MoveFacts f = examine_move(pos, move, NodeKind::Root, depth, candidates, ExtensionCues{});
    UndoState u;
    make_move(pos, move, u, candidates);
    Value value;
    if (i < Params.MultiPV) {
        int it = Signals.Iteration.load(Relaxed);
        value = i == 0 ? search_first_root_move(pos, ss, f.new_depth, it, thread)
                       : -search_pv(pos, ss, -ValueInfinite, ValueInfinite, f.new_depth, 1, thread);
        if (it >= 2 && value <= Control.ValueByIteration[it - 1] - ScoreDropMargin) {
            Signals.ScoreDropped = true;
            Signals.StopOnPonderhit = false;
        } else {
            Signals.ScoreDropped = false;
        }
    } else {
        Value alpha = root.alpha();
        value = -search(pos, ss, -alpha, f.new_depth, 1, NullMove::Allowed, thread);
        if (value > alpha && !Signals.AbortSearch.load(Relaxed)) {
            root.fail_high_begins();
            value = -search_pv(pos, ss, -ValueInfinite, -alpha, f.new_depth, 1, thread);
            root.fail_high_ends();
        }
    }
    unmake_move(pos, move, u);
    if (Signals.AbortSearch.load(Relaxed)) return false;

    uint64_t spent = total_nodes() - nodes_before;
    r.nodes = spent;
    r.cumulative_nodes += spent;
    root.record(rm, i, value, ss);
    return true;
}

// The hook of the root's split point: a later root move by any thread.
void search_shared_root_move(SplitPoint *sp, Position &pos, PlyState *ss, int i, int thread) {
    SharedRoot root{sp};
    search_root_move(root, RootMoves, pos, ss, i, sp->depth, sp->discovered_check_candidates,
                     thread);
}

Value root_search(Position &pos, PlyState *ss, RootMoveTable &rm) {
    Value alpha = -ValueInfinite;
    Bitboard candidates = find_discovery_candidates(pos, pos.side_to_move);
    int it = Signals.Iteration.load(Relaxed);
    const Depth depth = it * OnePly;
    InTurnRoot root{pos, ss, alpha};
    for (int i = 0; i < rm.count && !Signals.AbortSearch.load(Relaxed); i++) {
        // The later moves may go to the other threads, one move each, at
        // the depths where a node below would split.
        if (i > 0 && Params.MultiPV == 1 && Params.ShareRootMoves && Pool.ActiveThreads > 1 &&
            depth >= Params.MinimumSplitDepth && it <= 99) {
            RootShare share{i, rm.count, 0, search_shared_root_move};
            if (split_root(pos, ss, alpha, depth, candidates, share)) {
                Signals.FailHighAtRoot = false;
                return alpha;
            }
        }
        if (!search_root_move(root, rm, pos, ss, i, depth, candidates, 0)) return alpha;
    }
    return alpha;
}

// The clock after an iteration: the move is clear (the only one, a mate
// seen twice, an easy move that took nearly all the nodes) or the budget
// is spent. An unstable best move earns extra time first.
bool iteration_ends_search(int it, Value value, Move best) {
    int elapsed = elapsed_time();
    bool stop = false;
    if (it >= 6 &&
        (RootMoves.count == 1 || (std::abs(value) >= MateScoreBound &&
                                  std::abs(Control.ValueByIteration[it - 1]) >= MateScoreBound)))
        stop = true;
    if (it >= 8 && Control.EasyMove == best && RootMoves.count > 0) {
        uint64_t first = RootMoves.moves[0].cumulative_nodes, total = total_nodes();
        if ((first > total * 85 / 100 && elapsed > Control.TargetSearchTime / 16) ||
            (first > total * 98 / 100 && elapsed > Control.TargetSearchTime / 32))
            stop = true;
    }
    if (it >= 6 && it <= 50)
        Control.ExtraSearchTime = clamp_to_int(
            (long long)Control.BestMoveChangesByIteration[it] * (Control.TargetSearchTime / 2) +
            (long long)Control.BestMoveChangesByIteration[it - 1] * (Control.TargetSearchTime / 3));
    return elapsed > time_budget() * 80 / 128 || stop;
}

// A mate for the side to move in at most the moves "go mate" asked for.
bool mate_is_proven(Value v) {
    return Control.MateMoves > 0 && v >= MateDisplayBound &&
           (ValueInfinite - v) / 2 <= Control.MateMoves;
}

// Returns false when "quit" came in the ponder or infinite wait.
bool iterative_deepening(const Position &root, const Move *search_moves) {
    // The root moves with their quiescence scores, a fresh history, the
    // first iteration's value.
    Position pos = root;
    PlyState *ss = MainStack;
    init_root_moves(pos, RootMoves, search_moves);
    tt_new_search();
    clear_history();
    for (int i = 0; i < 3; i++) clear_ply_state(ss[i]);
    Control.ValueByIteration[0] = 0;
    Control.ValueByIteration[1] = RootMoves.count > 0 ? RootMoves.moves[0].score : -ValueInfinite;
    Signals.Iteration = 1;
    Control.EasyMove = find_easy_move(RootMoves);

    // One iteration per pass, starting at 2.
    while (!Signals.AbortSearch.load(Relaxed) && Signals.Iteration.load(Relaxed) < MaxIteration) {
        sort_root_moves(RootMoves);
        int it = ++Signals.Iteration;
        Control.BestMoveChangesByIteration[it] = 0;
        if (it <= 5) Control.ExtraSearchTime = 0;
        Host->print_line("info depth " + std::to_string(it));

        Value value = root_search(pos, ss, RootMoves);
        Control.ValueByIteration[it] = value;
        Move best = ss[0].pv[0];
        if (best != Control.EasyMove) Control.EasyMove = MoveNone;
        Signals.ScoreDropped = false;

        // A mate search ends once its mate is proven; a ponder search still
        // waits for "ponderhit" or "stop".
        if (mate_is_proven(Params.MultiPV > 1 ? RootMoves.moves[0].score : value)) {
            Control.WaitForMate = false;
            break;
        }

        if (!Signals.NoTimeManagement.load(Relaxed) && iteration_ends_search(it, value, best)) {
            if (!Signals.PonderSearch.load(Relaxed)) break;
            Signals.StopOnPonderhit = true;
        }

        insert_pv_in_tt(pos, ss[0].pv);
        if (Control.MaxSearchDepth != 0 && it >= Control.MaxSearchDepth) break;
    }

    // The answer, after the ponder or infinite wait. Stopped before the
    // first root move of iteration 2 was done, the best root move known
    // is the one the quiescence scores put first.
    Move best = ss[0].pv[0], ponder = ss[0].pv[1];
    if (best == MoveNone && RootMoves.count > 0) {
        best = RootMoves.moves[0].move;
        ponder = MoveNone;
    }
    if (Control.StrengthLimited && best != MoveNone && Signals.Iteration.load(Relaxed) >= 2) {
        if (StrengthSeed == 0) StrengthSeed = strength_seed();
        int k = pick_weakened_move(RootMoves, Params.MultiPV, Strength, StrengthSeed);
        if (k > 0) {
            const RootMove &r = RootMoves.moves[k];
            best = r.move;
            ponder = r.pv[0] == r.move ? r.pv[1] : MoveNone;
        }
    }
    bool quit = false;
    if (Signals.PonderSearch.load(Relaxed)) {
        quit = Host->wait_for_stop_or_ponderhit();
    } else {
        Host->print_line(node_summary());
        if ((Control.WaitForStop || Control.WaitForMate) &&
            (!Signals.AbortSearch.load(Relaxed) || Control.StrengthCapReached))
            quit = Host->wait_for_stop_or_ponderhit();
    }
    if (quit) return false;
    std::string answer = "bestmove " + move_to_uci(best);
    if (ponder != MoveNone) answer += " ponder " + move_to_uci(ponder);
    Host->print_line(answer);
    Host->log_answer(pos, best, ponder);
    return true;
}

}  // namespace

SearchHost *Host = &NoHost;

SearchResult think(Position &pos, const SearchLimits &limits, const SearchParameters &params,
                   SearchHost &host) {
    const int time = limits.time[pos.side_to_move], increment = limits.inc[pos.side_to_move];

    // Fresh search state. Iteration is reset before anything can poll.
    Pool.SearchIdle = false;
    Control.SearchStartTime = current_time();
    Control.EasyMove = MoveNone;
    for (SearchThread &th : Pool.Threads) {
        th.nodes = 0;
        th.failing_low_at_root = false;
    }
    Signals.PonderSearch = limits.ponder;
    Control.NodesSincePoll = 0;
    Control.LastPollTime = 0;
    for (SearchThread &th : Pool.Threads) th.nodes_to_clock_check = 0;
    Signals.NoTimeManagement = limits.infinite;
    Signals.StopOnPonderhit = Signals.AbortSearch = Signals.QuitRequested = Signals.FailHighAtRoot =
        Signals.ScoreDropped = false;
    Control.MoveTime = limits.move_time;
    Signals.Iteration = 1;
    Signals.RootMoveNumber = 0;
    Control.ExtraSearchTime = 0;
    Params = params;
    init_reductions(Params.ReductionScale);
    Host = &host;
    wake_sleeping_threads();

    // Time and limits.
    TimePlan plan = allocate_time(time, increment, limits.moves_to_go, Params.PonderingEnabled,
                                  Params.IncrementTimeMoves);
    Control.TargetSearchTime = plan.target;
    Control.MaxSearchTime = plan.maximum;
    Control.MaxSearchDepth = limits.depth;
    if (limits.depth != 0) Signals.NoTimeManagement = true;
    Control.MaxNodes = limits.nodes;
    if (limits.nodes != 0) Signals.NoTimeManagement = true;
    // "go mate N" with no clock, depth, node limit, move time or
    // "infinite" searches like "go infinite" until the mate is proven.
    Control.MateMoves = std::max(limits.mate, 0);
    Control.WaitForMate = Control.MateMoves != 0 && time == 0 && increment == 0 &&
                          limits.depth == 0 && limits.nodes == 0 && !limits.infinite;
    if (Control.WaitForMate) Signals.NoTimeManagement = true;
    // A limited strength caps depth and nodes on top of the limits given,
    // and searches a few root moves exactly to choose among them.
    Control.StrengthLimited = Params.LimitElo != 0;
    Control.StrengthCapReached = false;
    ShownLines = Params.MultiPV;
    if (Control.StrengthLimited) {
        Strength = strength_plan(Params.LimitElo);
        Control.StrengthNodes = Strength.max_nodes;
        Params.MultiPV = std::max(Params.MultiPV, Strength.candidates);
        if (Control.MaxSearchDepth == 0 || Control.MaxSearchDepth > Strength.max_depth)
            Control.MaxSearchDepth = Strength.max_depth;
    }
    Control.NodesBetweenPolls = nodes_between_polls();
    Control.WaitForStop = limits.infinite && limits.move_time == 0;

    bool answered = iterative_deepening(pos, limits.search_moves);
    Host = &NoHost;
    Pool.SearchIdle = true;
    return answered && !Signals.QuitRequested.load(Relaxed) ? SearchResult::Done
                                                            : SearchResult::QuitRequested;
}

std::string score_to_uci(Value v) {
    if (std::abs(v) >= MateDisplayBound)
        return "mate " + std::to_string(v > 0 ? (ValueInfinite - v) / 2 : -((v + ValueMate) / 2));
    return "cp " + std::to_string(v * 100 / 204);
}
