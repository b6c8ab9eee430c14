// Soak test: the engine plays itself through the UCI loop, one engine
// process per side, and every "bestmove" is checked against the legal
// moves. Games start from varied positions (with a few random opening
// plies) and end at mate, a draw or a ply cap.
//
// Usage: selfplay [engine] [games] [base-ms] [increment-ms] [seed]
// Exit status 1 when an engine answered with an illegal move, hung or died.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/notation.h"
#include "core/position.h"
#include "core/queries.h"
#include "movegen/movegen.h"
#include "uci/uci.h"

namespace {

// The random opening plies count towards this cap. A game that reaches it is tallied apart from
// the draws.
constexpr int MaxGamePlies = 200;
// Allowed silence before one line of output: wait_for starts the time afresh for each line it
// reads.
constexpr int ReplyTimeoutMs = 60000;

// Taken in turn by game number modulo the array length, so with these eight entries game 9 starts
// from the first again.
const char *const StartPositions[] = {
    StartFen,
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "r3k2r/pppq1ppp/2npbn2/4p3/4P3/2NPBN2/PPPQ1PPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/1P4k1/8/3p4/2P5/8/5Kp1/8 w - - 0 1",
    "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
};

// One child process: "to" is the write end of its standard input, "from" the read end of its
// standard output, and "buffer" holds bytes read but not yet handed out as lines.
struct Engine {
    pid_t pid = -1;
    int to = -1, from = -1;
    std::string buffer;
};

// Forks the engine with a pipe in each direction. Each process closes the ends it does not use: if
// the parent kept out[1], its reads would never see end of output after the engine exits.
bool start(Engine &e, const char *path) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return false;
    e.pid = fork();
    if (e.pid < 0) return false;
    if (e.pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        execl(path, path, static_cast<char *>(nullptr));
        // Reached when execl fails. start has already returned true in the parent by then, so a
        // bad path shows up as end of output while main waits for "readyok".
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    e.to = in[1];
    e.from = out[0];
    return true;
}

// A write to an engine that has died fails here with a message, because main ignores SIGPIPE. The
// wait that follows is what reports the failure to the caller.
void send(Engine &e, const std::string &line) {
    std::string text = line + "\n";
    if (write(e.to, text.data(), text.size()) < 0) std::perror("write");
}

// Next line from the engine, or false on timeout or end of output.
bool read_line_from(Engine &e, std::string &line, int timeout_ms) {
    // Fixed once per call, so output that arrives in pieces without a newline cannot extend the
    // wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        // The buffer is searched before polling because one read can bring several lines: after
        // "info x\nbestmove e2e4\n" the second call returns without touching the pipe.
        size_t nl = e.buffer.find('\n');
        if (nl != std::string::npos) {
            line = e.buffer.substr(0, nl);
            e.buffer.erase(0, nl + 1);
            return true;
        }
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                           deadline - std::chrono::steady_clock::now())
                           .count());
        if (left <= 0) return false;
        pollfd p{e.from, POLLIN, 0};
        // A timeout or an interrupted poll goes round again, and the deadline test above decides
        // whether to give up.
        if (poll(&p, 1, left) <= 0) continue;
        char chunk[4096];
        ssize_t n = read(e.from, chunk, sizeof chunk);
        if (n <= 0) return false;
        e.buffer.append(chunk, size_t(n));
    }
}

