// "UCI_LimitStrength" and "UCI_Elo" as a GUI uses them: a game on a clock
// answered with legal moves in time, the depth cap in the info lines,
// varied choices, and the waits of "go infinite" and "go ponder" kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/notation.h"
#include "core/position.h"
#include "engine_process.h"
#include "search/strength.h"
#include "support/legal_moves.h"
#include "support/test_init.h"

namespace {

using Lines = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

constexpr const char *Middlegame = "r4rk1/1b2qppp/p1n1p3/1p6/1b1PN3/3BRN2/PP3PPP/R2Q2K1 b - - 7 16";

bool starts_with(const std::string &line, const std::string &prefix) {
    return line.compare(0, prefix.size(), prefix) == 0;
}

std::string word_after(const std::string &line, const std::string &key) {
    std::istringstream words(line);
    for (std::string w; words >> w;)
        if (w == key && (words >> w)) return w;
    return "";
}

// The deepest "depth N" of the info lines.
int deepest(const Lines &lines) {
    int most = 0;
    for (const std::string &l : lines)
        if (starts_with(l, "info ") && !word_after(l, "depth").empty())
            most = std::max(most, std::stoi(word_after(l, "depth")));
    return most;
}

struct Session {
    EngineProcess engine;
    explicit Session(bool limited, int elo = 1500) {
        EXPECT_TRUE(start_engine(engine));
        std::string banner;
        EXPECT_TRUE(next_line(engine, banner));
        send("setoption name OwnBook value false");
        send("setoption name Hash value 16");
        send("setoption name Threads value 1");
        send(std::string("setoption name UCI_LimitStrength value ") + (limited ? "true" : "false"));
        send("setoption name UCI_Elo value " + std::to_string(elo));
    }
    void send(const std::string &line) { send_line(engine, line); }
    Lines until(const std::string &prefix, int timeout_ms = EngineTimeoutMs) {
        Lines seen;
        EXPECT_TRUE(wait_for_line(engine, prefix, &seen, timeout_ms)) << "waiting for " << prefix;
        return seen;
    }
    // Whatever arrives within ms, which must not contain prefix.
    Lines expect_silence(const std::string &prefix, int ms) {
        Lines seen;
        std::string line;
        auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            int left =
                int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                        .count());
            if (left <= 0 || !next_line(engine, line, left)) return seen;
            EXPECT_FALSE(starts_with(line, prefix)) << line;
            seen.push_back(line);
        }
    }
};

TEST(StrengthProtocol, AGameOnTheClockAtElo1500) {
    init_test_tables();
    Session s(true, 1500);
    const int cap = strength_plan(1500).max_depth;
    Position pos;
    set_from_fen(pos, StartFen);
    std::string moves;
    long long clock[2] = {3000, 3000};
    for (int ply = 0; ply < 16; ply++) {
        SCOPED_TRACE(ply);
        s.send("position startpos" + (moves.empty() ? "" : " moves" + moves));
        auto sent = Clock::now();
        s.send("go wtime " + std::to_string(clock[0]) + " btime " + std::to_string(clock[1]) +
               " winc 50 binc 50");
        Lines seen = s.until("bestmove");
        long long spent =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
        ASSERT_FALSE(seen.empty());
        const Color us = pos.side_to_move;
        EXPECT_LT(spent, clock[us]) << "past its clock";
        clock[us] += 50 - std::min(spent, clock[us] - 1);
        EXPECT_LE(deepest(seen), cap);
        std::string word = word_after(seen.back(), "bestmove");
        Move m = legal_move_named(pos, word);
        ASSERT_NE(m, MoveNone) << seen.back();
        UndoState u;
        make_move(pos, m, u);
        moves += " " + word;
        MoveListEntry list[MaxMoves];
        if (collect_legal_moves(pos, list) == 0) break;
    }
}

// The same depth-limited search: at full strength always the same move
// and the full depth, limited a capped depth and now and then another move.
// Each search starts a new game, so that what the table and the histories
// learnt from the one before cannot change the move.
TEST(StrengthProtocol, LimitedPlayDiffersFromFullStrength) {
    struct Case {
        bool limited;
        int elo;
    } cases[] = {{false, 1200}, {true, 1200}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.limited);
        Session s(c.limited, c.elo);
        std::set<std::string> answers;
        int depth = 0;
        for (int i = 0; i < 20; i++) {
            s.send("ucinewgame");
            s.send("position startpos");
            s.send("go depth 6");
            Lines seen = s.until("bestmove");
            depth = std::max(depth, deepest(seen));
            answers.insert(word_after(seen.back(), "bestmove"));
        }
        if (c.limited) {
            EXPECT_LE(depth, strength_plan(c.elo).max_depth);
            EXPECT_GE(answers.size(), 2u);
        } else {
            EXPECT_EQ(depth, 6);
            EXPECT_EQ(answers.size(), 1u);
        }
    }
}

// Capped, the search ends early but the answer still waits for "stop"
// or "ponderhit", whichever cap ended it (at 1200 the depth, at 1900 the
// nodes); MultiPV shows the lines asked for, with any thread count.
TEST(StrengthProtocol, WaitsAndLinesAreKept) {
    init_test_tables();
    Position pos;
    set_from_fen(pos, Middlegame);
    for (int elo : {1200, 1900})
        for (const char *go : {"go infinite", "go ponder wtime 1000 btime 1000"}) {
            SCOPED_TRACE(std::to_string(elo) + " " + go);
            Session s(true, elo);
            s.send("setoption name Threads value 3");
            s.send("setoption name MultiPV value 2");
            s.send(std::string("position fen ") + Middlegame);
            s.send(go);
            Lines seen = s.expect_silence("bestmove", 500);
            s.send(starts_with(go, "go ponder") ? "ponderhit" : "stop");
            Lines rest = s.until("bestmove");
            seen.insert(seen.end(), rest.begin(), rest.end());
            EXPECT_NE(legal_move_named(pos, word_after(seen.back(), "bestmove")), MoveNone)
                << seen.back();
            bool second = false;
            for (const std::string &l : seen) {
                EXPECT_NE(word_after(l, "multipv"), "3") << l;
                second |= word_after(l, "multipv") == "2";
            }
            EXPECT_TRUE(second);
        }
}

}  // namespace
