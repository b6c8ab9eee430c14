// The node procedures of the tree search and the move loops of their split
// points, and the move rules that all four loops share.
// Depths are in half-plies, values from the side to move's point of view,
// all fail-soft.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "core/position.h"
#include "core/queries.h"
#include "movegen/history.h"
#include "search/extensions.h"
#include "search/node_entry.h"
#include "search/search_state.h"
#include "search/split_point.h"
#include "search/tt.h"

// Open-window search of a node on the principal variation.
Value search_pv(Position &pos, PlyState *ss, Value alpha, Value beta, Depth depth, int ply,
                int thread);
// Whether a node may try the null move: not right after one, nor in the
// search that verifies one.
enum class NullMove { Allowed, Barred };
// Null-window search with the window (beta - 1, beta).
Value search(Position &pos, PlyState *ss, Value beta, Depth depth, int ply, NullMove null_move,
             int thread);

// The remaining moves of a non-PV or PV node at its split point, as a
// thread that works there searches them.
void sp_search(SplitPoint *sp, int thread);
void sp_search_pv(SplitPoint *sp, int thread);
// A node's split (search/split_point.h) with its kind's loop.
inline bool split(const Position &pos, PlyState *ss, int ply, Value &alpha, Value &beta,
                  Value &best_value, Depth depth, int &move_count, MoveSelector &selector,
                  Bitboard check_candidates, int master, NodeKind kind) {
    return split(pos, ss, ply, alpha, beta, best_value, depth, move_count, selector,
                 check_candidates, master, kind, kind == NodeKind::Pv ? sp_search_pv : sp_search);
}

// Late-move reduction starts at this remaining depth.
constexpr Depth LmrDepth = 4;
// Quiet moves of non-PV nodes with less depth than this left may be
// pruned by the node's value.
constexpr Depth FutilityDepth = 12;

// A node's static score plus the most a quiet move may add with this much
// depth left: quiet moves are pruned while it stays below beta. raw_eval,
// when known, is the node's uncorrected static score (saves evaluating).
Value futility_value(const Position &pos, Depth depth, int thread, Value raw_eval = ValueNone);

// What a node tells about a move's extension beyond the move itself: it
// is the only reply to a check, the null move showed a mate threat, or
// it is the only good move.
// A split point's moves have neither.
struct ExtensionCues {
    bool single_reply = false;
    bool mate_threat = false;
    // The stored move when the other moves all fell short of it.
    Move singular = MoveNone;
};

// What a move loop knows about a move before it makes it.
struct MoveFacts {
    Piece mover;
    bool capture;
    bool passed;  // a pawn move with no enemy pawn ahead on its own or the next files
    Depth extension;
    Depth new_depth;
    // With "Reduce Losing Captures": a capture that loses material.
    bool losing_capture = false;
};
inline MoveFacts examine_move(const Position &pos, Move m, NodeKind kind, Depth depth,
                              Bitboard check_candidates, ExtensionCues cues) {
    // Whether the move checks matters here only for the extension.
    const bool pv = is_pv(kind);
    bool gives = Params.CheckExtension[pv] != 0 && gives_check(pos, m, check_candidates) &&
                 (!Params.SafeCheckExtension || exchange_value(pos, m) >= 0);
    MoveFacts f;
    f.mover = pos.board[move_from(m)];
    f.capture = capture_or_en_passant(pos, m);
    f.passed = passed_pawn_move(pos, m);
    f.extension = extension(pos, m, pv, gives, cues.single_reply, cues.mate_threat);
    if (m == cues.singular) f.extension = std::max(f.extension, OnePly);
    f.new_depth = depth - OnePly + f.extension;
    f.losing_capture = Params.ReduceLosingCaptures && f.capture &&
                       move_promotion(m) == NoPieceType && exchange_value(pos, m) < 0;
    return f;
}

// Quiet, unremarkable moves late in the list are searched with less
// depth first.
inline bool may_reduce(const PlyState &s, Move m, const MoveFacts &f, Depth depth, int move_count,
                       NodeKind kind) {
    return depth >= LmrDepth && move_count >= Params.FullDepthMoves[is_pv(kind)] &&
           f.extension == 0 && (!f.capture || f.losing_capture) &&
           move_promotion(m) == NoPieceType && !f.passed && !is_castle(m) && m != s.killer1 &&
           m != s.killer2;
}

