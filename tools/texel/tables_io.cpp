#include "tools/texel/tables_io.h"

#include <cstdlib>
#include <map>

std::vector<std::string> changed_term_lines(const EvalTables &t) {
    EvalTables tuned = t, classic = ClassicEvalTables;
    std::vector<EvalTerm> now = eval_terms(tuned), was = eval_terms(classic);
    std::vector<std::string> lines;
    for (size_t i = 0; i < now.size(); i++) {
        if (*now[i].value != *was[i].value)
            lines.push_back("t." + now[i].name + " = " + std::to_string(*now[i].value) + ";");
    }
    return lines;
}

bool apply_term_lines(const std::vector<std::string> &lines, EvalTables &t, std::string &error) {
    std::map<std::string, int *> by_name;
    for (const EvalTerm &term : eval_terms(t)) by_name[term.name] = term.value;
    for (const std::string &raw : lines) {
        std::string line = raw;
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        line = line.substr(first);
        if (line.rfind("//", 0) == 0) continue;
        size_t eq = line.find('=');
        if (line.rfind("t.", 0) != 0 || eq == std::string::npos) {
            error = raw;
            return false;
        }
        std::string name = line.substr(2, eq - 2);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        auto it = by_name.find(name);
        const char *number = line.c_str() + eq + 1;
        char *end = nullptr;
        long value = std::strtol(number, &end, 10);
        bool read = end != number;
        while (*end == ' ') end++;
        if (it == by_name.end() || !read || *end != ';') {
            error = raw;
            return false;
        }
        *it->second = int(value);
    }
    return true;
}

bool replace_between_markers(std::string &source, const std::vector<std::string> &lines) {
    size_t begin = source.find(TunedBeginMarker);
    size_t end = source.find(TunedEndMarker);
    if (begin == std::string::npos || end == std::string::npos || end < begin) return false;
    size_t after_begin = source.find('\n', begin);
    if (after_begin == std::string::npos || after_begin > end) return false;
    size_t end_line = source.rfind('\n', end);
    std::string indent = source.substr(end_line + 1, end - end_line - 1);
    std::string body;
    for (const std::string &l : lines) body += indent + l + "\n";
    source = source.substr(0, after_begin + 1) + body + source.substr(end_line + 1);
    return true;
}
