// A finished game as PGN text: the tags, the moves in SAN from the
// opening position, a comment on how it ended and the result.
#pragma once

#include <string>
#include <vector>

#include "tools/match/rules.h"

struct PgnGame {
    std::string event, site, date, round, white, black;
    std::string result;        // "1-0", "0-1", "1/2-1/2" or "*"
    std::string time_control;  // the TimeControl tag
    std::string termination;   // "normal", "adjudication", "time forfeit", ...
    std::string comment;       // after the last move; empty for none
    GameBoard start;
    std::vector<Move> moves;  // legal from start, in order
};

std::string pgn_text(const PgnGame &game);
