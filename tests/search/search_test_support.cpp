#include "search_test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/bitboard.h"
#include "core/kpk.h"
#include "core/notation.h"
#include "core/random.h"
#include "eval/eval_params.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "movegen/history.h"
#include "movegen/move_selector.h"
#include "movegen/movegen.h"
#include "search/search.h"
#include "search/thread.h"
#include "search/tt.h"

TestSearchSettings TestSettings;

namespace {
int InputWriter = -1;
}

void init_search_test_engine() {
    static const bool done = [] {
        // Standard input becomes a pipe that stays open, so the search's
        // polling never meets the end of input (which means "quit").
        int fds[2];
        if (pipe(fds) == 0) {
            dup2(fds[0], 0);
            InputWriter = fds[1];
        }
        // The engine's start-up order: it fixes every random key.
        seed_random();
        init_bitboard_tables();
        init_zobrist();
        init_piece_square_tables(0);
        init_endgame_keys();
        init_phase_table();
        init_eval_tables(1);
        build_kpk_bitbase();
        init_threads();
        tt_set_size(16);
        return true;
    }();
    (void)done;
}

namespace {
struct EngineEnvironment : testing::Environment {
    void SetUp() override { init_search_test_engine(); }
};
[[maybe_unused]] testing::Environment *const Environment =
    testing::AddGlobalTestEnvironment(new EngineEnvironment);
}  // namespace

void feed_search_input(const std::string &line) {
    std::string text = line + "\n";
    ASSERT_EQ(write(InputWriter, text.data(), text.size()), ssize_t(text.size()));
}

std::vector<std::string> think_lines(const Position &pos, const SearchLimits &limits) {
    char path[] = "/tmp/vorpelt-think-XXXXXX";
    int fd = mkstemp(path);
    int saved = dup(1);
    dup2(fd, 1);
    Position copy = pos;
    // One thread unless a test asks for more: node counts and lines are
    // then the same from run to run.
    set_eval_weights(EvalWeights{}, copy.side_to_move);
    set_search_threads(TestSettings.threads);
    think(copy, limits, TestSettings.params);
    dup2(saved, 1);
    close(saved);
    close(fd);
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    unlink(path);
    return lines;
}

std::string last_score(const std::vector<std::string> &lines) {
    std::string score;
    for (const std::string &line : lines) {
        size_t at = line.find(" score ");
        if (at == std::string::npos) continue;
        std::istringstream words(line.substr(at + 7));
        std::string kind, number;
        words >> kind >> number;
        score = kind + " " + number;
    }
    return score;
}

std::string best_move_text(const std::vector<std::string> &lines) {
    for (const std::string &line : lines)
        if (line.rfind("bestmove ", 0) == 0) {
            std::istringstream words(line.substr(9));
            std::string move;
            words >> move;
            return move;
        }
    return "";
}

void reset_search_memory() {
    tt_clear();
    clear_history();
}

Position position_from(const std::string &fen) {
    Position pos;
    EXPECT_TRUE(set_from_fen(pos, fen)) << fen;
    return pos;
}

Move find_legal_move(const Position &pos, const std::string &uci) {
    MoveListEntry list[MaxMoves];
    int n = collect_legal_moves(pos, list);
    for (int i = 0; i < n; i++)
        if (move_to_uci(list[i].move) == uci) return list[i].move;
    ADD_FAILURE() << uci << " is not legal in " << to_fen(pos);
    return MoveNone;
}
