// Searches driven through the UCI loop: stopping, quitting, pondering,
// clocks, MultiPV, self-play and the benchmark mode, as a GUI sees them.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/notation.h"
#include "core/position.h"
#include "core/queries.h"
#include "engine_process.h"
#include "movegen/movegen.h"
#include "support/legal_moves.h"
#include "support/test_init.h"

namespace {

using Lines = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

constexpr const char *BenchPosition =
    "r4rk1/1b2qppp/p1n1p3/1p6/1b1PN3/3BRN2/PP3PPP/R2Q2K1 b - - 7 16";
constexpr const char *MateInOne = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";

bool starts_with(const std::string &line, const std::string &prefix) {
    return line.compare(0, prefix.size(), prefix) == 0;
}

int count_starting(const Lines &lines, const std::string &prefix) {
    return int(std::count_if(lines.begin(), lines.end(),
                             [&](const std::string &l) { return starts_with(l, prefix); }));
}

std::string word_after(const std::string &line, const std::string &key) {
    std::istringstream words(line);
    for (std::string w; words >> w;)
        if (w == key && (words >> w)) return w;
    return "";
}

// An engine with its banner read, the book off and a small table.
struct Session {
    EngineProcess engine;
    Session() {
        EXPECT_TRUE(start_engine(engine));
        std::string banner;
        EXPECT_TRUE(next_line(engine, banner));
        send_line(engine, "setoption name OwnBook value false");
        send_line(engine, "setoption name Hash value 16");
    }
    void send(const std::string &line) { send_line(engine, line); }
    // Lines up to and including the first that starts with prefix.
    Lines until(const std::string &prefix, int timeout_ms = EngineTimeoutMs) {
        Lines seen;
        EXPECT_TRUE(wait_for_line(engine, prefix, &seen, timeout_ms)) << "waiting for " << prefix;
        return seen;
    }
    // Whatever arrives within ms, which must not contain prefix.
    void expect_silence(const std::string &prefix, int ms) {
        std::string line;
        auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            int left =
                int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                        .count());
            if (left <= 0 || !next_line(engine, line, left)) return;
            EXPECT_FALSE(starts_with(line, prefix)) << line;
        }
    }
};

// The score of the last line that has one, as "cp 0" or "mate 1".
std::string last_score(const Lines &lines) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        std::istringstream words(*it);
        for (std::string w; words >> w;) {
            std::string kind, value;
            if (w == "score" && words >> kind >> value) return kind + " " + value;
        }
    }
    return "";
}

TEST(SearchProtocol, StopEndsAnInfiniteSearch) {
    // Any line whose first word begins with the four letters stops the
    // search, whatever white space stands around it.
    for (const char *stop : {"stop", "stopping now", " stop", "\tstop\r"}) {
        Session s;
        s.send(std::string("position fen ") + BenchPosition);
        s.send("go infinite");
        s.until("info depth 3");
        s.send(stop);
        Lines seen = s.until("bestmove");
        EXPECT_EQ(count_starting(seen, "info nodes "), 1) << stop;
        EXPECT_TRUE(legal_in(BenchPosition, word_after(seen.back(), "bestmove"))) << seen.back();
        s.send("isready");
        s.until("readyok");
        close_input(s.engine);
        EXPECT_EQ(wait_exit(s.engine), 0);
    }
}

TEST(SearchProtocol, HalfALineDoesNotHoldTheSearch) {
    // A GUI that writes one line in two writes: the search must not wait
    // for the line's end, which here comes only after the answer.
    Session s;
    s.send(std::string("position fen ") + BenchPosition);
    s.send("go movetime 1000");
    s.until("info depth 3");
    send_text(s.engine, "isre");
    Lines seen = s.until("bestmove", 10000);
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(legal_in(BenchPosition, word_after(seen.back(), "bestmove"))) << seen.back();
    send_text(s.engine, "ady\n");
    s.until("readyok");
}

TEST(SearchProtocol, StopBehindAFloodOfInputIsHeard) {
    // Every poll reads all the lines waiting; a long line counts as many,
    // as the search reads it in pieces. Read one per poll, the floods
    // below hold "stop" back for minutes.
    std::string many_lines;
    for (int i = 0; i < 100000; i++) many_lines += "junk\n";
    struct Case {
        const char *what;
        std::string flood;
    } cases[] = {
        {"a 3 MB line", std::string(3 << 20, 'x') + "\n"},
        {"100000 lines", many_lines},
    };
    for (const Case &c : cases) {
        Session s;
        s.send(std::string("position fen ") + BenchPosition);
        s.send("go infinite");
        s.until("info depth 3");
        send_text(s.engine, c.flood + "stop\n");
        Lines seen = s.until("bestmove");
        ASSERT_FALSE(seen.empty()) << c.what;
        EXPECT_TRUE(legal_in(BenchPosition, word_after(seen.back(), "bestmove"))) << c.what;
        // The lines after "stop" are the command loop's.
        s.send("isready");
        s.until("readyok");
    }
}

