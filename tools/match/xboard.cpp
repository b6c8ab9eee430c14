/*
 * Drives an xboard engine from UCI position and go lines, turning them into CECP commands and the
 * engine's output into a SearchReply. The features read at initialisation are kept in e.xboard and
 * decide how later commands are worded and whether ping is used. The same state mirrors the
 * engine's board as a start FEN and a move list, so a search sends just the moves the engine
 * lacks. The calls go in the order initialise, new game, searches, end of game.
 */
#include "tools/match/xboard.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

using Clock = EngineClock;

// An engine that says nothing about its features has two seconds, as
// xboard gives it.
constexpr int SilentFeatureWaitMs = 2000;
// Four fields without the counters, so that is_start_position can compare it as a prefix of both a
// four-field and a six-field FEN.
const char *const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

Clock::time_point after_ms(long long ms) { return Clock::now() + std::chrono::milliseconds(ms); }

std::vector<std::string> words_of(const std::string &text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Accepts digits ended by the end of the word, a '.' or a '&', so a depth written "12." or "12&"
// reads as 12 while "12abc" is refused.
bool whole_number(const std::string &word, long long &value) {
    if (word.empty()) return false;
    char *end = nullptr;
    value = std::strtoll(word.c_str(), &end, 10);
    return end != word.c_str() && (*end == 0 || *end == '.' || *end == '&');
}

// "feature a=1 b="two words" c=3": each pair answered, the settings the
// runner uses kept. Returns 1 for done=1, 0 for done=0, -1 otherwise.
int take_features(Engine &e, const std::string &line) {
    // Stays -1 when the line has no done, which tells the caller to go on reading under the
    // deadline it already has.
    int done = -1;
    size_t at = line.find("feature");
    if (at == std::string::npos) return done;
    at += 7;
    while (at < line.size()) {
        while (at < line.size() && line[at] == ' ') at++;
        size_t eq = line.find('=', at);
        if (eq == std::string::npos) break;
        std::string key = line.substr(at, eq - at), value;
        at = eq + 1;
        if (at < line.size() && line[at] == '"') {
            size_t close = line.find('"', at + 1);
            if (close == std::string::npos) close = line.size();
            value = line.substr(at + 1, close - at - 1);
            at = close + 1;
        } else {
            size_t blank = line.find(' ', at);
            if (blank == std::string::npos) blank = line.size();
            value = line.substr(at, blank - at);
            at = blank;
        }
        bool on = value == "1";
        bool accept = true;
        if (key == "setboard") e.xboard.setboard = on;
        if (key == "usermove") e.xboard.usermove = on;
        if (key == "ping") e.xboard.ping = on;
        if (key == "done") done = on ? 1 : 0;
        // Coordinate moves both ways: an engine that wanted SAN hears no.
        if (key == "san") accept = !on;
        // Names the runner has no use for are accepted too. For "san=1 ping=1" the answers are
        // "rejected san" and "accepted ping"; done gets no answer.
        if (key != "done") send_command(e, (accept ? "accepted " : "rejected ") + key);
    }
    return done;
}

// Waits until the engine has worked through the commands sent before. The token goes up with each
// ping, so a late pong for an earlier one does not match, and other lines read meanwhile are
// dropped. Without the feature it returns true at once, with nothing confirmed.
bool ping(Engine &e, int timeout_ms) {
    if (!e.xboard.ping) return true;
    std::string token = std::to_string(++e.xboard.ping_count);
    if (!send_command(e, "ping " + token)) return false;
    Clock::time_point deadline = after_ms(timeout_ms);
    std::string line;
    while (read_engine_line(e, line, deadline) == ReplyStatus::Ok) {
        std::vector<std::string> w = words_of(line);
        if (w.size() >= 2 && w[0] == "pong" && w[1] == token) return true;
    }
    return false;
}

std::string seconds_text(long long ms) {
    char text[32];
    if (ms % 1000 == 0)
        std::snprintf(text, sizeof text, "%lld", ms / 1000);
    else
        std::snprintf(text, sizeof text, "%.3g", double(ms) / 1000.0);
    return text;
}

// "level 0 M:SS INC": the whole game's time and the increment.
std::string level_command(long long base_ms, long long increment_ms) {
    // CECP takes the base time in whole seconds, so the rest is cut off, and a base under one
    // second becomes 0:01. A base of 90500 ms with an increment of 100 ms gives "level 0 1:30
    // 0.1".
    long long seconds = base_ms / 1000;
    if (seconds < 1) seconds = 1;
    char text[64];
    std::snprintf(text, sizeof text, "level 0 %lld:%02lld ", seconds / 60, seconds % 60);
    return text + seconds_text(increment_ms);
}

struct UciPosition {
    std::string fen;  // the first four fields
    std::vector<std::string> moves;
};

// Expects a fresh p, since moves are appended. Text that is neither startpos nor a FEN of at least
// four fields returns false.
bool parse_position(const std::string &text, UciPosition &p) {
    std::vector<std::string> w = words_of(text);
    if (w.size() < 2 || w[0] != "position") return false;
    size_t i = 2;
    if (w[1] == "startpos") {
        p.fen = StartFen;
    } else if (w[1] == "fen") {
        std::vector<std::string> fields;
        for (; i < w.size() && w[i] != "moves"; i++) fields.push_back(w[i]);
        if (fields.size() < 4) return false;
        p.fen = fields[0] + " " + fields[1] + " " + fields[2] + " " + fields[3];
        // setboard wants all six fields.
        p.fen += " " + (fields.size() > 4 ? fields[4] : std::string("0"));
        p.fen += " " + (fields.size() > 5 ? fields[5] : std::string("1"));
    } else {
        return false;
    }
    if (i < w.size() && w[i] == "moves")
        for (i++; i < w.size(); i++) p.moves.push_back(w[i]);
    return true;
}

bool is_start_position(const std::string &fen) {
    return fen.compare(0, std::strlen(StartFen), StartFen) == 0;
}

// The value after the first occurrence of key, or 0 when it is absent, so a go without winc or
// binc means no increment. The loop stops one word early so that w[i + 1] exists.
long long go_value(const std::vector<std::string> &w, const std::string &key) {
    for (size_t i = 0; i + 1 < w.size(); i++)
        if (w[i] == key) return std::atoll(w[i + 1].c_str());
    return 0;
}

bool send_move(Engine &e, const std::string &move) {
    return send_command(e, e.xboard.usermove ? "usermove " + move : move);
}

}  // namespace