// The reductions by node kind, remaining depth and move number, in
// half-plies, for ReductionScale (search/tree.cpp); all zero at scale 0.
constexpr int ReductionDepths = 64, ReductionMoves = 64;
extern Depth ReductionTable[2][ReductionDepths][ReductionMoves];
// Fills the table for the scale in percent, when it changed.
void init_reductions(int scale);

// A half-ply less reduction per this much quiet score.
constexpr int QuietScorePerHalfPly = 2500;

// How much less a later move is searched first: nothing, one ply, or at
// a nonzero ReductionScale more with depth and move number, never below
// one ply of depth left.
// quiet_score, the move's gravity and continuation scores with
// HistoryScoreReductions, takes up to two plies off or adds them.
// extra, the node's own share, is added to a nonzero reduction.
inline Depth late_move_reduction(const PlyState &s, Move m, const MoveFacts &f, Depth depth,
                                 int move_count, NodeKind kind, int quiet_score = 0,
                                 Depth extra = 0) {
    if (!may_reduce(s, m, f, depth, move_count, kind)) return 0;
    Depth r = ReductionTable[is_pv(kind)][std::min(depth, ReductionDepths - 1)]
                            [std::min(move_count, ReductionMoves - 1)];
    if (Params.HistoryReductions && r != 0) r += history_reduction(f.mover, move_to(m));
    if (r != 0)
        r += extra - std::clamp(quiet_score / QuietScorePerHalfPly, -2 * OnePly, 2 * OnePly);
    return std::max<Depth>(OnePly, std::min<Depth>(r, f.new_depth - OnePly));
}
// Quiet moves a non-PV node may skip: no extension, capture, passed pawn
// or promotion.
inline bool quiet_and_plain(Move m, const MoveFacts &f) {
    return f.extension == 0 && !f.capture && !f.passed && move_promotion(m) == NoPieceType;
}
// Futility and move-count pruning are on at shallow non-PV nodes not in
// check.
inline bool pruning_allowed(Depth depth, bool in_check) {
    return Params.UseMainFutility && depth < Params.SelectiveDepth && !in_check;
}
// Move-count pruning: late in the list, and nothing speaks for the move.
inline bool late_move_prunes(const Position &pos, Move m, const PlyState &s, int move_count,
                             Depth depth) {
    return move_count >= depth + 2 && ok_to_prune(pos, m, s.threat_move, depth);
}

// Late move pruning: with "Late Move Pruning Plies", close to the leaves
// a quiet move after the first 3 + d * d (d in whole plies) is skipped
// by its number alone; at a node whose static score fell (falling),
// after half as many.
inline bool count_prunes(int move_count, Depth depth, bool falling = false) {
    const int d = depth / OnePly;
    const int kept = 3 + d * d;
    return d < Params.LateMovePruningPlies && move_count > (falling ? kept / 2 : kept);
}

// Exchange pruning: close to the leaves, a quiet move that loses the
// piece it moves is skipped (never the first move, so the node keeps a
// value).
inline bool losing_quiet_prunes(const Position &pos, Move m, int move_count, Depth depth) {
    return depth < Params.QuietExchangePrunePlies * OnePly && move_count > 1 &&
           exchange_value(pos, m) < 0;
}

// With "Stored Bound Refines Static Score": a stored lower bound above
// the static score, or an upper bound below it, is the better guess.
inline Value refined_eval(Value eval, const TTEntryData &tte) {
    if (std::abs(tte.value) >= MateScoreBound) return eval;
    if (((tte.type & ValueTypeLower) && tte.value > eval) ||
        ((tte.type & ValueTypeUpper) && tte.value < eval))
        return tte.value;
    return eval;
}

// With "Stored Capture Reduction": where the stored move is a capture or
// a promotion, the quiet moves after it are unlikely to do better and are
// reduced a ply more.
inline Depth stored_capture_reduction(const Position &pos, Move tt_move) {
    if (!Params.StoredCaptureReduction || tt_move == MoveNone) return 0;
    return capture_or_en_passant(pos, tt_move) || move_promotion(tt_move) != NoPieceType ? OnePly
                                                                                         : 0;
}

