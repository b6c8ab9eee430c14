// What every part of the search shares: the parameters the front end
// hands to each search (Params), the search-wide flags and counters
// (Signals), the limits and the clock (Control) and the per-ply records
// of the current line. The per-thread records are the thread pool's
// (search/thread.h).
#pragma once

#include <atomic>
#include <cstdint>

#include "core/position.h"
#include "search/thread.h"

constexpr int MaxPly = 100;
constexpr int MaxActiveSplitPoints = 8;
constexpr int PlyStackSize = MaxPly + 2;
// Values at or beyond this magnitude are mate scores.
constexpr Value MateScoreBound = 29900;
// A root move whose score falls this far below the previous iteration's
// has dropped: the search takes more time.
constexpr Value ScoreDropMargin = 40;

inline constexpr Value centipawns_to_value(int cp) { return cp * 256 / 100; }

// What a node is to the search: on the principal variation or off it, or
// the root itself (searched like a PV node, by its own loop or shared).
// The parameter arrays below are indexed by is_pv.
enum class NodeKind { NonPv, Pv, Root };
inline constexpr bool is_pv(NodeKind kind) { return kind != NodeKind::NonPv; }

// The tunable side of the search, handed to think by the front end (which
// fills it from its options). Arrays over node kind: [0] non-PV, [1] PV.
// The initial values are those the default options give.
struct SearchParameters {
    Depth CheckExtension[2] = {1, 2};
    Depth SingleReplyExtension[2] = {1, 2};
    Depth PawnPushTo7thExtension[2] = {1, 1};
    Depth PassedPawnExtension[2] = {0, 1};
    Depth PawnEndgameExtension[2] = {2, 2};
    Depth MateThreatExtension[2] = {2, 2};
    // Moves searched at full depth before late-move reduction starts.
    int FullDepthMoves[2] = {3 + 1, 14 + 1};
    Depth ThreatDepth = 5 * OnePly;
    Depth SelectiveDepth = 7 * OnePly;
    bool UseQSearchFutility = true;
    bool UseMainFutility = true;
    // Value futility at non-PV split points too, as at the node itself
    // (no gain found in matches so far).
    bool SplitPointFutility = false;
    Value FutilityMargin0 = 0, FutilityMargin1 = centipawns_to_value(100),
          FutilityMargin2 = centipawns_to_value(100);
    Depth RazorDepth = 3 * OnePly + OnePly;
    Value RazorMargin = centipawns_to_value(300), RazorMarginShallow = centipawns_to_value(300) / 4;
    Depth MinimumSplitDepth = 4 * OnePly;
    // With several threads, the root's moves after the first go one to a
    // thread instead of one after another.
    bool ShareRootMoves = true;
    int MaxThreadsPerSplitPoint = 5;
    // Late-move reductions growing with depth and move number, in percent
    // of the table's; 0 reduces by one ply.
    int ReductionScale = 132;
    // Static null move margin per ply of remaining depth; 0 turns it off.
    Value StaticNullMargin = centipawns_to_value(67);
    // Quiet moves losing material are pruned with fewer plies left than
    // this (non-PV nodes, where futility pruning is on); 0 never.
    int QuietExchangePrunePlies = 3;
    // The null move's reduction grows by a ply per this many plies of
    // depth; 0 keeps it at four plies.
    int NullReductionDivisor = 3;
    // On a clock with an increment, each move plans the increment and the
    // clock over this many moves.
    int IncrementTimeMoves = 30;
    // From iteration 5 on, the first root move is searched in a window
    // this wide around the last iteration's score (widened on a fail);
    // 0 searches it with the open window.
    Value AspirationWindow = centipawns_to_value(20);
    // The null move is tried only where the full static score reaches
    // beta; off, where the material and square score comes within three
    // pawns of it.
    bool NullMoveNeedsEval = false;
    // Late moves whose history mostly failed are reduced a ply more,
    // those that often cut off a ply less (with ReductionScale only).
    bool HistoryReductions = false;
    // The quiescence search takes cut-offs from the transposition table
    // and stores what it finds where the table knows nothing better.
    bool QuiescenceHash = true;
    // Quiet moves that refuted the last move are tried after the killers.
    bool CounterMoves = true;
    // Quiet moves are ordered by scores that failed moves pull down
    // (movegen/history.h) instead of the plain history.
    bool HistoryGravity = true;
    // Quiet moves are ordered by how they did after the last two moves
    // too.
    bool ContinuationHistory = true;
    // Late quiet moves with good gravity and continuation scores are
    // reduced less, those with bad ones more.
    bool HistoryScoreReductions = true;
    // A stored move that beats every other move by a margin, found by a
    // search without it at half depth, is extended a ply; at a non-PV
    // node, when that search still reaches beta, the node fails high.
    bool SingularExtensions = false;
    // A node whose static score is below the one two plies before (its
    // side's last node) reduces late moves a ply more, and one above it
    // needs a ply's margin less for the static null move.
    bool Improving = false;
    // A non-PV node whose static score is not above the one two plies
    // before keeps only half the quiet moves late move pruning keeps.
    bool ImprovingMoveCount = false;
    // No null move where the table holds an upper bound below beta.
    bool NullMoveStoredBound = false;
    // Quiet moves with bad gravity and continuation scores are skipped
    // at shallow non-PV nodes.
    bool HistoryPruning = false;
    // Below this depth, a non-PV node that may prune quiet moves skips
    // every quiet move after its first 3 + d * d moves (d in plies),
    // whatever their history says; 0 is off.
    int LateMovePruningPlies = 7;
    // From ProbCutDepth on, a non-PV node tries its winning captures in a
    // search four plies shallower against beta plus this margin, and
    // fails high when one reaches it; 0 is off.
    Value ProbCutMargin = 0;
    // A null move that fails high is verified by a search of the node
    // without it from this many plies of depth on.
    int NullVerificationPlies = 6;
    // Late captures that lose material are reduced like quiet moves.
    bool ReduceLosingCaptures = false;
    // Good captures are ordered by a gravity history of their own too
    // (movegen/history.h), which main-search cut-offs keep.
    bool CaptureHistory = true;
    // The static score that the pruning decisions use gets the offset
    // its pawn structure has shown in earlier results (search/correction.h).
    bool CorrectionHistory = true;
    // With CorrectionHistory, a second offset learnt by the material on
    // the board is added to the pawn structure's.
    bool MaterialCorrection = false;
    // Below the selective depth, a non-PV node skips a later capture that
    // loses more than this many centipawns per ply of depth in the
    // exchange; 0 is off.
    int LosingCaptureMargin = 0;
    // From this many plies of depth, a non-PV node without a stored move
    // searches a ply less; 0 is off.
    int IterativeReductionPlies = 0;
    // The null move reduces a ply more, up to three, for every this much
    // the material and square score stands above beta; 0 is off.
    Value NullScoreReduction = 0;
    // The static null move and futility take a stored bound beyond the
    // static score for the node's score.
    bool BoundRefinesEval = true;
    // Late quiet moves of a non-PV node whose stored move is a capture or
    // promotion are reduced a ply more.
    bool StoredCaptureReduction = false;
    // A check that loses the checking piece's exchange is not extended.
    bool SafeCheckExtension = false;
    // The first quiescence ply tries the quiet checks after the captures.
    bool QuiescenceChecks = true;
    int MultiPV = 1;
    bool ShowCurrentLine = false;
    bool PonderingEnabled = true;
    // "UCI_LimitStrength" and "UCI_Elo" as set; LimitElo, the rating the
    // search plays at (search/strength.h), is 0 at full strength.
    bool LimitStrength = false;
    int LimitStrengthElo = 2600;
    int LimitElo = 0;
};

