// A command line written as one string in a test.
#pragma once

#include <sstream>
#include <string>
#include <vector>

// Words split at blanks; '|' stands for a blank inside one word.
inline std::vector<std::string> words(const std::string &line) {
    std::vector<std::string> list;
    std::istringstream in(line);
    for (std::string w; in >> w;) {
        for (char &c : w)
            if (c == '|') c = ' ';
        list.push_back(w);
    }
    return list;
}
