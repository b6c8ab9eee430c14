#include "search/tree.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "core/queries.h"
#include "eval/evaluate.h"
#include "movegen/history.h"
#include "movegen/move_selector.h"
#include "search/correction.h"
#include "search/qsearch.h"
#include "search/split_point.h"
#include "search/tt.h"

namespace {

constexpr std::memory_order Relaxed = std::memory_order_relaxed;

// Null move: verified by a search five plies shallower from "Null Move
// Verification Plies" on.
constexpr Depth NullVerificationReduction = 10;
constexpr Value NullMoveMargin = 768;
// Static null move up to this remaining depth (exclusive).
constexpr Depth StaticNullDepth = 7 * OnePly;
// Internal iterative deepening at PV nodes without a stored move.
constexpr Depth IidDepth = 10;
constexpr Depth IidReduction = 4;

bool is_quiet(const Position &pos, Move m) {
    return is_empty(pos, move_to(m)) && move_promotion(m) == NoPieceType && !is_en_passant(m);
}

// The piece and square of the move that led to this node, when it is a
// real move.
bool last_move_of(const Position &pos, const PlyState *ss, int ply, Piece &piece, Square &to) {
    Move prev = ss[ply - 1].current_move;
    if (prev == MoveNone || prev == MoveNull) return false;
    to = move_to(prev);
    piece = pos.board[to];
    return piece != Empty;
}

// The continuation scores after the move n plies before this node, when
// that was a real move.
ContinuationTable *continuation_after(const PlyState *ss, int ply, int n) {
    if (ply < n) return nullptr;
    const PlyContext &c = ss[ply - n];
    if (c.current_move == MoveNone || c.current_move == MoveNull || c.current_piece == Empty)
        return nullptr;
    return &ContinuationHistory[c.current_piece][move_to(c.current_move)];
}

// The continuation tables of a node's quiet moves, with
// ContinuationHistory: by the moves one and two plies before.
void continuation_tables(const PlyState *ss, int ply, ContinuationTable *(&after)[2]) {
    for (int n = 0; n < 2; n++)
        after[n] = Params.ContinuationHistory ? continuation_after(ss, ply, n + 1) : nullptr;
}

void set_move_ordering(MoveSelector &mp, const Position &pos, const PlyState *ss, int ply,
                       ContinuationTable *const (&after)[2]) {
    Piece p;
    Square to;
    if (Params.CounterMoves && last_move_of(pos, ss, ply, p, to)) mp.counter = counter_move(p, to);
    mp.gravity = Params.HistoryGravity;
    for (int n = 0; n < 2; n++) mp.continuation[n] = after[n];
    mp.capture_history = Params.CaptureHistory;
}

// The gravity and continuation scores of a quiet move.
int quiet_scores(ContinuationTable *const (&after)[2], Piece p, Square to) {
    return gravity_score(p, to) + continuation_score(after, p, to);
}

// The gravity and continuation scores of a quiet move pulled by bonus.
void pull_quiet_scores(ContinuationTable *const (&after)[2], Piece p, Square to, int bonus) {
    if (Params.HistoryGravity) gravity_update(GravityHistory[p][to], bonus);
    for (ContinuationTable *c : after)
        if (c) gravity_update(c->scores[p][to], bonus);
}

// With CaptureHistory, at any cut-off: the captures and promotions tried
// before the move failed; the move itself, when it is one, succeeded.
void pull_capture_scores(const Position &pos, Move m, const Move *searched, int count, int bonus) {
    for (int i = 0; i < count - 1; i++)
        if (!is_quiet(pos, searched[i]))
            gravity_update(capture_history_entry(pos, searched[i]), -bonus);
    if (!is_quiet(pos, m)) gravity_update(capture_history_entry(pos, m), bonus);
}

// A cut-off: the moves tried before it failed, it succeeded. Quiet moves
// learn only from a quiet cut-off.
void record_cutoff(const Position &pos, PlyState *ss, int ply, Move m, const Move *searched,
                   int count, Depth depth, ContinuationTable *const (&after)[2]) {
    PlyState &s = ss[ply];
    if (m == MoveNone) return;
    const int bonus = gravity_bonus(depth);
    if (Params.CaptureHistory) pull_capture_scores(pos, m, searched, count, bonus);
    if (!is_quiet(pos, m)) return;
    Piece p;
    Square to;
    if (Params.CounterMoves && last_move_of(pos, ss, ply, p, to)) set_counter_move(p, to, m);
    for (int i = 0; i < count - 1; i++)
        if (is_quiet(pos, searched[i])) {
            Piece q = pos.board[move_from(searched[i])];
            history_failure(q, move_to(searched[i]));
            pull_quiet_scores(after, q, move_to(searched[i]), -bonus);
        }
    history_success(pos.board[move_from(m)], move_to(m), depth);
    pull_quiet_scores(after, pos.board[move_from(m)], move_to(m), bonus);
    update_killers(s, m);
}

bool may_split(int thread, Depth depth) {
    return depth >= Params.MinimumSplitDepth && Signals.Iteration.load(Relaxed) <= 99 &&
           idle_thread_exists(thread) && !Signals.AbortSearch.load(Relaxed) &&
           !thread_stopped(thread);
}

// What futility adds to the static score at depth.
Value futility_margin(Depth depth) {
    return depth < LmrDepth ? Params.FutilityMargin1
                            : Params.FutilityMargin2 + 32 * (depth - LmrDepth);
}

// With "Correction History", corrected by the node's pawn structure.
Value static_eval(const Position &pos, int thread) {
    Value margin;
    return corrected_eval(pos, cached_evaluate(pos, margin, thread));
}

// With "Correction History", the uncorrected static score of a node out
// of check, which its result is measured against at the end; else
// ValueNone.
Value raw_static_eval(const Position &pos, bool check, int thread) {
    if (!Params.CorrectionHistory || check) return ValueNone;
    Value margin;
    return cached_evaluate(pos, margin, thread);
}

// What a node's result teaches the correction history. A capture or
// promotion as best move wins by tactics, not by what the static score
// misjudges of the position: it teaches nothing.
void learn_correction(const Position &pos, Value raw, Move best, Value value, Value alpha,
                      Value beta, Depth depth) {
    if (raw == ValueNone || (best != MoveNone && !is_quiet(pos, best))) return;
    update_correction(pos, raw, value, alpha, beta, depth);
}

// History pruning: quiet moves whose gravity and continuation scores are
// this far below zero per ply of depth, below this depth.
constexpr Depth HistoryPruningDepth = 8;
constexpr int HistoryPruningPerPly = 4000;

// Singular extensions: from this depth on, for a stored lower bound at
// most three plies shallower, tested against its value less this margin
// per ply, at half the depth.
constexpr Depth SingularDepth = 16;
constexpr Depth SingularEntryDepthGap = 6;
constexpr Value SingularMarginPerPly = 3;

bool singular_candidate(const TTEntryData &tte, Move tt_move, Depth depth, const PlyState &s) {
    return Params.SingularExtensions && depth >= SingularDepth && tt_move != MoveNone &&
           s.excluded_move == MoveNone && tte.move == tt_move && (tte.type & ValueTypeLower) &&
           tte.depth >= depth - SingularEntryDepthGap && std::abs(tte.value) < MateScoreBound;
}

// The node searched again without the stored move, with a null window at
// singular_beta: below it, the stored move is singular. The node's own
// threat move outlives the search.
Value search_without(Position &pos, PlyState *ss, int ply, Move excluded, Value singular_beta,
                     Depth depth, int thread) {
    PlyState &s = ss[ply];
    Move threat = s.threat_move;
    s.excluded_move = excluded;
    Value v = search(pos, ss, singular_beta, depth / 2, ply, NullMove::Barred, thread);
    s.excluded_move = MoveNone;
    s.threat_move = threat;
    return v;
}

Value singular_beta_of(const TTEntryData &tte, Depth depth) {
    return tte.value - SingularMarginPerPly * (depth / OnePly);
}

// With "Improving" or "Improving Move Count": the node's static score
// (ValueNone in check), kept for the nodes two plies down, and whether it
// rose since two plies up.
bool note_static_eval(const Position &pos, PlyState *ss, int ply, bool check, int thread) {
    if (!(Params.Improving || Params.ImprovingMoveCount) || check) return false;
    Value v = static_eval(pos, thread);
    ss[ply].static_eval = v;
    Value before = ply >= 2 ? ss[ply - 2].static_eval : ValueNone;
    return before != ValueNone && v > before;
}

// ProbCut: from this depth, captures searched this much shallower.
constexpr Depth ProbCutDepth = 10;
constexpr Depth ProbCutReduction = 8;

// A capture that wins enough to reach beta plus the margin in a
// quiescence search and then in a search four plies shallower: the
// node's value is taken to be at least that.
Value probcut(Position &pos, PlyState *ss, int ply, Value beta, Depth depth, int thread) {
    const Value pbeta = beta + Params.ProbCutMargin;
    const Value static_value = static_eval(pos, thread);
    MoveSelector mp(pos, false, MoveNone, MoveNone, MoveNone, MoveNone, -OnePly);
    mp.capture_history = Params.CaptureHistory;
    Bitboard candidates = mp.check_candidates;
    PlyState &s = ss[ply];
    for (Move move; (move = mp.next_move()) != MoveNone;) {
        if (static_value + exchange_value(pos, move) < pbeta) continue;
        s.current_move = move;
        s.current_piece = pos.board[move_from(move)];
        s.reduction = 0;
        UndoState u;
        make_move(pos, move, u, candidates);
        Value v = -qsearch(pos, ss, -pbeta, 1 - pbeta, 0, ply + 1, thread);
        if (v >= pbeta)
            v = -search(pos, ss, 1 - pbeta, depth - ProbCutReduction, ply + 1, NullMove::Allowed,
                        thread);
        unmake_move(pos, move, u);
        if (node_must_stop(thread)) return ValueNone;
        if (v >= pbeta) return v;
    }
    return ValueNone;
}

int TableScale = -1;

// What every move of a node is searched with, by the node's own loop or by
// a thread at the node's split point (on its own position and stack).
struct MoveLoop {
    Position &pos;
    PlyState *ss;
    int ply;
    Depth depth;
    Value beta;
    Bitboard candidates;
    int thread;
    ExtensionCues cues;
    // Move-count and futility pruning of quiet moves (non-PV nodes), and
    // futility by the node's value, with the value once it is known.
    bool prune_quiets = false;
    bool value_futility = false;
    bool futility_known = false;
    Value futility = 0;
    // With "Improving": a ply more reduction where the static score fell.
    Depth reduction_extra = 0;
    // With "Improving Move Count": the static score is not above the one
    // two plies before.
    bool falling = false;
    // The continuation tables of the node's quiet moves.
    ContinuationTable *continuation[2] = {nullptr, nullptr};
    // The node's uncorrected static score when it has one, so that
    // futility need not evaluate the position again.
    Value raw_eval = ValueNone;
    // With "Stored Bound Refines Static Score", the node's static score
    // moved to a stored bound beyond it; else ValueNone.
    Value refined_eval = ValueNone;
};

// Quiet-move pruning at a non-PV node: at shallow depths out of check,
// and by value below FutilityDepth when the node's approximate score is
// below beta; at a split point by value only with SplitPointFutility
// (without it a split below FutilityDepth searches every quiet move the
// node would have skipped).
void allow_quiet_pruning(MoveLoop &node, bool check, Value approx, bool at_split_point) {
    node.prune_quiets = pruning_allowed(node.depth, check);
    node.value_futility = node.prune_quiets && (!at_split_point || Params.SplitPointFutility) &&
                          node.depth < FutilityDepth && approx < node.beta;
}

enum class MoveStep { Pruned, Searched, LeaveLoop };

// One move of any of the four move loops: examine, prune, make, search,
// unmake, record. Results keeps the node's results: the node's own
// values (NodeResults) or the split point's, under its lock
// (SplitPointResults). A new pruning or reduction rule goes here.
template <NodeKind Kind, typename Results>
inline MoveStep search_move(MoveLoop &node, Move move, int move_count, Results &results) {
    Position &pos = node.pos;
    PlyState &s = node.ss[node.ply];
    MoveFacts f = examine_move(pos, move, Kind, node.depth, node.candidates, node.cues);
    s.current_move = move;
    s.current_piece = f.mover;

    // Move-count and futility pruning of quiet moves.
    if constexpr (Kind == NodeKind::NonPv) {
        if (node.prune_quiets && losing_capture_prunes(pos, move, f, move_count, node.depth))
            return MoveStep::Pruned;
        if (node.prune_quiets && quiet_and_plain(move, f)) {
            if (late_move_prunes(pos, move, s, move_count, node.depth)) return MoveStep::Pruned;
            if (count_prunes(move_count, node.depth, node.falling)) return MoveStep::Pruned;
            if (losing_quiet_prunes(pos, move, move_count, node.depth)) return MoveStep::Pruned;
            if (Params.HistoryPruning && move_count > 1 && node.depth < HistoryPruningDepth &&
                quiet_scores(node.continuation, f.mover, move_to(move)) <
                    -HistoryPruningPerPly * (node.depth / OnePly))
                return MoveStep::Pruned;
            if (node.value_futility) {
                if (!node.futility_known) {
                    node.futility =
                        node.refined_eval != ValueNone
                            ? node.refined_eval + futility_margin(node.depth)
                            : futility_value(pos, node.depth, node.thread, node.raw_eval);
                    node.futility_known = true;
                }
                if (node.futility < node.beta) {
                    results.raise_best_value(node.futility);
                    return MoveStep::Pruned;
                }
            }
        }
    }

    // The first move of a PV node with the open window, the others reduced
    // when late and quiet, with zero windows first.
    // Every child probes the table on entry (a quiescence one too), and
    // most evaluate: both are on their way while the move is made.
    const Key next = key_after(pos, move);
    tt_prefetch(next);
    prefetch_cached_evaluation(next, node.thread);
    UndoState u;
    make_move(pos, move, u, node.candidates);
    Value value;
    if (Kind == NodeKind::Pv && results.first_move(move_count)) {
        value = -search_pv(pos, node.ss, -node.beta, -results.alpha(), f.new_depth, node.ply + 1,
                           node.thread);
    } else {
        int quiet_score = Params.HistoryScoreReductions && !f.capture
                              ? quiet_scores(node.continuation, f.mover, move_to(move))
                              : 0;
        Depth reduction = late_move_reduction(s, move, f, node.depth, move_count, Kind, quiet_score,
                                              node.reduction_extra);
        if constexpr (Kind == NodeKind::Pv)
            value = search_later_pv_move(
                pos, node.ss, node.ply, node.beta, f.new_depth, reduction,
                [&results] { return results.alpha(); }, node.thread);
        else
            value = search_later_move(pos, node.ss, node.ply, node.beta, f.new_depth, reduction,
                                      node.thread);
    }
    unmake_move(pos, move, u);

    return results.record(node, move, value) ? MoveStep::Searched : MoveStep::LeaveLoop;
}

// The results of a node searched by its own loop, in the node's variables.
template <NodeKind Kind>
struct NodeResults {
    Value &alpha_;  // beta - 1 at a non-PV node, never raised
    Value &best_value;