// The null move's reduction: four plies, and with NullReductionDivisor a
// ply more for every that many plies of depth; with NullScoreReduction up
// to three more, one for every that much the node's approximate score
// stands above beta.
constexpr Depth NullMoveReduction = 4 * OnePly;
inline Depth null_move_reduction(Depth depth, Value margin_above_beta) {
    int divisor = Params.NullReductionDivisor;
    Depth r = NullMoveReduction + (divisor != 0 ? depth / (divisor * OnePly) * OnePly : 0);
    if (Params.NullScoreReduction != 0 && margin_above_beta > 0)
        r += std::min(3, margin_above_beta / Params.NullScoreReduction) * OnePly;
    return r;
}

// Capture pruning: close to the leaves, a later capture that loses more
// than "Losing Capture Pruning Margin" centipawns a ply in the exchange
// (which counts in pawns) is skipped.
inline bool losing_capture_prunes(const Position &pos, Move m, const MoveFacts &f, int move_count,
                                  Depth depth) {
    return Params.LosingCaptureMargin != 0 && move_count > 1 && f.capture && f.extension == 0 &&
           move_promotion(m) == NoPieceType &&
           exchange_value(pos, m) * 100 < -Params.LosingCaptureMargin * std::max(1, depth / OnePly);
}

// A later move at a non-PV node: reduced by reduction when that is not
// 0, again at full depth when that fails high. The move is made; ss[ply]
// is the node.
inline Value search_later_move(Position &pos, PlyState *ss, int ply, Value beta, Depth new_depth,
                               Depth reduction, int thread) {
    PlyState &s = ss[ply];
    Value value = beta;
    if (reduction != 0) {
        s.reduction = reduction;
        value =
            -search(pos, ss, 1 - beta, new_depth - reduction, ply + 1, NullMove::Allowed, thread);
    }
    if (value >= beta) {
        s.reduction = 0;
        value = -search(pos, ss, 1 - beta, new_depth, ply + 1, NullMove::Allowed, thread);
    }
    return value;
}

// A later move at a PV node: zero-window searches (reduced by reduction
// when that is not 0, then at full depth), the open window only when the zero window fails
// high inside (alpha, beta). alpha_now gives the node's alpha at each
// step: at a split point other threads raise it meanwhile.
template <typename AlphaNow>
Value search_later_pv_move(Position &pos, PlyState *ss, int ply, Value beta, Depth new_depth,
                           Depth reduction, AlphaNow alpha_now, int thread);

// A reply at ply 1 that leaves the root move far below the previous
// iteration's score: the driver gives the search more time.
inline void note_score_drop(int ply, Value value) {
    int it = Signals.Iteration.load(std::memory_order_relaxed);
    if (ply == 1 && it >= 2 && -value <= Control.ValueByIteration[it - 1] - ScoreDropMargin)
        Signals.ScoreDropped = true;
}

// Fail-low of the first root move's best reply is in doubt while this
// thread re-searches it with the open window.
inline void set_failing_low_at_root(int thread, int ply, bool on) {
    if (!on)
        Pool.Threads[thread].failing_low_at_root = false;
    else if (ply == 1 && Signals.RootMoveNumber.load(std::memory_order_relaxed) == 1)
        Pool.Threads[thread].failing_low_at_root = true;
}

template <typename AlphaNow>
Value search_later_pv_move(Position &pos, PlyState *ss, int ply, Value beta, Depth new_depth,
                           Depth reduction, AlphaNow alpha_now, int thread) {
    PlyState &s = ss[ply];
    Value alpha = alpha_now();
    Value value = alpha + 1;
    if (reduction != 0) {
        s.reduction = reduction;
        value = -search(pos, ss, -alpha, new_depth - reduction, ply + 1, NullMove::Allowed, thread);
    }
    if (value > alpha) {
        s.reduction = 0;
        alpha = alpha_now();
        value = -search(pos, ss, -alpha, new_depth, ply + 1, NullMove::Allowed, thread);
        alpha = alpha_now();
        if (value > alpha && value < beta) {
            set_failing_low_at_root(thread, ply, true);
            value = -search_pv(pos, ss, -beta, -alpha, new_depth, ply + 1, thread);
            set_failing_low_at_root(thread, ply, false);
        }
    }
    return value;
}