TEST(SearchProtocol, QuitOrEndOfInputDuringASearch) {
    for (bool quit : {true, false}) {
        Session s;
        s.send(std::string("position fen ") + BenchPosition);
        s.send("go infinite");
        s.until("info depth 3");
        if (quit) s.send("quit");
        close_input(s.engine);
        EXPECT_EQ(wait_exit(s.engine), 0);
        Lines rest = remaining_lines(s.engine);
        ASSERT_FALSE(rest.empty());
        EXPECT_TRUE(starts_with(rest.back(), "bestmove ")) << rest.back();
        EXPECT_EQ(count_starting(rest, "bestmove "), 1);
    }
}

TEST(SearchProtocol, IsReadyIsAnsweredDuringASearch) {
    Session s;
    s.send(std::string("position fen ") + BenchPosition);
    s.send("go infinite");
    s.until("info depth 2");
    s.send("isready");
    Lines seen = s.until("readyok");
    EXPECT_EQ(count_starting(seen, "bestmove"), 0);
    s.send("stop");
    s.until("bestmove");
}

TEST(SearchProtocol, PonderWaitHoldsTheAnswer) {
    Session s;
    s.send("position startpos");
    s.send("go ponder depth 2");
    s.until("info depth 2 score");
    // Finished, but "bestmove" waits for the word "ponderhit" or "stop".
    s.send("stopping");
    s.send("isready");
    s.until("readyok");
    s.expect_silence("bestmove", 300);
    s.send("stop");
    Lines seen = s.until("bestmove");
    EXPECT_EQ(count_starting(seen, "info nodes "), 0) << "only the bestmove line follows the wait";

    s.send("go ponder depth 2");
    s.until("info depth 2 score");
    s.expect_silence("bestmove", 200);
    s.send("ponderhit");
    s.until("bestmove");

    // "quit" ends a ponder wait without an answer.
    s.send("go ponder depth 2");
    s.until("info depth 2 score");
    s.send("quit");
    EXPECT_EQ(wait_exit(s.engine), 0);
    EXPECT_EQ(count_starting(remaining_lines(s.engine), "bestmove"), 0);
}

TEST(SearchProtocol, FinishedSearchesHearWordsWithWhiteSpaceAround) {
    // GUIs that end lines with CR LF, or add blanks.
    struct Case {
        const char *fen;
        const char *go;
        const char *finished;  // the line that shows the search is over
        const char *release;
    } cases[] = {
        {MateInOne, "go infinite", "info depth 100 score", "stop\r"},
        {MateInOne, "go infinite", "info depth 100 score", " \tstop "},
        {BenchPosition, "go ponder depth 2", "info depth 2 score", "ponderhit\r"},
        {BenchPosition, "go ponder depth 2", "info depth 2 score", "stop \r"},
    };
    Session s;
    for (const Case &c : cases) {
        s.send(std::string("position fen ") + c.fen);
        s.send(c.go);
        s.until(c.finished);
        s.expect_silence("bestmove", 200);
        s.send(c.release);
        Lines seen = s.until("bestmove", 10000);
        ASSERT_FALSE(seen.empty()) << c.go << " / " << c.release;
        EXPECT_TRUE(legal_in(c.fen, word_after(seen.back(), "bestmove"))) << seen.back();
    }
    // "quit" ends the wait without an answer.
    s.send(std::string("position fen ") + BenchPosition);
    s.send("go ponder depth 2");
    s.until("info depth 2 score");
    s.expect_silence("bestmove", 200);
    s.send("quit\r");
    EXPECT_EQ(wait_exit(s.engine, 10000), 0);
    EXPECT_EQ(count_starting(remaining_lines(s.engine), "bestmove"), 0);
}

TEST(SearchProtocol, PonderhitHandsTheSearchToTheClock) {
    Session s;
    s.send(std::string("position fen ") + BenchPosition);
    s.send("go ponder wtime 2000 btime 2000");
    s.until("info depth 3");
    s.expect_silence("bestmove", 300);
    auto hit = Clock::now();
    s.send("ponderhit");
    Lines seen = s.until("bestmove", 5000);
    auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - hit).count();
    EXPECT_LT(spent, 2000);
    EXPECT_TRUE(legal_in(BenchPosition, word_after(seen.back(), "bestmove")));
}

TEST(SearchProtocol, InfiniteAnalysisWaitsForStopEvenWhenDone) {
    Session s;
    s.send(std::string("position fen ") + MateInOne);
    s.send("go infinite");
    Lines seen = s.until("info depth 100 score");
    EXPECT_EQ(word_after(seen.back(), "mate"), "1");
    s.expect_silence("bestmove", 300);
    s.send("stop");
    EXPECT_EQ(s.until("bestmove").back(), "bestmove a1a8");
    // A move time is no infinite analysis: it answers by itself.
    s.send("go movetime 60000");
    s.until("bestmove", 10000);
}

TEST(SearchProtocol, OddGoNumbersAnswerWithALegalMove) {
    Session s;
    s.send(std::string("position fen ") + BenchPosition);
    for (const char *go :
         {"go nodes 1", "go movetime 1", "go depth 1", "go wtime -5 btime -5", "go movetime -20",
          "go nodes -3", "go depth -2", "go movestogo -1 wtime 100", "go wtime 50 winc 100000",
          "go depth 2 nodes 0 movetime 0"}) {
        s.send(go);
        Lines seen = s.until("bestmove", 10000);
        EXPECT_TRUE(legal_in(BenchPosition, word_after(seen.back(), "bestmove"))) << go;
    }
    // A depth beyond reach is simply never reached.
    s.send("go depth 1000");
    s.until("info depth 4");
    s.send("stop");
    EXPECT_TRUE(legal_in(BenchPosition, word_after(s.until("bestmove").back(), "bestmove")));
}

