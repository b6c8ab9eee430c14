// Ending games early on the engines' own scores: a draw when both have
// called the game level for a while, a win when both agree one side is
// clearly ahead (a mate score counts as ahead by any margin).
#pragma once

#include <vector>

#include "tools/match/engine.h"

struct AdjudicationRules {
    // Draw: once draw_move_number moves have been played from the
    // opening, the last draw_moves scores of each engine within
    // +-draw_score. Off while draw_moves is 0.
    int draw_move_number = 0;
    int draw_moves = 0;
    int draw_score = 0;
    // Win: the last win_moves scores of each engine at least win_score
    // for the same side. Off while win_moves is 0.
    int win_moves = 0;
    int win_score = 0;
};

enum class Verdict { None, Draw, WhiteWins, BlackWins };

// white_scores: one entry per ply played from the opening, each the
// mover's score turned to White's view. The engines alternate, so the
// last 2K entries hold K scores of each. An unknown score breaks a run.
Verdict adjudicate(const AdjudicationRules &rules, const std::vector<EngineScore> &white_scores);
