// Opening positions from an EPD or FEN file, one a line.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "tools/match/rules.h"

struct Opening {
    std::string fen;  // six fields
    GameBoard board;
};

struct OpeningList {
    std::vector<Opening> openings;
    std::vector<std::string> warnings;  // "LINE: why", one per line skipped
};

// Each line holds the four position fields, then either the two counters
// (FEN) or EPD operations ("hmvc N;" and "fmvn N;" are read, the rest
// ignored). Blank lines and lines starting with '#' are passed over;
// anything else that is no legal position is skipped with a warning.
OpeningList read_openings(std::istream &in);
// False when the file cannot be opened.
bool load_openings(const std::string &path, OpeningList &list);

// The play order: as read, or shuffled by seed when seed is not 0.
std::vector<int> opening_order(int count, unsigned long long seed);