TEST(SearchProtocol, StopRightAfterGoStillAnswersWithAMove) {
    Session s;
    s.send(std::string("position fen ") + BenchPosition);
    for (int i = 0; i < 5; i++) {
        s.send("go infinite");
        s.send("stop");
        Lines seen = s.until("bestmove");
        EXPECT_TRUE(legal_in(BenchPosition, word_after(seen.back(), "bestmove"))) << seen.back();
    }
}

TEST(SearchProtocol, FiftyMoveRuleCountsFromTheFenClock) {
    struct Case {
        const char *fen;
        const char *score;  // empty: anything but a draw score
    } cases[] = {
        {"7k/8/8/8/8/8/8/KR6 w - - 99 80", "cp 0"},
        {"7k/8/8/8/8/8/8/KR6 w - - 0 80", ""},
        // Mate on the hundredth ply stands; at 100 the game is drawn
        // before the mate can be given.
        {"7k/8/6K1/8/8/8/8/R7 w - - 99 80", "mate 1"},
        {"7k/8/6K1/8/8/8/8/R7 w - - 100 80", "cp 0"},
    };
    Session s;
    for (const Case &c : cases) {
        s.send(std::string("position fen ") + c.fen);
        s.send("go depth 6");
        Lines seen = s.until("bestmove");
        std::string score = last_score(seen);
        if (*c.score)
            EXPECT_EQ(score, c.score) << c.fen;
        else
            EXPECT_TRUE(score.rfind("cp ", 0) == 0 && score != "cp 0") << c.fen << ": " << score;
        EXPECT_TRUE(legal_in(c.fen, word_after(seen.back(), "bestmove"))) << c.fen;
    }
}

TEST(SearchProtocol, Chess960CastlingFromXFenLetters) {
    // The GUI castles on a position whose rights it wrote as KQkq; the
    // engine must play the castling and answer for the side now to move.
    struct Case {
        const char *command;
        const char *reached;  // as "d" writes it
    } cases[] = {
        {"position fen bqnbrkrn/pppppppp/8/8/8/8/PPPPPPPP/BQNBRKRN w KQkq - 0 1 moves f1g1",
         "bqnbrkrn/pppppppp/8/8/8/8/PPPPPPPP/BQNBRRKN b kq -"},
        {"position fen 1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w KQkq - 0 1 moves e1b1 e8g8",
         "1r3rk1/pppppppp/8/8/8/8/PPPPPPPP/2KR2R1 w - -"},
        {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1h1",
         "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq -"},
    };
    Session s;
    s.send("setoption name UCI_Chess960 value true");
    for (const Case &c : cases) {
        s.send(c.command);
        s.send("d");
        s.send("go depth 3");
        Lines seen = s.until("bestmove");
        EXPECT_EQ(count_starting(seen, c.reached), 1) << c.command;
        EXPECT_EQ(count_starting(seen, "info string"), 0) << c.command;
        // d's text carries the rights as KQkq letters, read back the same.
        EXPECT_TRUE(legal_in(c.reached, word_after(seen.back(), "bestmove"), true))
            << c.command << ": " << seen.back();
    }
}

TEST(SearchProtocol, MultiPVWithFewerMovesThanLines) {
    // Black has exactly two legal moves, Kg8 and Kh7.
    const std::string two = "7k/8/5K2/8/8/8/8/R7 b - - 0 1";
    init_test_tables();
    Position pos;
    MoveListEntry list[MaxMoves];
    set_from_fen(pos, two);
    ASSERT_EQ(collect_legal_moves(pos, list), 2);

    Session s;
    s.send("setoption name MultiPV value 3");
    s.send("position fen " + two);
    s.send("go depth 4");
    Lines seen = s.until("bestmove");
    EXPECT_GT(count_starting(seen, "info multipv 1 "), 0);
    EXPECT_EQ(count_starting(seen, "info multipv 1 "), count_starting(seen, "info multipv 2 "));
    EXPECT_EQ(count_starting(seen, "info multipv 3 "), 0);
    // Two lines after each root move searched, iterations 2 to 4.
    EXPECT_EQ(count_starting(seen, "info multipv "), 2 * 2 * 3);
    EXPECT_TRUE(legal_in(two, word_after(seen.back(), "bestmove")));
}

