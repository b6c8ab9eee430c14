// For tests that run programs through the shell and read what they wrote.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

// word quoted for sh, whatever characters it holds.
inline std::string shell_word(const std::string &word) {
    std::string text = "'";
    for (char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

// The whole file, or "" when it cannot be read.
inline std::string read_file(const std::string &path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
