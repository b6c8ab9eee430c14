// Staged move selection: moves are generated lazily, phase by phase, so a
// cut-off on an early move saves generating and sorting the rest.
//
// Which phases run, in which order, comes from PhaseTable: one sequence
// for the main search, one for positions in check and two for the
// quiescence search (with and without quiet checks). A selector starts
// just before its sequence and moves on when a phase runs dry.
#pragma once

#include "core/position.h"
#include "platform/sync.h"

struct ContinuationTable;

enum MovePhase : int {
    PhaseTTMove = 0,
    PhaseMateKiller = 1,
    PhaseGoodCaptures = 2,
    PhaseBadCaptures = 3,
    PhaseNonCaptures = 6,
    PhaseEvasions = 7,
    PhaseQCaptures = 8,
    PhaseQChecks = 9,
    PhaseStop = 10
};

constexpr int PhaseTableSize = 13;
inline constexpr int PhaseTable[PhaseTableSize] = {
    PhaseTTMove, PhaseMateKiller, PhaseGoodCaptures, PhaseNonCaptures, PhaseBadCaptures,
    PhaseStop,   PhaseEvasions,   PhaseStop,         PhaseQCaptures,   PhaseQChecks,
    PhaseStop,   PhaseQCaptures,  PhaseStop};
// Each sequence starts just after these indices.
constexpr int MainSearchStart = -1, EvasionsStart = 5, QSearchWithChecksStart = 7,
              QSearchNoChecksStart = 10;

struct MoveSelector {
    const Position &position;
    Move tt_move;
    Move mate_killer;
    Move killer1, killer2;
    // Set before the first next_move: ordered after the killers.
    Move counter = MoveNone;
    // Set before the first next_move too: quiet moves are ordered by the
    // gravity history instead of the plain one, plus the continuation
    // scores after the last two moves where these are given (only read).
    bool gravity = false;
    ContinuationTable *continuation[2] = {nullptr, nullptr};
    // Set before the first next_move too: good captures and those of the
    // quiescence search add a sixteenth of their capture history to the
    // victim's value.
    bool capture_history = false;
    Bitboard pinned;
    Bitboard check_candidates;
    MoveListEntry moves[MaxMoves];
    // Losing captures are rare, but a list as long as the capture list
    // can never overflow.
    MoveListEntry bad_captures[MaxMoves];
    bool pv_node;
    Depth depth;
    int phase_index;
    int current_phase;  // PhaseTable[phase_index] once started, else -1
    int move_count;
    int bad_capture_count;
    int moves_picked;
    int bad_captures_picked;
    bool finished;

    MoveSelector(const Position &pos, bool pv, Move tt, Move mate, Move k1, Move k2, Depth d);
    // The next legal move, or MoveNone once every phase is done.
    Move next_move();
    // next_move for a selector shared by several threads.
    Move next_move_locked(Lock &lock);

    int phase() const { return current_phase; }

private:
    Move pick_from_phase();
    int best_index(int first);
    void score_captures();
    void score_non_captures();
    void score_evasions();
    void score_qcaptures();
    int quiet_score(Piece p, Square to) const;
};