TEST(SearchProtocol, GameClockIsNeverExceeded) {
    init_test_tables();
    Session s;
    Position pos;
    set_from_fen(pos, StartFen);
    std::string moves;
    int clock[2] = {1500, 1500};
    for (int ply = 0; ply < 24; ply++) {
        s.send("position startpos" + (moves.empty() ? "" : " moves" + moves));
        s.send("go wtime " + std::to_string(clock[White]) + " btime " +
               std::to_string(clock[Black]));
        auto t0 = Clock::now();
        Lines seen = s.until("bestmove", 10000);
        int spent =
            int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count());
        Color us = pos.side_to_move;
        clock[us] -= spent;
        ASSERT_GT(clock[us], 0) << "ply " << ply << " took " << spent << " ms";
        Move m = legal_move_named(pos, word_after(seen.back(), "bestmove"));
        ASSERT_NE(m, MoveNone) << seen.back();
        UndoState u;
        make_move(pos, m, u);
        moves += " " + move_to_uci(m);
        MoveListEntry list[MaxMoves];
        if (collect_legal_moves(pos, list) == 0) break;
    }
}

// Under the sanitizers every node costs many times more and the rest of
// the suite runs beside this test: more answers may come late.
#ifdef VORPELT_SANITIZED
constexpr int AllowedLateAnswers = 10;
#else
constexpr int AllowedLateAnswers = 3;
#endif

TEST(SearchProtocol, ShortClockWithALargeIncrementIsNeverExceeded) {
    // Middle games whose iterations run past a few milliseconds. The
    // engine's own time in its last line must stay below the clock; a few
    // answers may come late on a machine busy with other work (when the
    // clock was read every 30000 nodes, a third of them did).
    // One thread, so that helpers do not compete for a crowded machine.
    const char *positions[] = {
        "r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15",
        "r1bbk1nr/pp3p1p/2n5/1N4p1/2Np1B2/8/PPP2PPP/2KR1B1R w kq - 0 13",
        "2rqkb1r/ppp2p2/2npb1p1/1N1Nn2p/2P1PP2/8/PP2B1PP/R1BQK2R b KQ - 0 11",
        "r1q2rk1/2p1bppp/2Pp4/p6b/Q1PNp3/4B3/PP1R1PPP/2K4R w - - 2 18",
        "4k2r/1pb2ppp/1p2p3/1R1p4/3P4/2r1PN2/P4PPP/1R4K1 b - - 3 22",
        "3q2k1/pb3p1p/4pbp1/2r5/PpN2N2/1P2P2P/5PP1/Q2R2K1 b - - 4 26",
    };
    Session s;
    s.send("setoption name Threads value 1");
    int late = 0;
    std::string late_answers;
    for (int clock : {10, 15, 20})
        for (int round = 0; round < 2; round++)
            for (const char *fen : positions) {
                s.send(std::string("position fen ") + fen);
                std::string c = std::to_string(clock);
                s.send("go wtime " + c + " btime " + c + " winc 5000 binc 5000");
                auto t0 = Clock::now();
                Lines seen = s.until("bestmove", 10000);
                int spent =
                    int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0)
                            .count());
                ASSERT_GE(seen.size(), 2u);
                EXPECT_TRUE(legal_in(fen, word_after(seen.back(), "bestmove"))) << fen;
                const std::string &summary = seen[seen.size() - 2];
                ASSERT_TRUE(starts_with(summary, "info nodes ")) << summary;
                int reported = std::stoi(word_after(summary, "time"));
                if (reported >= clock) {
                    late++;
                    late_answers += "\n" + c + " ms: " + summary;
                }
                EXPECT_LT(spent, clock + 500) << fen << " on " << c << " ms";
            }
    EXPECT_LE(late, AllowedLateAnswers) << late_answers;
}

uint64_t last_node_count(const Lines &lines) {
    for (auto l = lines.rbegin(); l != lines.rend(); ++l)
        if (starts_with(*l, "info nodes ")) return std::stoull(word_after(*l, "nodes"));
    return 0;
}

TEST(SearchProtocol, CrowdedPositionAnswersWithinItsLimits) {
    // Ten queens and a crowd of minor pieces, where the quiescence search
    // finds no end of captures: each of these once took from 24 seconds
    // to minutes.
    const std::string crowded = "1n2k1n1/3n1qb1/rnqr4/nN1bq2N/N1n3qQ/NQQ1N3/1R4Q1/B3KB1R b - - 0 1";
    // The clock's limit, when there is one, with the slack of a busy
    // machine: the engine plans 125 ms of it.
    struct Case {
        const char *go;
        uint64_t most_nodes;
        int within_ms;
    } cases[] = {
        {"go depth 1", 8000000, 0},
        {"go nodes 2000", 100000, 0},
        {"go nodes 1", 100000, 0},
        {"go wtime 1000 btime 1000", 8000000, 1000},
    };
    Session s;
    s.send("position fen " + crowded);
    for (const Case &c : cases) {
        s.send(c.go);
        auto t0 = Clock::now();
        // Sanitizer builds on a busy machine take tens of seconds for the
        // 2.7 million nodes of "go depth 1".
        Lines seen = s.until("bestmove", 120000);
        int spent =
            int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count());
        ASSERT_FALSE(seen.empty()) << c.go;
        EXPECT_TRUE(legal_in(crowded, word_after(seen.back(), "bestmove"))) << c.go;
        EXPECT_LT(last_node_count(seen), c.most_nodes) << c.go;
        if (c.within_ms) {
            EXPECT_LT(spent, c.within_ms) << c.go;
        }
    }
}

