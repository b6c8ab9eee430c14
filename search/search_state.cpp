#include "search/search_state.h"

#include <algorithm>
#include <string>

#include "core/notation.h"
#include "platform/console.h"
#include "search/driver.h"
#include "search/search.h"
#include "uci/options.h"

Depth CheckExtension[2];
Depth SingleReplyExtension[2];
Depth PawnPushTo7thExtension[2];
Depth PassedPawnExtension[2];
Depth PawnEndgameExtension[2];
Depth MateThreatExtension[2];
int FullDepthMoves[2];
Depth ThreatDepth;
Depth SelectiveDepth;
bool UseQSearchFutility;
bool UseMainFutility;
Value FutilityMargin0, FutilityMargin1, FutilityMargin2;
Depth RazorDepth;
Value RazorMargin, RazorMarginShallow;
Depth MinimumSplitDepth;
int MaxThreadsPerSplitPoint;
int MultiPV = 1;
bool ShowCurrentLine;
bool PonderingEnabled;

std::atomic<bool> AbortSearch{false};
std::atomic<bool> PonderSearch{false};
std::atomic<bool> QuitRequested{false};
std::atomic<bool> SearchIdle{true};
std::atomic<int> Iteration{0};
int SearchStartTime;

std::atomic<bool> NoTimeManagement{false};
std::atomic<bool> StopOnPonderhit{false};
std::atomic<bool> FailHighAtRoot{false};
std::atomic<bool> ScoreDropped{false};
std::atomic<bool> AllThreadsShouldExit{false};
std::atomic<int> RootMoveNumber{0};
int ValueByIteration[MaxPly + 1];
int BestMoveChangesByIteration[MaxPly + 1];
int TargetSearchTime, MaxSearchTime, ExtraSearchTime;
int MoveTime, MaxNodes, MaxSearchDepth;
Move EasyMove;
int NodesSincePoll;
int NodesBetweenPolls = 30000;
std::atomic<int> ActiveThreads{1};

SearchThread Threads[MaxThreads];

namespace {

// An extension amount read from the option table; these names are not
// options of this engine, so they read as 0 unless such options are added.
void read_extension(Depth (&ext)[2], const std::string &name) {
    ext[1] = get_option_clamped(name + " (PV nodes)");
    ext[0] = get_option_clamped(name + " (non-PV nodes)");
}

}  // namespace

void read_search_parameters() {
    read_extension(CheckExtension, "Check Extension");
    read_extension(SingleReplyExtension, "Single Reply Extension");
    read_extension(PawnPushTo7thExtension, "Pawn Push to 7th Extension");
    read_extension(PassedPawnExtension, "Passed Pawn Extension");
    read_extension(PawnEndgameExtension, "Pawn Endgame Extension");
    read_extension(MateThreatExtension, "Mate Threat Extension");
    FullDepthMoves[1] = get_option_clamped("Full Depth Moves (PV nodes)") + 1;
    FullDepthMoves[0] = get_option_clamped("Full Depth Moves (non-PV nodes)") + 1;
    ThreatDepth = get_option_clamped("Threat Depth") * OnePly;
    SelectiveDepth = get_option_clamped("Selective Plies") * OnePly;
    UseQSearchFutility = get_option_bool("Futility Pruning (Quiescence Search)");
    UseMainFutility = get_option_bool("Futility Pruning (Main Search)");
    FutilityMargin0 = centipawns_to_value(get_option_clamped("Futility Margin 0"));
    FutilityMargin1 = centipawns_to_value(get_option_clamped("Futility Margin 1"));
    FutilityMargin2 = centipawns_to_value(get_option_clamped("Futility Margin 2"));
    RazorDepth = get_option_clamped("Maximum Razoring Depth") * OnePly + OnePly;
    RazorMargin = centipawns_to_value(get_option_clamped("Razoring Margin"));
    RazorMarginShallow = RazorMargin / 4;
    MinimumSplitDepth = get_option_clamped("Minimum Split Depth") * OnePly;
    MaxThreadsPerSplitPoint = get_option_clamped("Maximum Number of Threads per Split Point");
    MultiPV = std::max(1, get_option_clamped("MultiPV"));
    ShowCurrentLine = get_option_bool("UCI_ShowCurrLine");
    PonderingEnabled = get_option_bool("Ponder");
}

void clear_ply_state(PlyState &s) {
    s.pv[0] = s.pv[1] = MoveNone;
    s.current_move = s.mate_killer = s.killer1 = s.killer2 = s.threat_move = MoveNone;
    s.reduction = 0;
}

void init_node(PlyState *ss, int ply, int thread) {
    SearchThread &th = Threads[thread];
    th.nodes.store(th.nodes.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    if (thread == 0 && ++NodesSincePoll >= NodesBetweenPolls) {
        poll();
        NodesSincePoll = 0;
    }
    PlyState &s = ss[ply];
    s.pv[ply] = s.pv[ply + 1] = MoveNone;
    s.current_move = s.threat_move = MoveNone;
    s.reduction = 0;
    // Grandchildren start without killers; the node's own killers carry
    // over from its siblings.
    ss[ply + 2].mate_killer = ss[ply + 2].killer1 = ss[ply + 2].killer2 = MoveNone;
    if (th.print_current_line_request.load(std::memory_order_relaxed))
        print_current_line(ss, ply, thread);
}

void print_current_line(const PlyState *ss, int ply, int thread) {
    SearchThread &th = Threads[thread];
    if (!th.idle.load(std::memory_order_relaxed)) {
        std::string line = "info currline " + std::to_string(thread + 1);
        for (int i = 0; i < ply; i++) line += " " + move_to_uci(ss[i].current_move);
        print_line(line);
    }
    th.print_current_line_request = false;
    if (thread + 1 < ActiveThreads) Threads[thread + 1].print_current_line_request = true;
}

void update_pv(PlyState *ss, int ply) {
    ss[ply].pv[ply] = ss[ply].current_move;
    int k = ply + 1;
    for (; ss[ply + 1].pv[k] != MoveNone; k++) ss[ply].pv[k] = ss[ply + 1].pv[k];
    ss[ply].pv[k] = MoveNone;
}

void update_killers(PlyState &s, Move m) {
    if (m == s.killer1) return;
    s.killer2 = s.killer1;
    s.killer1 = m;
}
