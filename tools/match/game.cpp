/*
 * Plays one game between two engines from a given position and records its outcome, reason and
 * faults. Both engines are made ready first; then each round checks whether the game is decided,
 * asks the side to move for a reply, charges its clock, and checks and plays the move. Board,
 * scores and position text must advance together, one ply at a time. A failed reply or an illegal
 * move loses the game for the mover, while a cancel leaves it without an outcome.
 */
#include "tools/match/game.h"

#include <algorithm>

#include "core/notation.h"

namespace {

const char *const ColourName[2] = {"White", "Black"};

bool cancelled(const Engine &e) { return e.cancel && e.cancel->load(); }

// Brings an engine to the start of a new game: started and initialised
// if it is not running; one restart if a running one fails to answer.
bool prepare(const Player &p, const GameSettings &settings) {
    const int timeout_ms = std::max(settings.timeout_ms, settings.ready_timeout_ms);
    // A fresh engine that fails its handshake ends the attempts at once; only a failed
    // start_new_game leads to the second round, where the engine, killed by then, is started
    // again. On false no process is left running.
    for (int attempt = 0; attempt < 2; attempt++) {
        if (!engine_running(*p.engine)) {
            std::string error;
            if (!start_engine(*p.engine, p.config->argv, p.dir, error)) return false;
            if (!initialise_engine(*p.engine, *p.config, timeout_ms)) {
                kill_engine(*p.engine);
                return false;
            }
            if (!settings.new_game_to_started_engine) return true;
        }
        if (start_new_game(*p.engine, timeout_ms)) return true;
        kill_engine(*p.engine);
    }
    return false;
}

void lose(GameRecord &game, Color loser, Fault fault, const std::string &reason,
          const char *termination) {
    game.outcome = loser == White ? Outcome::BlackWins : Outcome::WhiteWins;
    game.fault[loser] = fault;
    game.reason = reason;
    game.termination = termination;
}

void finish(GameRecord &game, Outcome outcome, const std::string &reason, const char *termination) {
    game.outcome = outcome;
    game.reason = reason;
    game.termination = termination;
}

// The game is over by the rules or by adjudication; false otherwise.
bool decided(GameRecord &game, const GameBoard &board, const std::vector<EngineScore> &scores,
             const GameSettings &settings) {
    // The side to move has already changed after the last move, so the mover is its opposite. At
    // checkmate the side to move is mated and the mover wins.
    const Color mover = opposite(board.pos.side_to_move);  // made the last move
    switch (rules_end(board)) {
        case RulesEnd::Checkmate:
            finish(game, mover == White ? Outcome::WhiteWins : Outcome::BlackWins,
                   std::string(ColourName[mover]) + " mates", "normal");
            return true;
        case RulesEnd::Stalemate:
            finish(game, Outcome::Draw, "Stalemate", "normal");
            return true;
        case RulesEnd::Repetition:
            finish(game, Outcome::Draw, "Threefold repetition", "normal");
            return true;
        case RulesEnd::FiftyMoves:
            finish(game, Outcome::Draw, "Fifty-move rule", "normal");
            return true;
        case RulesEnd::DeadPosition:
            finish(game, Outcome::Draw, "Insufficient material", "normal");
            return true;
        case RulesEnd::None:
            break;
    }
    // The rules come first, so a mate on the board is not overridden by an adjudicated result.
    switch (adjudicate(settings.adjudication, scores)) {
        case Verdict::Draw:
            finish(game, Outcome::Draw, "Draw by adjudication", "adjudication");
            return true;
        case Verdict::WhiteWins:
            finish(game, Outcome::WhiteWins, "White wins by adjudication", "adjudication");
            return true;
        case Verdict::BlackWins:
            finish(game, Outcome::BlackWins, "Black wins by adjudication", "adjudication");
            return true;
        case Verdict::None:
            break;
    }
    // scores has one entry per ply while max_moves counts full moves: a limit of 200 ends the game
    // at 400 plies.
    if (int(scores.size()) >= 2 * settings.max_moves) {
        finish(game, Outcome::Draw, "Game length limit", "adjudication");
        return true;
    }
    return false;
}

// An xboard engine may castle as "O-O" or "O-O-O": the king's step.
std::string castling_word(const Position &pos, const std::string &word) {
    const bool white = pos.side_to_move == White;
    // Both spellings, with the letter O and with zero, become the king's move; other words pass
    // unchanged. find_legal_move still decides whether the castling is legal.
    if (word == "O-O" || word == "0-0") return white ? "e1g1" : "e8g8";
    if (word == "O-O-O" || word == "0-0-0") return white ? "e1c1" : "e8c8";
    return word;
}

}  // namespace

// Waits past the fall of the flag: with a timeout of 5000, 1000 ms left and a margin of 50 it
// gives 6050 ms, so a late move still arrives and counts as a time loss, and only longer silence
// is a hang. A node limit has no clock, which leaves the plain timeout.
long long reply_wait_ms(const GameSettings &settings, const GameClock &clock, Color side) {
    long long wait_ms = settings.timeout_ms;
    if (settings.tc.nodes <= 0)
        wait_ms += std::max(0LL, clock.remaining_ms[side] + settings.time_margin_ms);
    return wait_ms;
}