    bool first_move(int move_count) const { return move_count == 1; }
    Value alpha() const { return alpha_; }
    void raise_best_value(Value v) { best_value = std::max(best_value, v); }
    bool record(MoveLoop &node, Move move, Value value) {
        if (value <= best_value) return true;
        best_value = value;
        PlyState &s = node.ss[node.ply];
        if constexpr (Kind == NodeKind::Pv) {
            if (value > alpha_) {
                alpha_ = value;
                update_pv(node.ss, node.ply);
                if (value == mate_in(node.ply + 1)) s.mate_killer = move;
            }
            note_score_drop(node.ply, value);
        } else {
            if (value >= node.beta) update_pv(node.ss, node.ply);
            if (value == mate_in(node.ply + 1)) s.mate_killer = move;
        }
        return true;
    }
};

// The results of a node at its split point: kept by the split point,
// written under its lock. A thread whose work was stopped leaves without
// writing; one that finds a cut-off stops the others.
template <NodeKind Kind>
struct SplitPointResults {
    SplitPoint *sp;

    // Every move at a split point is a later one.
    bool first_move(int) const { return false; }
    Value alpha() const { return sp->alpha.load(Relaxed); }
    // best_value only grows: a stale look that finds it higher needs no
    // lock.
    void raise_best_value(Value v) {
        if (v > sp->best_value.load(Relaxed)) {
            std::lock_guard<Lock> guard(sp->lock);
            if (v > sp->best_value.load(Relaxed)) sp->best_value.store(v, Relaxed);
        }
    }
    bool record(MoveLoop &node, Move move, Value value) {
        const int t = node.thread, ply = node.ply;
        if (thread_stopped(t)) return false;
        std::lock_guard<Lock> guard(sp->lock);
        if (value <= sp->best_value.load(Relaxed) || thread_stopped(t)) return true;
        sp->best_value.store(value, Relaxed);
        if constexpr (Kind == NodeKind::Pv) {
            if (value > sp->alpha.load(Relaxed)) {
                sp->alpha.store(value, Relaxed);
                sp_update_pv(sp->parent_ply_states, node.ss, ply);
                if (value == mate_in(ply + 1)) node.ss[ply].mate_killer = move;
                if (value >= node.beta) cut_off_split_point(sp, t);
            }
            note_score_drop(ply, value);
        } else {
            if (value >= node.beta) {
                sp_update_pv(sp->parent_ply_states, node.ss, ply);
                cut_off_split_point(sp, t);
            }
        }
        return true;
    }
    // Whether moves are still worth searching here.
    bool window_open(Value beta) const {
        return (Kind == NodeKind::Pv ? sp->alpha : sp->best_value).load(Relaxed) < beta;
    }
};

// The node's move loop, shared: moves come from the master's selector
// under the lock, results go back under it. Every move at a PV split
// point is a later one, searched with zero windows around the split
// point's current alpha first.
template <NodeKind Kind>
void search_split_point(SplitPoint *sp, int t) {
    Position pos;
    PlyState *ss = enter_split_point(sp, t, pos);
    MoveLoop node{
        pos, ss, sp->ply, sp->depth, sp->beta, sp->discovered_check_candidates, t, ExtensionCues{}};
    continuation_tables(ss, sp->ply, node.continuation);
    if (Kind == NodeKind::NonPv)
        allow_quiet_pruning(node, in_check(pos), approximate_eval(pos), true);
    SplitPointResults<Kind> results{sp};
    while (results.window_open(node.beta)) {
        if (thread_stopped(t)) break;
        int move_count;
        Move move = next_split_move(sp, move_count);
        if (move == MoveNone) break;
        if (search_move<Kind>(node, move, move_count, results) == MoveStep::LeaveLoop) break;
    }
    leave_split_point(sp, t);
}

}  // namespace

