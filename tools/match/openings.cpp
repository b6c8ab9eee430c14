/*
 * Turns EPD or FEN text into start positions and gives the order to play them in. line_fen
 * rebuilds each line as a six-field FEN, board_from_fen sets it up and rules_end tests that a game
 * can still be played from it; a line that fails leaves a warning and reading goes on.
 * opening_order deals only in indices, so it needs just a count.
 */
#include "tools/match/openings.h"

#include <algorithm>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>

namespace {

// The six-digit limit matches read_counter in rules.cpp, so a counter taken here is not refused
// there.
bool is_counter(const std::string &word) {
    return !word.empty() && word.size() <= 6 &&
           word.find_first_not_of("0123456789") == std::string::npos;
}

// The FEN of one line; empty when the line has no position shape.
std::string line_fen(const std::string &line) {
    std::istringstream in(line);
    std::string fields[4];
    for (std::string &f : fields)
        if (!(in >> f)) return "";
    std::vector<std::string> rest;
    for (std::string word; in >> word;) rest.push_back(word);

    std::string halfmove = "0", fullmove = "1";
    // Two leading counters mean FEN. Otherwise "hmvc 12;" loses its semicolon and gives 12, and a
    // counter not found stays at 0 or 1.
    if (rest.size() >= 2 && is_counter(rest[0]) && is_counter(rest[1])) {
        halfmove = rest[0];
        fullmove = rest[1];
    } else {
        for (size_t i = 0; i + 1 < rest.size(); i++) {
            std::string value = rest[i + 1];
            if (!value.empty() && value.back() == ';') value.pop_back();
            if (rest[i] == "hmvc" && is_counter(value)) halfmove = value;
            if (rest[i] == "fmvn" && is_counter(value)) fullmove = value;
        }
    }
    return fields[0] + " " + fields[1] + " " + fields[2] + " " + fields[3] + " " + halfmove + " " +
           fullmove;
}

}  // namespace

OpeningList read_openings(std::istream &in) {
    OpeningList list;
    std::string line;
    // Blank and '#' lines are counted too, so a warning gives the line's place in the file.
    for (int number = 1; std::getline(in, line); number++) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        Opening opening;
        std::string fen = line_fen(line);
        if (fen.empty() || !board_from_fen(opening.board, fen)) {
            list.warnings.push_back(std::to_string(number) + ": not a legal position, skipped");
            continue;
        }
        if (rules_end(opening.board) != RulesEnd::None) {
            list.warnings.push_back(std::to_string(number) + ": game already over, skipped");
            continue;
        }
        opening.fen = board_fen(opening.board);
        list.openings.push_back(opening);
    }
    return list;
}

bool load_openings(const std::string &path, OpeningList &list) {
    std::ifstream in(path);
    if (!in) return false;
    list = read_openings(in);
    return true;
}

std::vector<int> opening_order(int count, unsigned long long seed) {
    std::vector<int> order(size_t(count > 0 ? count : 0));
    std::iota(order.begin(), order.end(), 0);
    // A seed repeats its order within one standard library; std::shuffle may order differently in
    // another.
    if (seed) {
        std::mt19937_64 rng(seed);
        std::shuffle(order.begin(), order.end(), rng);
    }
    return order;
}
