// Splits one command line into blank-separated tokens. Whitespace is
// space, tab, line feed, vertical tab, form feed and carriage return.
#pragma once

#include <string>

struct LineTokenizer {
    const std::string &line;
    size_t position = 0;

    explicit LineTokenizer(const std::string &text);
    // The line is referenced, not copied: it must outlive the tokenizer.
    explicit LineTokenizer(std::string &&) = delete;
    // The next run of non-blanks ("" at the end); skips the blanks after
    // it, so at_end() is true after the last token even with trailing
    // blanks.
    std::string next_token();
    bool at_end() const { return position == line.size(); }
    // Everything after the blanks at the current position, unchanged.
    std::string rest_of_line();
};

// Decimal number at the start of text the way stream input reads an int:
// leading blanks, optional sign, digits. No number gives 0; values beyond
// the int range are clamped to it.
int parse_int(const std::string &text);