// Needs four words, the first two of them numbers: "9 34 120 50000 e2e4" gives the score 34.
EngineScore parse_thinking_score(const std::string &line) {
    std::vector<std::string> w = words_of(line);
    long long depth = 0, score = 0;
    if (w.size() < 4 || !whole_number(w[0], depth) || !whole_number(w[1], score)) return {};
    // Mate scores differ from engine to engine: only plain ones count.
    if (depth < 0 || score <= -10000 || score >= 10000) return {};
    return {true, int(score)};
}

bool xboard_initialise(Engine &e, const EngineConfig &config, int timeout_ms) {
    // Starts from the defaults, so features announced by an earlier engine process do not carry
    // over.
    e.xboard = XboardState{};
    if (!send_command(e, "xboard") || !send_command(e, "protover 2")) return false;
    Clock::time_point deadline = after_ms(std::min(SilentFeatureWaitMs, timeout_ms));
    std::string line;
    for (;;) {
        ReplyStatus status = read_engine_line(e, line, deadline);
        if (status == ReplyStatus::Timeout) break;  // protocol 1: no features
        if (status != ReplyStatus::Ok) return false;
        if (words_of(line).empty() || words_of(line)[0] != "feature") continue;
        int done = take_features(e, line);
        if (done == 1) break;
        // done=0 asks for more time, so the short wait for a silent engine gives way to a full
        // timeout_ms counted from now.
        if (done == 0) deadline = after_ms(timeout_ms);
    }
    for (const auto &[name, value] : config.options)
        if (!send_command(e, "option " + name + "=" + value)) return false;
    return ping(e, timeout_ms);
}