TEST(SearchProtocol, SelfPlayGamesStayLegal) {
    init_test_tables();
    const char *starts[] = {
        StartFen,
        "r3k2r/pppq1ppp/2npbn2/4p3/4P3/2NPBN2/PPPQ1PPP/R3K2R w KQkq - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 1",
        "8/1P4k1/8/3p4/2P5/8/5Kp1/8 w - - 0 1",
        "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    };
    Session s;
    for (const char *fen : starts) {
        Position pos;
        ASSERT_TRUE(set_from_fen(pos, fen));
        std::string moves;
        s.send("ucinewgame");
        for (int ply = 0; ply < 80; ply++) {
            MoveListEntry list[MaxMoves];
            if (collect_legal_moves(pos, list) == 0 || is_drawn(pos)) break;
            s.send(std::string("position fen ") + fen + (moves.empty() ? "" : " moves" + moves));
            s.send("go nodes 3000");
            Lines seen = s.until("bestmove", 10000);
            Move m = legal_move_named(pos, word_after(seen.back(), "bestmove"));
            ASSERT_NE(m, MoveNone) << to_fen(pos) << ": " << seen.back();
            UndoState u;
            make_move(pos, m, u);
            if (pos.halfmove_clock == 0) pos.game_ply = 0;
            moves += " " + move_to_uci(m);
        }
    }
}

// The clock-dependent words of an info line dropped.
std::string without_clock(const std::string &line) {
    std::istringstream words(line);
    std::string kept;
    for (std::string w; words >> w;) {
        if (w == "time" || w == "nps") {
            words >> w;
            continue;
        }
        kept += w + " ";
    }
    return kept;
}

TEST(SearchProtocol, SameSearchAfterUciNewGameGivesTheSameLines) {
    Session s;
    // Only a one-thread search repeats itself exactly.
    s.send("setoption name Threads value 1");
    Lines runs[2];
    for (Lines &run : runs) {
        s.send("ucinewgame");
        s.send(std::string("position fen ") + BenchPosition);
        s.send("go depth 8");
        Lines seen = s.until("bestmove");
        // The once-a-second lines ("info nodes" before the final one, and
        // "info currmove" after the first second) come with the clock: a
        // slow machine shows more of them.
        for (size_t i = 0; i < seen.size(); i++) {
            bool periodic = starts_with(seen[i], "info currmove ") ||
                            (starts_with(seen[i], "info nodes ") && i + 2 < seen.size());
            if (!periodic) run.push_back(without_clock(seen[i]));
        }
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST(SearchProtocol, CurrentLineOnRequest) {
    Session s;
    s.send("setoption name UCI_ShowCurrLine value true");
    s.send(std::string("position fen ") + BenchPosition);
    // The first request comes with the first poll after a second, which
    // on a crowded machine may come after any fixed search time.
    s.send("go infinite");
    Lines seen = s.until("info currline ");
    s.send("stop");
    s.until("bestmove");
    ASSERT_FALSE(seen.empty());
    ASSERT_TRUE(starts_with(seen.back(), "info currline "));
    // A thread's line: the root move and the moves below it, all legal.
    // Thread 1 comes first unless it is waiting for the others at the
    // root.
    std::istringstream words(seen.back().substr(14));
    int thread = 0;
    std::string move;
    words >> thread >> move;
    EXPECT_GE(thread, 1);
    EXPECT_LE(thread, 8);  // the most threads the engine runs
    EXPECT_TRUE(legal_in(BenchPosition, move)) << seen.back();
}

#ifndef VORPELT_SANITIZED
// Address space limited to 1 GB: a 4096 MB table cannot be had. The engine
// keeps playing on a smaller table, says which, and asks again at every
// "isready", "ucinewgame" and "go" (the memory may have come back).
TEST(SearchProtocol, HashThatCannotBeHadFallsBack) {
    EngineProcess engine;
    engine.address_space_limit = 1000ull << 20;
    ASSERT_TRUE(start_engine(engine));
    send_line(engine, "setoption name OwnBook value false");
    send_line(engine, "setoption name Hash value 4096");
    const std::string notice =
        "info string Failed to allocate 4096 MB for transposition table, "
        "using ";
    const struct {
        std::vector<std::string> commands;
        const char *answer;
        int notices;
    } cases[] = {{{"go depth 1"}, "bestmove", 1},
                 {{"isready"}, "readyok", 1},
                 {{"ucinewgame", "go depth 3"}, "bestmove", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.commands.back());
        for (const std::string &command : c.commands) send_line(engine, command);
        Lines seen;
        ASSERT_TRUE(wait_for_line(engine, c.answer, &seen));
        ASSERT_EQ(count_starting(seen, notice), c.notices);
        for (const std::string &line : seen)
            if (starts_with(line, notice)) {
                int mb = std::stoi(line.substr(notice.size()));
                EXPECT_GE(mb, 1) << line;
                EXPECT_LE(mb, 1024) << line;
                EXPECT_EQ(line.substr(line.size() - 3), " MB") << line;
            }
    }
    send_line(engine, "setoption name Hash value 16");
    send_line(engine, "go depth 1");
    Lines seen;
    ASSERT_TRUE(wait_for_line(engine, "bestmove", &seen));
    EXPECT_EQ(count_starting(seen, "info string"), 0);
    send_line(engine, "quit");
    EXPECT_EQ(wait_exit(engine), 0);
    EXPECT_EQ(engine.errors, "");
}
#endif

#ifndef VORPELT_SANITIZED
// Address space limited to 60 MB: not every helper's stack can be had.
// The engine still answers "uci", says which thread failed, offers and
// uses only the threads it has (and says so when asked for more), and
// searches. With 20 MB it runs on one thread.
TEST(SearchProtocol, ThreadsThatCannotBeHadAreReported) {
    for (unsigned long long kb : {60000ull, 20000ull}) {
        SCOPED_TRACE(kb);
        EngineProcess engine;
        engine.address_space_limit = kb << 10;
        ASSERT_TRUE(start_engine(engine));
        send_line(engine, "uci");
        Lines seen;
        ASSERT_TRUE(wait_for_line(engine, "uciok", &seen));
        const std::string failed = "info string Failed to start search thread ";
        ASSERT_EQ(count_starting(seen, failed), 1);
        int threads = 0;
        for (const std::string &line : seen) {
            if (starts_with(line, failed)) {
                threads = std::stoi(word_after(line, "most"));
                EXPECT_EQ(std::stoi(line.substr(failed.size())), threads + 1) << line;
            }
        }
        ASSERT_GE(threads, 1);
        ASSERT_LT(threads, 8);
        if (kb == 20000) {
            EXPECT_EQ(threads, 1);
        }
        // The default: the processors, at most 7, and no more than there are.
        int processors = std::max(1, int(std::thread::hardware_concurrency()));
        int default_threads = std::min({processors, 7, threads});
        EXPECT_EQ(count_starting(seen, "option name Threads type spin default " +
                                           std::to_string(default_threads) + " min 1 max 8"),
                  1);

        send_line(engine, "setoption name Threads value 8");
        send_line(engine, "setoption name OwnBook value false");
        send_line(engine, "isready");
        seen.clear();
        ASSERT_TRUE(wait_for_line(engine, "readyok", &seen));
        std::string n = std::to_string(threads);
        EXPECT_EQ(seen.front(), "info string Threads 8: only " + n + " search thread" +
                                    (threads == 1 ? "" : "s") + " could be started, using " + n);
        send_line(engine, "position startpos");
        send_line(engine, "go depth 8");
        seen.clear();
        ASSERT_TRUE(wait_for_line(engine, "bestmove", &seen));
        EXPECT_TRUE(legal_in(StartFen, word_after(seen.back(), "bestmove"))) << seen.back();
        send_line(engine, "quit");
        EXPECT_EQ(wait_exit(engine), 0);
        EXPECT_EQ(engine.errors, "");
    }
}
#endif

TEST(SearchProtocol, BenchWritesFifteenBlocks) {
    std::string dir = ::testing::TempDir() + "vorpelt_bench_XXXXXX";
    ASSERT_NE(::mkdtemp(&dir[0]), nullptr);
    {
        std::ofstream earlier(dir + "/bench.txt");
        earlier << "kept\n";
    }
    EngineProcess engine;
    ASSERT_TRUE(start_engine(engine, {"bench", "16", "1"}, dir));
    // Each position's search is stopped as soon as it has begun.
    for (int i = 0; i < 15; i++) {
        ASSERT_TRUE(wait_for_line(engine, "info depth 2")) << "position " << i + 1;
        send_line(engine, "stop");
        ASSERT_TRUE(wait_for_line(engine, "bestmove")) << "position " << i + 1;
    }
    EXPECT_EQ(wait_exit(engine), 0);
    std::ifstream in(dir + "/bench.txt");
    Lines log;
    for (std::string line; std::getline(in, line);) log.push_back(line);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "kept");
    EXPECT_EQ(count_starting(log, "Searching: "), 15);
    EXPECT_EQ(count_starting(log, "Nodes: "), 15);
    EXPECT_EQ(count_starting(log, "Best move: "), 15);
    EXPECT_EQ(count_starting(log, "Ponder move: "), 15);
    EXPECT_EQ(log.back(), "");
    unlink((dir + "/bench.txt").c_str());
    rmdir(dir.c_str());
}

// "go mate N" on small endgames. Mates checked here by trying every line.
constexpr const char *MateInTwo = "k7/8/2K5/8/8/8/8/7R w - - 0 1";
constexpr const char *MateInThree = "k7/8/8/3K4/8/8/8/7R w - - 0 1";
constexpr const char *Checkmated = "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1";
constexpr const char *MatedInOne = "k7/8/1K6/8/8/8/8/7R b - - 0 1";

bool mates_within(Position &pos, int moves);

// After a move: the side to move is checkmated, or is mated within moves
// whatever it plays.
bool defender_is_lost(Position &pos, int moves) {
    MoveListEntry list[MaxMoves];
    int count = collect_legal_moves(pos, list);
    if (count == 0) return in_check(pos);
    if (moves == 0) return false;
    for (int i = 0; i < count; i++) {
        UndoState u;
        make_move(pos, list[i].move, u);
        bool lost = mates_within(pos, moves);
        unmake_move(pos, list[i].move, u);
        if (!lost) return false;
    }
    return true;
}

// The side to move mates within moves against every defence.
bool mates_within(Position &pos, int moves) {
    if (moves == 0) return false;
    MoveListEntry list[MaxMoves];
    int count = collect_legal_moves(pos, list);
    for (int i = 0; i < count; i++) {
        UndoState u;
        make_move(pos, list[i].move, u);
        bool mates = defender_is_lost(pos, moves - 1);
        unmake_move(pos, list[i].move, u);
        if (mates) return true;
    }
    return false;
}

// The move named in the bestmove line mates within moves.
bool answer_mates_within(const std::string &fen, const std::string &bestmove_line, int moves) {
    init_test_tables();
    Position pos;
    set_from_fen(pos, fen);
    Move m = find_legal_move(pos, word_after(bestmove_line, "bestmove"));
    if (m == MoveNone) return false;
    UndoState u;
    make_move(pos, m, u);
    return defender_is_lost(pos, moves - 1);
}

TEST(SearchProtocol, MateFixturesNeedTheirMoves) {
    init_test_tables();
    struct Case {
        const char *fen;
        int moves;
    } cases[] = {{MateInOne, 1}, {MateInTwo, 2}, {MateInThree, 3}};
    for (const Case &c : cases) {
        Position pos;
        set_from_fen(pos, c.fen);
        EXPECT_TRUE(mates_within(pos, c.moves)) << c.fen;
        EXPECT_FALSE(mates_within(pos, c.moves - 1)) << c.fen;
    }
}

TEST(SearchProtocol, GoMateAnswersOnceTheMateIsProven) {
    struct Case {
        const char *fen;
        const char *go;
        int moves;  // the mate the answer gives
    } cases[] = {
        {MateInOne, "go mate 1", 1},
        {MateInTwo, "go mate 2", 2},
        {MateInThree, "go mate 3", 3},
        {MateInTwo, "go mate 4", 2},  // at most N moves
        {MateInThree, "go mate 3 depth 40", 3},
        {MateInThree, "go mate 3 wtime 600000 btime 600000", 3},
    };
    Session s;
    for (const Case &c : cases) {
        s.send(std::string("position fen ") + c.fen);
        s.send(c.go);
        Lines seen = s.until("bestmove", 10000);
        ASSERT_FALSE(seen.empty()) << c.go;
        EXPECT_EQ(last_score(seen), "mate " + std::to_string(c.moves)) << c.fen << " " << c.go;
        EXPECT_TRUE(answer_mates_within(c.fen, seen.back(), c.moves))
            << c.go << ": " << seen.back();
    }
}

TEST(SearchProtocol, GoMateWithoutSuchAMateWaitsForStop) {
    struct Case {
        const char *fen;
        const char *go;
        const char *searching;  // a line that comes before any mate could end it
    } cases[] = {
        {StartFen, "go mate 2", "info depth 5"},
        {MateInThree, "go mate 2", "info depth 9"},
        {MatedInOne, "go mate 1", "info depth 100 score mate -1"},
        {Checkmated, "go mate 1", "info depth 100"},
        // Infinite analysis answers only after "stop", mate or not.
        {MateInOne, "go infinite mate 1", "info depth 2 score mate 1"},
    };
    Session s;
    for (const Case &c : cases) {
        s.send(std::string("position fen ") + c.fen);
        s.send(c.go);
        Lines seen = s.until(c.searching);
        EXPECT_EQ(count_starting(seen, "bestmove"), 0) << c.fen << " " << c.go;
        s.expect_silence("bestmove", 200);
        s.send("stop");
        seen = s.until("bestmove");
        ASSERT_FALSE(seen.empty());
        if (std::string(c.fen) == Checkmated)
            EXPECT_EQ(seen.back(), "bestmove (none)");
        else
            EXPECT_TRUE(legal_in(c.fen, word_after(seen.back(), "bestmove"))) << seen.back();
    }
}

TEST(SearchProtocol, GoMateEndsByTheOtherLimits) {
    struct Case {
        const char *fen;
        const char *go;
        const char *last_depth;  // the last iteration's line, or nullptr
    } cases[] = {
        {MateInThree, "go mate 2 depth 3", "info depth 3 score cp"},
        {StartFen, "go mate 2 depth 3", "info depth 3 score cp"},
        {StartFen, "go mate 2 nodes 20000", nullptr},
        {StartFen, "go mate 2 movetime 200", nullptr},
        {StartFen, "go mate 2 wtime 300 btime 300", nullptr},
        // No number, or a bad one: no mate search, as a plain "go".
        {StartFen, "go mate", nullptr},
        {StartFen, "go mate x", nullptr},
        {StartFen, "go mate 0", nullptr},
        {StartFen, "go mate -3", nullptr},
    };
    Session s;
    for (const Case &c : cases) {
        s.send(std::string("position fen ") + c.fen);
        s.send(c.go);
        Lines seen = s.until("bestmove", 10000);
        ASSERT_FALSE(seen.empty()) << c.go;
        EXPECT_TRUE(legal_in(c.fen, word_after(seen.back(), "bestmove")))
            << c.go << ": " << seen.back();
        if (c.last_depth) {
            std::string last;
            for (const std::string &line : seen)
                if (starts_with(line, "info depth ") && line.find(" score ") != std::string::npos)
                    last = line;
            EXPECT_TRUE(starts_with(last, c.last_depth)) << c.go << ": " << last;
        }
    }
}

TEST(SearchProtocol, PonderingOnAMateWaitsForPonderhitOrStop) {
    Session s;
    for (const char *release : {"ponderhit", "stop"}) {
        s.send(std::string("position fen ") + MateInThree);
        s.send("go ponder mate 3");
        // The mate is proven within milliseconds; the answer still waits.
        s.until("info depth 3");
        s.expect_silence("bestmove", 300);
        s.send(release);
        Lines seen = s.until("bestmove");
        ASSERT_FALSE(seen.empty());
        EXPECT_TRUE(answer_mates_within(MateInThree, seen.back(), 3))
            << release << ": " << seen.back();
    }
    // After "ponderhit" a mate search without a mate found goes on until "stop".
    s.send("position startpos");
    s.send("go ponder mate 2");
    s.until("info depth 3");
    s.send("ponderhit");
    s.until("info depth 5");
    s.expect_silence("bestmove", 200);
    s.send("stop");
    EXPECT_TRUE(legal_in(StartFen, word_after(s.until("bestmove").back(), "bestmove")));
}

}  // namespace

// A node limit stops the search within a few nodes of it with one thread
// and within a small share of it with several, not at the next multiple
// of the poll interval.
TEST(SearchProtocol, NodeLimitStopsNearIt) {
    const struct {
        int threads, nodes, most_over;
    } cases[] = {{1, 31000, 310}, {1, 61000, 610}, {4, 31000, 1550}, {8, 61000, 3050}};
    Session s;
    s.send("position fen " + std::string(BenchPosition));
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(c.nodes));
        s.send("setoption name Threads value " + std::to_string(c.threads));
        s.send("go nodes " + std::to_string(c.nodes));
        uint64_t nodes = last_node_count(s.until("bestmove", 120000));
        EXPECT_GE(nodes, uint64_t(c.nodes));
        EXPECT_LE(nodes, uint64_t(c.nodes + c.most_over));
    }
}