Depth ReductionTable[2][ReductionDepths][ReductionMoves];

void init_reductions(int scale) {
    if (scale == TableScale) return;
    TableScale = scale;
    // In plies: log(depth) * log(move number) over a divisor, a little
    // more at non-PV nodes, whose moves are expected to fail low anyway.
    for (int d = 1; d < ReductionDepths; d++)
        for (int m = 1; m < ReductionMoves; m++) {
            double lm = std::log(double(d) / OnePly) * std::log(double(m));
            double plies[2] = {0.33 + lm / 2.25, lm / 3.0};
            for (int pv = 0; pv < 2; pv++)
                ReductionTable[pv][d][m] =
                    Depth(std::lround(std::max(0.0, plies[pv]) * OnePly * scale / 100));
        }
}

Value futility_value(const Position &pos, Depth depth, int thread, Value raw_eval) {
    Value v = raw_eval != ValueNone ? corrected_eval(pos, raw_eval) : static_eval(pos, thread);
    return v + futility_margin(depth);
}

Value search_pv(Position &pos, PlyState *ss, Value alpha, Value beta, Depth depth, int ply,
                int thread) {
    // Node entry: stopped, out of depth, drawn or at the ply limit.
    if (node_must_stop(thread)) return 0;
    if (depth < OnePly) return qsearch(pos, ss, alpha, beta, 0, ply, thread);
    init_node(ss, ply, thread);
    if (is_drawn(pos)) return ValueDraw;
    if (ply >= MaxPly - 1) return static_eval(pos, thread);

    // Mate-distance pruning.
    Value old_alpha = alpha;
    alpha = std::max(alpha, mated_in(ply));
    beta = std::min(beta, mate_in(ply + 1));
    if (alpha >= beta) return alpha;

    // The stored move, or one found by a shallower search (internal
    // iterative deepening).
    TTEntryData tte;
    bool tt_hit = tt_retrieve(pos.key, tte);
    Move tt_move = tt_hit ? tte.move : MoveNone;
    if (tt_move == MoveNone && depth >= IidDepth) {
        search_pv(pos, ss, alpha, beta, depth - IidReduction, ply, thread);
        tt_move = ss[ply].pv[ply];
    }
    if (tt_hit) tte.value = value_from_tt(tte.value, ply);
    Move singular = MoveNone;
    if (tt_hit && singular_candidate(tte, tt_move, depth, ss[ply])) {
        Value sb = singular_beta_of(tte, depth);
        if (search_without(pos, ss, ply, tt_move, sb, depth, thread) < sb) singular = tt_move;
        if (node_must_stop(thread)) return 0;
    }

    // The move selector, and whether the opponent threatens mate.
    PlyState &s = ss[ply];
    MoveSelector mp(pos, true, tt_move, s.mate_killer, s.killer1, s.killer2, depth);
    Bitboard candidates = mp.check_candidates;
    bool check = in_check(pos);
    const Value raw_eval = raw_static_eval(pos, check, thread);
    bool mate_threat =
        Params.MateThreatExtension[1] > 0 && has_mate_threat(pos, opposite(pos.side_to_move));
    ExtensionCues cues;
    cues.mate_threat = mate_threat;
    cues.singular = singular;
    Value best_value = -ValueInfinite;
    int move_count = 0;
    Move searched[MaxMoves];
    MoveLoop node{pos, ss, ply, depth, beta, candidates, thread, cues};
    continuation_tables(ss, ply, node.continuation);
    set_move_ordering(mp, pos, ss, ply, node.continuation);
    if (!note_static_eval(pos, ss, ply, check, thread) && Params.Improving)
        node.reduction_extra = OnePly;
    NodeResults<NodeKind::Pv> results{alpha, best_value};

    // The move loop: the first move with the open window, the others with
    // zero windows first; the remaining moves may go to a split point.
    while (alpha < beta) {
        if (thread_must_leave_loop(thread)) break;
        Move move = mp.next_move();
        if (move == MoveNone) break;

        node.cues.single_reply = check && mp.move_count == 1;
        searched[move_count++] = move;
        search_move<NodeKind::Pv>(node, move, move_count, results);

        if (Pool.ActiveThreads > 1 && best_value < beta && may_split(thread, depth) &&
            split(pos, ss, ply, alpha, beta, best_value, depth, move_count, mp, candidates, thread,
                  NodeKind::Pv))
            break;
    }

    // No move: mate or stalemate. Otherwise the result goes to the
    // transposition table, and a cut-off to the histories.
    if (move_count == 0) return check ? mated_in(ply) : ValueDraw;
    if (node_must_stop(thread)) return best_value;
    if (best_value <= old_alpha) {
        tt_store(pos.key, MoveNone, value_to_tt(best_value, ply), depth, ValueTypeUpper);
    } else if (best_value >= beta) {
        Move m = s.pv[ply];
        record_cutoff(pos, ss, ply, m, searched, move_count, depth, node.continuation);
        tt_store(pos.key, m, value_to_tt(best_value, ply), depth, ValueTypeLower);
    } else {
        tt_store(pos.key, s.pv[ply], value_to_tt(best_value, ply), depth, ValueTypeExact);
    }
    learn_correction(pos, raw_eval, best_value <= old_alpha ? MoveNone : s.pv[ply], best_value,
                     old_alpha, beta, depth);
    return best_value;
}