bool xboard_new_game(Engine &e, int timeout_ms) {
    // Makes the next search set up clock and position again. As "new" goes out here, that search
    // does not repeat it.
    e.xboard.in_game = false;
    e.xboard.moves.clear();
    return send_command(e, "new") && send_command(e, "force") && send_command(e, "easy") &&
           send_command(e, "post") && ping(e, timeout_ms);
}

SearchReply xboard_search(Engine &e, const std::string &position, const std::string &go,
                          int timeout_ms) {
    UciPosition p;
    std::vector<std::string> g = words_of(go);
    if (!parse_position(position, p) || g.empty() || g[0] != "go") return {};
    // An even number of moves leaves the FEN's side to move, an odd number the other side. A FEN
    // with black to move and one move played gives false == false, so white.
    const bool white_to_move =
        (p.fen.find(" w ") != std::string::npos) == (p.moves.size() % 2 == 0);
    const long long own = go_value(g, white_to_move ? "wtime" : "btime");
    const long long other = go_value(g, white_to_move ? "btime" : "wtime");
    const long long increment = go_value(g, white_to_move ? "winc" : "binc");
    XboardState &x = e.xboard;

    // Same game as before: the engine's board is a prefix of this one.
    // Its own moves are kept as empty words: the runner writes them its
    // own way.
    bool same = x.in_game && x.fen == p.fen && x.moves.size() <= p.moves.size();
    for (size_t i = 0; same && i < x.moves.size(); i++)
        same = x.moves[i].empty() || x.moves[i] == p.moves[i];
    // Force mode must come before the moves below, or the engine would answer the first one with a
    // move of its own.
    if (!send_command(e, "force")) return {};
    if (!same) {
        // A game under way that does not match is dropped with "new". That command also takes the
        // engine out of force mode, hence the second "force".
        if (x.in_game && !(send_command(e, "new") && send_command(e, "force"))) return {};
        if (!is_start_position(p.fen) && !x.setboard) {
            std::fprintf(stderr,
                         "an xboard engine without setboard plays from the start position "
                         "only: %s\n",
                         p.fen.c_str());
            return {};
        }
        if (!send_command(e, level_command(own, increment))) return {};
        if (x.setboard && !send_command(e, "setboard " + p.fen)) return {};
        x.fen = p.fen;
        x.moves.clear();
        x.in_game = true;
    }
    // If the engine has seen e2e4 and answered it, x.moves holds two words. A position with three
    // moves then sends the third alone.
    for (size_t i = x.moves.size(); i < p.moves.size(); i++) {
        if (!send_move(e, p.moves[i])) return {};
        x.moves.push_back(p.moves[i]);
    }
    // CECP clocks count hundredths of a second, so 61230 ms is sent as 6123. A clock below zero is
    // sent as 0.
    if (!send_command(e, "time " + std::to_string(std::max(0LL, own) / 10)) ||
        !send_command(e, "otim " + std::to_string(std::max(0LL, other) / 10)) ||
        !send_command(e, "go"))
        return {};

    Clock::time_point sent = Clock::now(), deadline = sent + std::chrono::milliseconds(timeout_ms);
    SearchReply reply;
    std::string line;
    for (;;) {
        reply.status = read_engine_line(e, line, deadline);
        if (reply.status != ReplyStatus::Ok) break;
        std::vector<std::string> w = words_of(line);
        if (w.empty()) continue;
        if (w[0] == "move" && w.size() >= 2) {
            reply.move = w[1];
            // The empty word keeps the list as long as the engine's game; without it the engine
            // would be sent its own move in the next search.
            x.moves.push_back("");
            break;
        }
        if (w[0] == "resign") {
            reply.move = "resign";
            break;
        }
        EngineScore score = parse_thinking_score(line);
        // Each scored line replaces the one before, so the reply carries the last score seen
        // before the move.
        if (score.known) reply.score = score;
    }
    reply.spent_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
    return reply;
}

// With in_game cleared, xboard_search sends no "new" of its own, so xboard_new_game has to come
// before the next search.
void xboard_end_game(Engine &e, const std::string &result, const std::string &reason) {
    send_command(e, "result " + result + " {" + reason + "}");
    send_command(e, "force");
    e.xboard.in_game = false;
}
