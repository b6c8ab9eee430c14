// Labelled positions for fitting the evaluation to game results: games
// read from PGN, quiet positions picked from them, and the position file
// ("FEN [result]" a line, the result 1.0, 0.5 or 0.0 from White's side).
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

struct PgnGame {
    std::string fen;                 // the start (the standard one without a FEN tag)
    double result = -1;              // White's score, -1 when unfinished or unknown
    std::vector<std::string> moves;  // SAN tokens as written
};

// Reads every game of a PGN text. Variations, comments, NAGs and move
// numbers are passed over.
std::vector<PgnGame> read_pgn_games(std::istream &in);

struct LabelledPosition {
    std::string fen;
    double result = 0.5;
};

struct PickRules {
    int skip_plies = 6;  // plies after the game's start never picked
    int per_game = 10;   // at most this many positions from one game
    uint64_t seed = 1;   // which of a game's quiet positions
};

// The quiet positions of a game: not in check, reached by a move that was
// no capture or promotion, left by one that is none either, and with no
// capture that wins material in the exchange. Stops at the first SAN
// token that names no legal move (the rest is not picked) and sets
// error_ply to its ply (-1 when every move read).
std::vector<LabelledPosition> pick_quiet_positions(const PgnGame &game, const PickRules &rules,
                                                   int &error_ply);

void write_positions(std::ostream &out, const std::vector<LabelledPosition> &positions);
// Lines that do not read (no "[result]", a FEN the engine refuses) are
// counted in bad_lines and passed over.
std::vector<LabelledPosition> read_positions(std::istream &in, long long &bad_lines);
