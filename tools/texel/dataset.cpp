/*
 * Turns PGN text into labelled quiet positions and moves these to and from a text file with one
 * position a line. Reading only splits a game into tags and SAN tokens; no move is checked until
 * the picking step replays the game on a board, matching each token against the legal moves there.
 * A game's result becomes the label of every position picked from it, and a game without a known
 * result yields none. The position reader tests each FEN on a board too, so what it returns can be
 * set up again later.
 */
#include "tools/texel/dataset.h"

#include <algorithm>
#include <cctype>
#include <random>
#include <sstream>

#include "core/position.h"
#include "core/queries.h"
#include "movegen/movegen.h"
#include "movegen/san.h"

namespace {

const char *const StandardStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// White's score. Anything else, "*" included, gives -1, which pick_quiet_positions takes as a game
// without a label.
double result_of(const std::string &text) {
    if (text == "1-0") return 1.0;
    if (text == "0-1") return 0.0;
    if (text == "1/2-1/2") return 0.5;
    return -1;
}

bool is_result_token(const std::string &t) {
    return t == "1-0" || t == "0-1" || t == "1/2-1/2" || t == "*";
}

// Check and annotation marks say nothing about which move it is.
std::string bare_san(std::string s) {
    while (!s.empty() && (s.back() == '+' || s.back() == '#' || s.back() == '!' || s.back() == '?'))
        s.pop_back();
    // Castling written with zeros is brought to the letter O, so that both spellings compare equal
    // in san_move.
    if (s == "0-0") return "O-O";
    if (s == "0-0-0") return "O-O-O";
    return s;
}

// The header's value: [Name "value"].
bool read_tag(const std::string &line, std::string &name, std::string &value) {
    size_t space = line.find(' ');
    size_t open = line.find('"');
    size_t close = line.rfind('"');
    if (space == std::string::npos || open == std::string::npos || close <= open) return false;
    name = line.substr(1, space - 1);
    value = line.substr(open + 1, close - open - 1);
    return true;
}

// Appends the move tokens of one line of movetext; depth carries open
// comments and variations over lines.
void read_movetext(const std::string &line, int &comment, int &variation, PgnGame &game) {
    // The token is local, so the end of a line ends a token, while an open comment or variation
    // goes on in the next line through the two references.
    std::string token;
    auto flush = [&] {
        if (token.empty()) return;
        std::string t = token;
        token.clear();
        if (t[0] == '$' || is_result_token(t)) return;
        // Move numbers, "12." or "12...", maybe glued to the move.
        size_t i = 0;
        while (i < t.size() && std::isdigit((unsigned char)t[i])) i++;
        // "12.e4" leaves "e4" and "12..." leaves nothing, which the last test drops. A bare "12"
        // is all digits and returns below. "0-0" also starts with a digit, but no dot follows it,
        // so it stays a move.
        if (i > 0 && i < t.size() && t[i] == '.') {
            while (i < t.size() && t[i] == '.') i++;
            t = t.substr(i);
        } else if (i == t.size()) {
            return;
        }
        if (!t.empty()) game.moves.push_back(t);
    };
    for (char ch : line) {
        // Comments come before everything else: a bracket inside one must not change the variation
        // depth, and the first '}' closes it, as braces do not nest.
        if (comment) {
            if (ch == '}') comment = 0;
            continue;
        }
        if (ch == '{') {
            flush();
            comment = 1;
        } else if (ch == '(') {
            flush();
            variation++;
        } else if (ch == ')') {
            flush();
            if (variation > 0) variation--;
        } else if (ch == ';') {
            // The rest of the line is a comment; a token standing right before the ';' is still
            // kept by the flush after the loop.
            break;
        } else if (variation > 0) {
            continue;
        } else if (std::isspace((unsigned char)ch)) {
            flush();
        } else {
            token += ch;
        }
    }
    flush();
}

// En passant needs its own test because the square the pawn lands on is empty. Castling is left
// out before the target square is looked at, so a piece standing there is not taken for a capture.
bool is_noisy(const Position &pos, Move m) {
    if (move_promotion(m) != 0 || is_en_passant(m)) return true;
    return !is_castle(m) && pos.board[move_to(m)] != Empty;
}

// No capture of the side to move wins material in the exchange.
bool nothing_hangs(const Position &pos) {
    // Only a strict gain counts: an even trade, with an exchange value of 0, leaves the position
    // quiet.
    MoveListEntry list[MaxMoves];
    int n = generate_captures(pos, list);
    for (int i = 0; i < n; i++) {
        Move m = list[i].move;
        if (!is_castle(m) && exchange_value(pos, m) > 0) return false;
    }
    return true;
}

// Instead of parsing SAN, this writes each legal move as SAN and compares the two with their marks
// removed. The token must therefore be spelled as move_to_san spells it, apart from the marks and
// castling with zeros.
Move san_move(Position &pos, const std::string &token) {
    std::string want = bare_san(token);
    MoveListEntry list[MaxMoves];
    int n = collect_legal_moves(pos, list);
    for (int i = 0; i < n; i++) {
        if (bare_san(move_to_san(pos, list[i].move)) == want) return list[i].move;
    }
    return MoveNone;
}

}  // namespace

