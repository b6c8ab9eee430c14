/*
 * Cuts a command line into tokens by moving one position forward through it, and reads integers
 * without ever overflowing.
 */
#include "uci/tokenizer.h"

#include <climits>

namespace {
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
}  // namespace

LineTokenizer::LineTokenizer(const std::string &text) : line(text) {}

std::string LineTokenizer::next_token() {
    while (position < line.size() && is_blank(line[position])) position++;
    size_t start = position;
    while (position < line.size() && !is_blank(line[position])) position++;
    std::string token = line.substr(start, position - start);
    while (position < line.size() && is_blank(line[position])) position++;
    return token;
}

std::string LineTokenizer::rest_of_line() {
    while (position < line.size() && is_blank(line[position])) position++;
    std::string rest = line.substr(position);
    position = line.size();
    return rest;
}

int parse_int(const std::string &text) {
    size_t i = 0;
    while (i < text.size() && is_blank(text[i])) i++;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i++] - '0');
        // Capping after each digit keeps value * 10 within long long however many digits follow.
        // The cap is one above INT_MAX so that "-2147483648" still comes out exactly, while
        // "99999999999" ends as 2147483647.
        if (value > (long long)INT_MAX + 1) value = (long long)INT_MAX + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return int(value);
}