// The parameters of the current (or last) search.
extern SearchParameters Params;

// The flags and counters every search thread reads (plain atomic loads
// and stores); the input handling and the clock set most of them. Every
// node reads them, so they have a cache line of their own: a write next
// to them would send that line back and forth between the cores.
struct alignas(64) SearchSignals {
    std::atomic<bool> AbortSearch{false};
    std::atomic<bool> PonderSearch{false};
    std::atomic<bool> QuitRequested{false};
    std::atomic<bool> NoTimeManagement{false};
    std::atomic<bool> StopOnPonderhit{false};
    std::atomic<bool> FailHighAtRoot{false};
    std::atomic<bool> ScoreDropped{false};
    std::atomic<int> Iteration{0};
    std::atomic<int> RootMoveNumber{0};
};
extern SearchSignals Signals;

class SearchHost;

// The limits and the clock of the running search, and what the earlier
// iterations found. Thread 0 writes it, with one exception: at a shared
// root the thread that finishes a root move counts a best-move change in
// BestMoveChangesByIteration, under the root split point's lock, while
// thread 0 is inside that split point too (it reads the count only after
// the iteration). ValueByIteration is read by all.
struct alignas(64) SearchControl {
    int SearchStartTime = 0;
    int TargetSearchTime = 0, MaxSearchTime = 0, ExtraSearchTime = 0;
    int MoveTime = 0, MaxNodes = 0, MaxSearchDepth = 0;
    // "go infinite" answers only after "stop", even when the search ends
    // by itself.
    bool WaitForStop = false;
    int ValueByIteration[MaxPly + 1] = {};
    int BestMoveChangesByIteration[MaxPly + 1] = {};
    Move EasyMove = MoveNone;
    // Counted at every node of thread 0: apart from what the others read.
    alignas(64) int NodesSincePoll = 0;
    int NodesBetweenPolls = 30000;
    // When thread 0 last polled, in ms from the search's start.
    int LastPollTime = 0;
    // When the poll last printed the node count.
    int LastNodeSummary = 0;
    // "go mate N": N moves, or 0. Without another limit the search waits
    // for "stop" unless it proves such a mate.
    int MateMoves = 0;
    bool WaitForMate = false;
    // "UCI_LimitStrength": its node cap, which holds while pondering too.
    // Reaching it ends the search but is not a "stop": an infinite search
    // still waits for one.
    bool StrengthLimited = false;
    uint64_t StrengthNodes = 0;
    bool StrengthCapReached = false;
};
extern SearchControl Control;

