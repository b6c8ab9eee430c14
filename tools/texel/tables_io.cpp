/*
 * Carries evaluation terms between their tables and text, and decides which of them a fit moves
 * together. Lines made from changed terms can be read back into a table record or placed between
 * the markers of a source text. The two readers look a name up among the terms or option rows and
 * store each value as they go, so a failure part-way leaves the earlier entries applied. Grouping
 * takes a table's shape from the indices in its terms' names and its symmetry from the classic
 * values.
 */
#include "tools/texel/tables_io.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "uci/option_rows.h"

std::vector<std::string> changed_term_lines(const EvalTables &t) {
    // Both lists come from records of the same type, so index i means the same term in each.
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
        // In "t.A[3] = 12;" the = is at 7, so five characters from 2 give "A[3] ", and the loop
        // drops the space.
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

bool apply_weight_settings(const std::string &settings, EvalWeights &w, std::string &error) {
    std::stringstream in(settings);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (item.empty()) continue;
        size_t eq = item.find('=');
        const OptionRow *found = nullptr;
        // Rows without eval_int are passed over, so an option that exists but does not weigh the
        // evaluation is refused like an unknown name.
        for (const OptionRow &row : added_option_rows()) {
            if (row.target.eval_int && eq != std::string::npos &&
                item.compare(0, eq, row.name) == 0 && std::strlen(row.name) == eq)
                found = &row;
        }
        std::string text = found ? item.substr(eq + 1) : "";
        long value = 0;
        bool read = false;
        if (found && found->type == OptionCheck) {
            read = text == "true" || text == "false";
            value = text == "true";
        } else if (found) {
            char *end = nullptr;
            value = std::strtol(text.c_str(), &end, 10);
            read = end != text.c_str() && *end == '\0';
        }
        // found is null for an unknown name, but read is then false and the test stops before it
        // uses found.
        if (!read || value < found->min || value > found->max) {
            error = item;
            return false;
        }
        store_option_row(*found, int(value), w);
    }
    return true;
}

// Keeps both marker lines and replaces what lies between; with no lines to put in, the old values
// simply go. Each new line takes the indentation of the end marker. Markers that share one line
// are refused.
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

namespace {

// Square 10 pairs with 13 in a 64-entry table, since 10 ^ 7 = 13, and file 2 with 5 in an 8-entry
// one. Other sizes map to themselves.
int mirrored_index(int size, int i) { return size == 64 ? i ^ 7 : size == 8 ? 7 - i : i; }

}  // namespace

std::vector<TermGroup> term_groups(const std::vector<EvalTerm> &terms,
                                   const std::vector<bool> &chosen,
                                   const std::vector<std::string> &tied) {
    EvalTables classic = ClassicEvalTables;
    const std::vector<EvalTerm> classic_terms = eval_terms(classic);
    std::map<std::string, int> index;
    for (size_t i = 0; i < terms.size(); i++) index[terms[i].name] = int(i);
    auto entry = [&](const std::string &base, int i) {
        auto it = index.find(base + "[" + std::to_string(i) + "]");
        return it == index.end() ? -1 : it->second;
    };
    // One-dimensional tables of 8 or 64 entries that are symmetric.
    std::map<std::string, int> mirror_size;
    // Finds a table's size by counting entries from [0] until a name is missing, then compares
    // each entry with its mirror. The classic values decide, not the current ones, so a start file
    // does not change the grouping. A stored 0 means no mirroring; names with two indices get no
    // record.
    for (const EvalTerm &t : terms) {
        size_t open = t.name.find('[');
        if (open == std::string::npos || t.name.find('[', open + 1) != std::string::npos) continue;
        std::string base = t.name.substr(0, open);
        if (mirror_size.count(base)) continue;
        int size = 0;
        while (entry(base, size) >= 0) size++;
        bool sym = size == 8 || size == 64;
        for (int i = 0; sym && i < size; i++)
            sym = *classic_terms[entry(base, i)].value ==
                  *classic_terms[entry(base, mirrored_index(size, i))].value;
        mirror_size[base] = sym ? size : 0;
    }
    std::vector<TermGroup> groups;
    std::vector<bool> done(terms.size(), false);
    std::map<std::string, int> table_group;
    for (size_t i = 0; i < terms.size(); i++) {
        if (!chosen[i] || done[i]) continue;
        size_t open = terms[i].name.find('[');
        std::string base = terms[i].name.substr(0, open);
        bool tie = false;
        for (const std::string &p : tied)
            tie = tie || (open != std::string::npos && base.rfind(p, 0) == 0);
        // One group per table, even when a single prefix matches several tables. base ends at the
        // first bracket, so a table with two indices is tied as a whole.
        if (tie) {
            auto it = table_group.find(base);
            if (it == table_group.end()) {
                table_group[base] = int(groups.size());
                groups.push_back(TermGroup{{int(i)}});
            } else {
                groups[it->second].terms.push_back(int(i));
            }
            done[i] = true;
            continue;
        }
        TermGroup g;
        g.terms.push_back(int(i));
        done[i] = true;
        if (open != std::string::npos) {
            auto m = mirror_size.find(base);
            if (m != mirror_size.end() && m->second > 0) {
                int j = entry(
                    base, mirrored_index(m->second, std::atoi(terms[i].name.c_str() + open + 1)));
                // The mirror joins only if it was chosen too; marking it done keeps it out of a
                // second group when the loop reaches it.
                if (j >= 0 && !done[j] && chosen[j]) {
                    g.terms.push_back(j);
                    done[j] = true;
                }
            }
        }
        groups.push_back(g);
    }
    return groups;
}