Value search(Position &pos, PlyState *ss, Value beta, Depth depth, int ply, NullMove null_move,
             int thread) {
    // Node entry: stopped, out of depth, drawn or at the ply limit.
    if (node_must_stop(thread)) return 0;
    if (depth < OnePly) return qsearch(pos, ss, beta - 1, beta, 0, ply, thread);
    init_node(ss, ply, thread);
    if (is_drawn(pos)) return ValueDraw;
    if (ply >= MaxPly - 1) return static_eval(pos, thread);

    // Mate-distance pruning.
    if (mated_in(ply) >= beta) return beta;
    if (mate_in(ply + 1) < beta) return beta - 1;

    // Transposition table cut-off. Mate scores beyond the window are
    // good at any depth.
    // A node searched without a move (singular extensions) has no entry
    // of its own and tries none of the cut-offs before the moves.
    PlyState &s = ss[ply];
    const Move excluded = s.excluded_move;
    TTEntryData tte;
    Move tt_move = MoveNone;
    bool tt_hit = tt_retrieve(pos.key, tte);
    if (tt_hit) {
        tt_move = tte.move;
        Value v = value_from_tt(tte.value, ply);
        tte.value = v;
        bool usable = tte.depth >= depth || v >= std::max(beta, MateScoreBound) ||
                      v < std::min(beta, -MateScoreBound);
        if (excluded == MoveNone && usable &&
            (((tte.type & ValueTypeLower) && v >= beta) ||
             ((tte.type & ValueTypeUpper) && v < beta))) {
            s.current_move = tt_move;
            return v;
        }
    }

    // Static null move: a few plies from the leaves, a static score this
    // far above beta is taken as a fail-high without searching.
    bool check = in_check(pos);
    const Value raw_eval = excluded == MoveNone ? raw_static_eval(pos, check, thread) : ValueNone;
    const bool improving = note_static_eval(pos, ss, ply, check, thread);
    Value refined = ValueNone;
    if (Params.BoundRefinesEval && tt_hit && !check && excluded == MoveNone)
        refined = refined_eval(s.static_eval != ValueNone ? s.static_eval
                               : raw_eval != ValueNone    ? corrected_eval(pos, raw_eval)
                                                          : static_eval(pos, thread),
                               tte);
    if (Params.StaticNullMargin != 0 && excluded == MoveNone && !check && depth < StaticNullDepth &&
        std::abs(beta) < MateScoreBound && pos.non_pawn_material[pos.side_to_move] != 0) {
        Value v = refined != ValueNone         ? refined
                  : s.static_eval != ValueNone ? s.static_eval
                  : raw_eval != ValueNone      ? corrected_eval(pos, raw_eval)
                                               : static_eval(pos, thread);
        if (v - Params.StaticNullMargin * (depth / OnePly - (Params.Improving && improving)) >=
            beta)
            return v;
    }

    // Null move (with a zugzwang check and the threat it reveals), or
    // else razoring.
    Value approx = approximate_eval(pos);
    bool mate_threat = false;
    const bool null_candidate = !check && null_move == NullMove::Allowed && excluded == MoveNone &&
                                pos.non_pawn_material[pos.side_to_move] != 0 &&
                                (Params.NullMoveNeedsEval ? static_eval(pos, thread) >= beta
                                                          : approx >= beta - NullMoveMargin);
    // With "Null Move Stored Bound": a stored upper bound below beta says
    // the moves failed low here before, and passing is no better.
    const bool stored_fail_low =
        Params.NullMoveStoredBound && tt_hit && (tte.type & ValueTypeUpper) && tte.value < beta;
    if (null_candidate && !stored_fail_low) {
        s.current_move = MoveNull;
        UndoState u;
        make_null_move(pos, u);
        tt_prefetch(pos.key);
        Value null_value =
            -search(pos, ss, 1 - beta, depth - null_move_reduction(depth, approx - beta), ply + 1,
                    NullMove::Barred, thread);
        unmake_null_move(pos, u);

        if (null_value >= beta) {
            if (depth < Params.NullVerificationPlies * OnePly) return beta;
            // Guard against zugzwang: the same node without null move.
            if (search(pos, ss, beta, depth - NullVerificationReduction, ply, NullMove::Barred,
                       thread) >= beta)
                return beta;
        } else {
            // Passing lost at once to a mate: something is badly wrong here.
            if (null_value == mated_in(ply + 2)) mate_threat = true;
            s.threat_move = ss[ply + 1].current_move;
            // The reduced move that led here may have allowed the threat:
            // let the parent search it again at full depth.
            if (depth < Params.ThreatDepth && ss[ply - 1].reduction != 0 &&
                connected_moves(pos, ss[ply - 1].current_move, s.threat_move))
                return beta - 1;
        }
    } else if (!null_candidate && excluded == MoveNone &&
               ((depth < Params.RazorDepth && approx < beta - Params.RazorMargin) ||
                (depth < LmrDepth && approx < beta - Params.RazorMarginShallow))) {
        Value v = qsearch(pos, ss, beta - 1, beta, 0, ply, thread);
        if (v < beta) return v;
    }

    // A winning capture that still wins with less depth: a fail-high.
    if (Params.ProbCutMargin != 0 && !check && excluded == MoveNone && depth >= ProbCutDepth &&
        std::abs(beta) < MateScoreBound) {
        Value v = probcut(pos, ss, ply, beta, depth, thread);
        if (node_must_stop(thread)) return 0;
        if (v != ValueNone) return v;
    }

    // The stored move alone good enough: extended, or when even the
    // other moves reach beta, a fail-high.
    Move singular = MoveNone;
    if (tt_hit && singular_candidate(tte, tt_move, depth, s)) {
        Value sb = singular_beta_of(tte, depth);
        Value v = search_without(pos, ss, ply, tt_move, sb, depth, thread);
        if (node_must_stop(thread)) return 0;
        if (v < sb)
            singular = tt_move;
        else if (sb >= beta)
            return sb;
    }

    // Without a stored move the node's ordering is a guess: with
    // "Internal Iterative Reduction Plies", a deep one searches a ply less.
    if (Params.IterativeReductionPlies != 0 && tt_move == MoveNone && excluded == MoveNone &&
        depth >= Params.IterativeReductionPlies * OnePly)
        depth -= OnePly;

    // The move selector, and whether quiet moves may be pruned here.
    MoveSelector mp(pos, false, tt_move, s.mate_killer, s.killer1, s.killer2, depth);
    Bitboard candidates = mp.check_candidates;
    ExtensionCues cues;
    cues.mate_threat = mate_threat;
    cues.singular = singular;
    MoveLoop node{pos, ss, ply, depth, beta, candidates, thread, cues};
    continuation_tables(ss, ply, node.continuation);
    set_move_ordering(mp, pos, ss, ply, node.continuation);
    allow_quiet_pruning(node, check, approx, false);
    node.raw_eval = raw_eval;
    node.refined_eval = refined;
    if (Params.Improving && !improving) node.reduction_extra = OnePly;
    node.falling =
        Params.ImprovingMoveCount && !improving && ply >= 2 && ss[ply - 2].static_eval != ValueNone;
    node.reduction_extra += stored_capture_reduction(pos, tt_move);
    Value best_value = -ValueInfinite;
    Value alpha = beta - 1;
    NodeResults<NodeKind::NonPv> results{alpha, best_value};
    int move_count = 0;
    Move searched[MaxMoves];

    // The move loop: pruning of quiet moves, a reduced search of late
    // ones; the remaining moves may go to a split point.
    while (best_value < beta) {
        if (thread_must_leave_loop(thread)) break;
        Move move = mp.next_move();
        if (move == MoveNone) break;
        if (move == excluded) continue;

        node.cues.single_reply = check && mp.move_count == 1;
        searched[move_count++] = move;
        if (search_move<NodeKind::NonPv>(node, move, move_count, results) == MoveStep::Pruned)
            continue;

        // A split point's threads would not know the left-out move.
        if (Pool.ActiveThreads >= 2) {
            if (best_value >= beta) break;
            if (excluded == MoveNone && may_split(thread, depth) &&
                split(pos, ss, ply, beta, beta, best_value, depth, move_count, mp, candidates,
                      thread, NodeKind::NonPv))
                break;
        }
    }

    // No move: mate or stalemate. Otherwise the result goes to the
    // transposition table, and a cut-off to the histories.
    // Without the left-out move, having no move is no mate: a fail-low.
    if (move_count == 0) return excluded != MoveNone ? beta - 1 : check ? mated_in(ply) : ValueDraw;
    if (node_must_stop(thread)) return best_value;
    if (best_value < beta) {
        if (excluded == MoveNone) {
            tt_store(pos.key, MoveNone, value_to_tt(best_value, ply), depth, ValueTypeUpper);
            learn_correction(pos, raw_eval, MoveNone, best_value, alpha, beta, depth);
        }
        return best_value;
    }
    Move m = s.pv[ply];
    record_cutoff(pos, ss, ply, m, searched, move_count, depth, node.continuation);
    if (excluded == MoveNone) {
        tt_store(pos.key, m, value_to_tt(best_value, ply), depth, ValueTypeLower);
        learn_correction(pos, raw_eval, m, best_value, alpha, beta, depth);
    }
    return best_value;
}

void sp_search(SplitPoint *sp, int thread) { search_split_point<NodeKind::NonPv>(sp, thread); }

void sp_search_pv(SplitPoint *sp, int thread) { search_split_point<NodeKind::Pv>(sp, thread); }