// The host of the running search; between searches a silent one.
extern SearchHost *Host;

// What a ply's children find of it: the move being searched and its piece, the
// killers, the threat the null move showed, the reduction of the move
// being searched. A thread starting at a split point copies it whole for
// the plies up to the node's grandchildren.
struct PlyContext {
    Move current_move;
    Move mate_killer;
    Move killer1, killer2;
    Move threat_move;
    Depth reduction;
    Piece current_piece;  // the mover of current_move, set where a move loop makes it
    // The node's static score where "Improving" asked for it, else
    // ValueNone.
    Value static_eval;
};

// One record per ply of the line being searched. pv holds two spare slots
// beyond MaxPly because node entry at ply 99 clears pv[ply + 1]; it is
// written at node entry before anything reads it, so it is never copied.
struct PlyState : PlyContext {
    // The move a node leaves out while it tests whether that move is the
    // only good one; MoveNone except during that search.
    Move excluded_move;
    Move pv[MaxPly + 2];
};

void clear_ply_state(PlyState &s);
void update_pv(PlyState *ss, int ply);
void update_killers(PlyState &s, Move m);

// Mate scores are stored relative to the node, not the root, so that an
// entry found at another ply gives the right mate distance.
inline Value value_to_tt(Value v, int ply) {
    return v >= MateScoreBound ? v + ply : v <= -MateScoreBound ? v - ply : v;
}
inline Value value_from_tt(Value v, int ply) {
    return v >= MateScoreBound ? v - ply : v <= -MateScoreBound ? v + ply : v;
}