#ifdef __linux__
// Resident memory of the engine process, in MB.
long resident_mb(const EngineProcess &engine) {
    std::ifstream status("/proc/" + std::to_string(engine.pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (starts_with(line, "VmRSS:")) return std::stol(line.substr(6)) / 1024;
    return -1;
}

// The table is had in full (its memory resident) before the engine says
// it is ready, so that the GUI's first "go" does not pay for it on its
// clock: the default one by "uciok" already, a new size by "readyok",
// also when "ucinewgame" comes first. The old one is given back.
TEST(SearchProtocol, TheTableIsHadBeforeReadyok) {
    EngineProcess engine;
    ASSERT_TRUE(start_engine(engine));
    send_line(engine, "uci");
    ASSERT_TRUE(wait_for_line(engine, "uciok"));
    EXPECT_GE(resident_mb(engine), 32);
    const struct {
        std::vector<std::string> commands;
        long least_mb, most_mb;
    } cases[] = {{{"setoption name Hash value 256", "isready"}, 256, 0},
                 {{"setoption name Hash value 64", "ucinewgame", "isready"}, 64, 200}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.commands.front());
        for (const std::string &command : c.commands) send_line(engine, command);
        ASSERT_TRUE(wait_for_line(engine, "readyok", nullptr, 120000));
        long mb = resident_mb(engine);
        EXPECT_GE(mb, c.least_mb);
#ifndef VORPELT_SANITIZED
        if (c.most_mb) {
            EXPECT_LE(mb, c.most_mb);
        }
#endif
    }
    send_line(engine, "quit");
    EXPECT_EQ(wait_exit(engine), 0);
}
#endif

// A search after the table was emptied, however that came about, searches
// as one on a new table; one after another on the same table searches
// fewer nodes. (One thread: the node counts are the same every time.)
// With the correction history on, what it learnt goes too.
TEST(SearchProtocol, EveryWayOfEmptyingTheTableEmptiesIt) {
    for (const char *correction : {"false", "true"}) {
        SCOPED_TRACE(std::string("Correction History ") + correction);
        Session s;
        const std::string position = "position fen " + std::string(BenchPosition);
        auto search = [&] {
            s.send(position);
            s.send("go depth 8");
            return last_node_count(s.until("bestmove", 120000));
        };
        s.send("setoption name Threads value 1");
        s.send(std::string("setoption name Correction History value ") + correction);
        s.send("isready");
        s.until("readyok");
        const uint64_t fresh = search();
        EXPECT_NE(search(), fresh);
        const std::vector<std::string> ways[] = {
            {"setoption name Clear Hash", "isready"},
            {"setoption name Clear Hash"},
            {"ucinewgame"},
            {"ucinewgame", "isready"},
            {"setoption name Hash value 32", "isready", "setoption name Hash value 16", "isready"},
            {"setoption name Hash value 32", "ucinewgame", "setoption name Hash value 16"},
        };
        for (const auto &way : ways) {
            SCOPED_TRACE(way.front() + " ... " + way.back());
            for (const std::string &command : way) s.send(command);
            EXPECT_EQ(search(), fresh);
        }
    }
}
