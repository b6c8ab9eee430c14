// Draw and win adjudication on score sequences (White's view, one per ply).
#include "tools/match/adjudication.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The known flag is false, so the 0 beside it must not pass for a level score.
constexpr EngineScore Unknown{false, 0};
// A mate in three lies three below MateScoreCp, so a nearer mate scores higher.
constexpr int Mate3 = MateScoreCp - 3;

std::vector<EngineScore> scores(std::initializer_list<int> cps) {
    std::vector<EngineScore> list;
    for (int cp : cps) list.push_back({true, cp});
    return list;
}

// plies of score 0, then the tail.
std::vector<EngineScore> level_then(int plies, std::vector<EngineScore> tail) {
    std::vector<EngineScore> list(size_t(plies), EngineScore{true, 0});
    list.insert(list.end(), tail.begin(), tail.end());
    return list;
}

// Ten moves are 20 plies, and two moves in a row are the last four scores. level_then(16, four
// scores) therefore just reaches the draw's earliest point with the tail as the whole window. With
// a fifth tail score, as in 300, 0, 0, 0, 0, the 300 falls outside it.
TEST(MatchAdjudication, Rules) {
    AdjudicationRules rules;
    rules.draw_move_number = 10;  // moves played from the opening
    rules.draw_moves = 2;
    rules.draw_score = 10;
    rules.win_moves = 2;
    rules.win_score = 500;

    // Scores are from White's view, so alternating signs mean that the two engines disagree, and
    // no win is given. Both bounds are inclusive: 10 still counts as level and 500 as ahead, while
    // 11 and 499 do not.
    const struct {
        const char *what;
        std::vector<EngineScore> scores;
        Verdict verdict;
    } cases[] = {
        {"nothing played", {}, Verdict::None},
        {"level for ten moves", level_then(20, {}), Verdict::Draw},
        {"level but only nine moves", level_then(18, {}), Verdict::None},
        {"the bound itself counts", level_then(16, scores({10, -10, 10, -10})), Verdict::Draw},
        {"one score just outside", level_then(16, scores({10, -11, 0, 0})), Verdict::None},
        {"only the last 2K plies matter", level_then(16, scores({300, 0, 0, 0, 0})), Verdict::Draw},
        {"an unknown score breaks the run", level_then(19, {Unknown}), Verdict::None},
        {"white ahead for both engines", scores({0, 500, 600, 700, 800}), Verdict::WhiteWins},
        {"one score short of the margin", scores({499, 600, 700, 800}), Verdict::None},
        {"black ahead", scores({-500, -900, -600, -700}), Verdict::BlackWins},
        {"mate scores are ahead", scores({Mate3, Mate3 + 1, Mate3, Mate3 + 1}), Verdict::WhiteWins},
        {"being mated is behind", scores({-Mate3, -Mate3, -Mate3, -MateScoreCp}),
         Verdict::BlackWins},
        {"engines disagree", scores({600, -600, 600, -600}), Verdict::None},
        {"too few plies for a win", scores({900, 900, 900}), Verdict::None},
        {"unknown amid a win", {{true, 900}, {true, 900}, Unknown, {true, 900}}, Verdict::None},
    };
    for (const auto &c : cases) EXPECT_EQ(adjudicate(rules, c.scores), c.verdict) << c.what;
}

TEST(MatchAdjudication, OffUnlessAsked) {
    // Default rules switch both verdicts off, however long or clear the run of scores is.
    AdjudicationRules none;
    EXPECT_EQ(adjudicate(none, level_then(200, {})), Verdict::None);
    EXPECT_EQ(adjudicate(none, scores({Mate3, Mate3, Mate3, Mate3})), Verdict::None);

    AdjudicationRules draw_only;
    draw_only.draw_moves = 3;
    draw_only.draw_score = 5;
    // Three moves are six plies, and with the move number left at its default no minimum length
    // delays the draw.
    EXPECT_EQ(adjudicate(draw_only, level_then(6, {})), Verdict::Draw);  // movenumber 0
    // The win rule is still off here, and mate scores lie far outside the draw bound of 5.
    EXPECT_EQ(adjudicate(draw_only, scores({Mate3, Mate3, Mate3, Mate3, Mate3, Mate3})),
              Verdict::None);
}

}  // namespace