const char *fault_name(Fault fault) {
    switch (fault) {
        case Fault::Startup:
            return "no uci/isready answer";
        case Fault::Illegal:
            return "illegal move";
        case Fault::Hang:
            return "hang";
        case Fault::TimeLoss:
            return "time loss";
        case Fault::Crash:
            return "crash";
        case Fault::None:
            break;
    }
    return "none";
}

const char *result_text(Outcome outcome) {
    switch (outcome) {
        case Outcome::WhiteWins:
            return "1-0";
        case Outcome::BlackWins:
            return "0-1";
        case Outcome::Draw:
            return "1/2-1/2";
        case Outcome::None:
            break;
    }
    return "*";
}

GameRecord play_game(const Player &white, const Player &black, const GameBoard &start,
                     const std::string &start_fen, const GameSettings &settings) {
    GameRecord game;
    const Player *seat[2] = {&white, &black};
    bool ready[2];
    for (Color c : {White, Black}) ready[c] = prepare(*seat[c], settings);
    if (!ready[White] || !ready[Black]) {
        for (Color c : {White, Black}) {
            if (ready[c]) continue;
            lose(game, c, Fault::Startup, seat[c]->config->name + " did not answer uci/isready",
                 "abandoned");
        }
        // With two failures the second lose call has overwritten the outcome of the first, so it
        // is reset to None here, while both faults stay set.
        if (!ready[White] && !ready[Black]) {
            game.outcome = Outcome::None;
            game.reason = "Neither engine answered uci/isready";
        }
        return game;
    }

    GameBoard board = start;
    GameClock clock = start_clock(settings.tc);
    std::vector<EngineScore> scores;  // White's view, one per ply
    std::string position = "position fen " + start_fen;
    while (!decided(game, board, scores, settings)) {
        const Color us = board.pos.side_to_move;
        const Player &p = *seat[us];
        const std::string name = p.config->name;
        if (cancelled(*p.engine)) {
            game.abandoned = true;
            break;
        }
        SearchReply reply;
        long long wait_ms = reply_wait_ms(settings, clock, us);
        if (settings.ask) {
            MoveQuery query{position, board, clock, settings};
            reply = settings.ask(*p.engine, query);
            wait_ms = reply_wait_ms(settings, clock, us);
        } else {
            // The cap of 1073741824 ms, about 12 days, keeps the conversion to int in range for
            // huge clocks.
            reply = run_search(*p.engine, position, go_command(clock, settings.tc),
                               int(std::min(wait_ms, 1LL << 30)));
        }
        if (reply.status == ReplyStatus::Cancelled) {
            game.abandoned = true;
            break;
        }
        if (reply.status == ReplyStatus::Closed) {
            lose(game, us, Fault::Crash, name + " crashed or closed its output", "abandoned");
            break;
        }
        if (reply.status == ReplyStatus::Timeout) {
            lose(game, us, Fault::Hang,
                 name + " sent no bestmove within " + std::to_string(wait_ms) + " ms", "abandoned");
            break;
        }
        // A move that comes after the flag fell is not looked at.
        if (settings.tc.nodes <= 0 && reply.clocked) {
            // Taken before charge_move changes the clock. With 100 ms left, a margin of 50 and 130
            // spent, over is 30: play goes on and overruns grows by one. With 160 spent the game
            // is lost on time; worst_overrun_ms becomes at least 60, but overruns stays.
            const long long over = reply.spent_ms - clock.remaining_ms[us];
            game.worst_overrun_ms = std::max(game.worst_overrun_ms, over);
            if (!charge_move(clock, us, reply.spent_ms, settings.time_margin_ms)) {
                lose(game, us, Fault::TimeLoss,
                     name + " lost on time (" + std::to_string(reply.spent_ms) + " ms spent)",
                     "time forfeit");
                break;
            }
            if (over > 0) game.overruns++;
        }
        if (reply.move == "resign") {
            finish(game, us == White ? Outcome::BlackWins : Outcome::WhiteWins, name + " resigns",
                   "normal");
            break;
        }
        Move m = find_legal_move(board.pos, castling_word(board.pos, reply.move));
        if (m == MoveNone) {
            lose(game, us, Fault::Illegal,
                 name + " played an illegal move: '" + reply.move.substr(0, 32) + "'",
                 "rules infraction");
            break;
        }
        // The word "moves" is added once, ahead of the first move; after that the text only grows,
        // as in "moves e2e4 e7e5".
        if (game.moves.empty()) position += " moves";
        position += " " + move_to_uci(m);  // castling as the other engine expects it
        game.moves.push_back(m);
        EngineScore score = reply.score;
        // Engines score from the side to move, so Black's +50 is stored as -50. An unknown score
        // is stored too, which keeps one entry per ply.
        if (us == Black) score.cp = -score.cp;
        scores.push_back(score);
        play_move(board, m);
    }

    // A cancelled search may still be running, so both engines are killed rather than reused.
    if (game.abandoned) {
        for (Color c : {White, Black}) kill_engine(*seat[c]->engine);
        game.outcome = Outcome::None;
        game.reason = "Match stopped";
        game.termination = "unterminated";
    }
    // Killing a faulty engine resets its pid, so the next prepare starts a new process.
    for (Color c : {White, Black}) {
        if (game.fault[c] != Fault::None)
            kill_engine(*seat[c]->engine);
        else if (!game.abandoned)
            end_game(*seat[c]->engine, result_text(game.outcome), game.reason);
    }
    return game;
}
