/*
 * Decides from the newest scores whether a game can end early. adjudicate tries a win for White,
 * then one for Black, then the draw, and last_scores_all checks each run.
 */
#include "tools/match/adjudication.h"

namespace {

// True when each of the last count entries is known and passes test.
template <typename Test>
bool last_scores_all(const std::vector<EngineScore> &scores, int count, Test test) {
    // The size test keeps the unsigned subtraction below from wrapping. An empty run counts as
    // failed, not as trivially passed.
    if (count <= 0 || scores.size() < size_t(count)) return false;
    for (size_t i = scores.size() - size_t(count); i < scores.size(); i++)
        if (!scores[i].known || !test(scores[i].cp)) return false;
    return true;
}

}  // namespace

Verdict adjudicate(const AdjudicationRules &rules, const std::vector<EngineScore> &white_scores) {
    if (rules.win_moves > 0) {
        // Each move is two plies: win_moves of 3 looks at the last 6 entries.
        const int plies = 2 * rules.win_moves;
        if (last_scores_all(white_scores, plies, [&](int cp) { return cp >= rules.win_score; }))
            return Verdict::WhiteWins;
        if (last_scores_all(white_scores, plies, [&](int cp) { return cp <= -rules.win_score; }))
            return Verdict::BlackWins;
    }
    // A half-finished move is not counted: 81 entries make 40 moves.
    const int moves_played = int(white_scores.size() / 2);
    if (rules.draw_moves > 0 && moves_played >= rules.draw_move_number &&
        last_scores_all(white_scores, 2 * rules.draw_moves,
                        [&](int cp) { return cp >= -rules.draw_score && cp <= rules.draw_score; }))
        return Verdict::Draw;
    return Verdict::None;
}