// Drops the lines that do not start with the prefix, such as search info, and leaves the matching
// one in "line".
bool wait_for(Engine &e, const std::string &prefix, std::string &line) {
    while (read_line_from(e, line, ReplyTimeoutMs))
        if (line.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

// The read end stays open until the engine has exited, so its last output does not hit a broken
// pipe. waitpid also keeps finished engines from piling up as zombies.
void stop(Engine &e) {
    send(e, "quit");
    close(e.to);
    int status = 0;
    waitpid(e.pid, &status, 0);
    close(e.from);
}

}  // namespace

int main(int argc, char *argv[]) {
    const char *engine_path = argc > 1 ? argv[1] : "build/vorpelt";
    int games = argc > 2 ? std::atoi(argv[2]) : 8;
    int base = argc > 3 ? std::atoi(argv[3]) : 2000;
    int increment = argc > 4 ? std::atoi(argv[4]) : 20;
    unsigned seed = argc > 5 ? unsigned(std::atoi(argv[5])) : 1;
    signal(SIGPIPE, SIG_IGN);
    init_engine_tables();

    // One generator serves all games and is drawn from for the random plies alone, so a seed fixes
    // the openings whatever the engines answer.
    std::mt19937 rng(seed);
    int failures = 0, decisive = 0, drawn = 0, capped = 0;
    long long total_plies = 0;
    for (int g = 0; g < games; g++) {
        Engine side[2];
        for (Engine &e : side) {
            std::string line;
            if (!start(e, engine_path)) return 1;
            send(e, "uci");
            send(e, "setoption name OwnBook value false");
            send(e, "setoption name Hash value 16");
            send(e, "isready");
            if (!wait_for(e, "readyok", line)) return 1;
        }
        const char *fen = StartPositions[g % (sizeof StartPositions / sizeof *StartPositions)];
        Position pos;
        set_from_fen(pos, fen);
        // Each move is added with a space before it, so " moves" + moves reads " moves e2e4 e7e5".
        std::string moves;
        int clock[2] = {base, base};
        std::string result = "ply cap";
        int ply = 0;
        for (; ply < MaxGamePlies; ply++) {
            MoveListEntry list[MaxMoves];
            // Having no legal move is tested before the draw rules, so a mate stays a mate even if
            // the same move would also complete a draw.
            int n = collect_legal_moves(pos, list);
            if (n == 0) {
                result = in_check(pos) ? "mate" : "stalemate";
                break;
            }
            if (is_drawn(pos)) {
                result = "draw";
                break;
            }
            Move m;
            // A few random plies first, so that no two games are alike.
            if (ply < 4) {
                m = list[rng() % unsigned(n)].move;
            } else {
                Engine &e = side[pos.side_to_move];
                send(e,
                     "position fen " + std::string(fen) + (moves.empty() ? "" : " moves" + moves));
                send(e, "go wtime " + std::to_string(clock[White]) + " btime " +
                            std::to_string(clock[Black]) + " winc " + std::to_string(increment) +
                            " binc " + std::to_string(increment));
                auto t0 = std::chrono::steady_clock::now();
                std::string line;
                if (!wait_for(e, "bestmove", line)) {
                    std::printf("game %d ply %d: no answer\n", g + 1, ply);
                    failures++;
                    result = "failure";
                    break;
                }
                int spent = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - t0)
                                    .count());
                Color us = pos.side_to_move;
                // With 2000 ms left, a 20 ms increment and 150 ms spent, the clock goes to 1870.
                clock[us] += increment - spent;
                // Overstepping the clock is printed but not counted as a failure. The game goes on
                // with 1 ms, so the next "go" never carries a negative time.
                if (clock[us] < 0) {
                    std::printf("game %d ply %d: %s lost on time (%d ms)\n", g + 1, ply,
                                us == White ? "white" : "black", clock[us]);
                    clock[us] = 1;
                }
                // The move starts after the nine characters of "bestmove " and ends at the next
                // space: "bestmove e2e4 ponder e7e5" gives "e2e4". Without a second space the
                // count is huge and substr takes the rest of the line.
                std::string text = line.substr(9, line.find(' ', 9) - 9);
                m = legal_move_named(pos, text);
                if (m == MoveNone) {
                    std::printf("game %d ply %d: illegal bestmove '%s' in %s\n", g + 1, ply,
                                text.c_str(), to_fen(pos).c_str());
                    failures++;
                    result = "failure";
                    break;
                }
            }
            moves += " " + move_to_uci(m);
            UndoState u;
            make_move(pos, m, u);
            if (pos.halfmove_clock == 0) pos.game_ply = 0;
        }
        for (Engine &e : side) stop(e);
        total_plies += ply;
        // Stalemate falls through to the draws. Failures were counted where they happened.
        if (result == "mate")
            decisive++;
        else if (result == "ply cap")
            capped++;
        else if (result != "failure")
            drawn++;
        std::printf("game %d: %s after %d plies\n", g + 1, result.c_str(), ply);
        std::fflush(stdout);
    }
    std::printf("%d games, %lld plies: %d mates, %d draws, %d at the ply cap, %d failures\n", games,
                total_plies, decisive, drawn, capped, failures);
    return failures ? 1 : 0;
}