std::vector<PgnGame> read_pgn_games(std::istream &in) {
    std::vector<PgnGame> games;
    PgnGame game;
    bool in_game = false, in_moves = false;
    int comment = 0, variation = 0;
    std::string line;
    // Stores the game in hand, if there is one, and clears all state, so a variation left open
    // cannot reach into the next game.
    auto finish = [&] {
        if (in_game) games.push_back(game);
        game = PgnGame{};
        in_game = in_moves = false;
        comment = variation = 0;
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A line that starts with '[' inside an open comment is comment text, not a tag. Outside
        // one, the first tag after movetext ends the game before it; blank lines end nothing.
        if (!comment && !line.empty() && line[0] == '[') {
            if (in_moves) finish();
            std::string name, value;
            if (!read_tag(line, name, value)) continue;
            in_game = true;
            if (name == "FEN") game.fen = value;
            if (name == "Result") game.result = result_of(value);
            continue;
        }
        bool blank = line.find_first_not_of(" \t") == std::string::npos;
        if (blank) continue;
        in_game = in_moves = true;
        read_movetext(line, comment, variation, game);
    }
    // No tag follows the last game, so it is stored here.
    finish();
    for (PgnGame &g : games) {
        if (g.fen.empty()) g.fen = StandardStart;
    }
    return games;
}

std::vector<LabelledPosition> pick_quiet_positions(const PgnGame &game, const PickRules &rules,
                                                   int &error_ply) {
    error_ply = -1;
    std::vector<LabelledPosition> quiet;
    Position pos;
    if (game.result < 0 || !set_from_fen(pos, game.fen)) return quiet;
    // The start position has no move before it and counts as quietly reached.
    bool reached_quietly = true;
    for (size_t ply = 0; ply < game.moves.size(); ply++) {
        Move m = san_move(pos, game.moves[ply]);
        if (m == MoveNone) {
            error_ply = int(ply);
            break;
        }
        bool noisy = is_noisy(pos, m);
        // ply is the number of moves already played: with skip_plies at 6, the first candidate is
        // the position after six plies. The exchange test needs move generation, so it comes last.
        // The position after the final move is never a candidate, since no move leaves it.
        if (int(ply) >= rules.skip_plies && reached_quietly && !noisy && !in_check(pos) &&
            nothing_hangs(pos))
            quiet.push_back({to_fen(pos), game.result});
        reached_quietly = !noisy;
        UndoState undo;
        make_move(pos, m, undo);
        // The key history is of no use here; keep it from filling.
        trim_key_history(pos);
    }
    if (int(quiet.size()) > rules.per_game && !game.moves.empty()) {
        // The generator depends on the seed, the start FEN and the first move, not on the game's
        // place in the file, so adding other games does not change its picks. The picks come out
        // in shuffled order.
        std::mt19937_64 rng(rules.seed ^ std::hash<std::string>{}(game.fen + game.moves[0]));
        std::shuffle(quiet.begin(), quiet.end(), rng);
        quiet.resize(rules.per_game);
    }
    return quiet;
}

void write_positions(std::ostream &out, const std::vector<LabelledPosition> &positions) {
    for (const LabelledPosition &p : positions) {
        const char *r = p.result > 0.75 ? "1.0" : p.result < 0.25 ? "0.0" : "0.5";
        out << p.fen << " [" << r << "]\n";
    }
}

std::vector<LabelledPosition> read_positions(std::istream &in, long long &bad_lines) {
    std::vector<LabelledPosition> positions;
    bad_lines = 0;
    std::string line;
    Position pos;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        // The last pair of brackets holds the result; whatever follows it, such as a carriage
        // return, is ignored.
        size_t open = line.rfind('[');
        size_t close = line.rfind(']');
        if (open == std::string::npos || close == std::string::npos || close < open) {
            bad_lines++;
            continue;
        }
        std::string r = line.substr(open + 1, close - open - 1);
        double result = r == "1.0" || r == "1"   ? 1.0
                        : r == "0.5"             ? 0.5
                        : r == "0.0" || r == "0" ? 0.0
                                                 : -1;
        std::string fen = line.substr(0, open);
        while (!fen.empty() && fen.back() == ' ') fen.pop_back();
        // The board serves only to test the FEN; the text itself is what gets stored.
        if (result < 0 || !set_from_fen(pos, fen)) {
            bad_lines++;
            continue;
        }
        positions.push_back({fen, result});
    }
    return positions;
}
