// The UCI option table: the classic options, then the added ones of
// uci/option_rows.h, in a fixed order, stored as text and read by name
// at defined moments (mostly at every "go"). A name missing
// from the table reads as 0, false or "".
#pragma once

#include <string>
#include <vector>

#include "uci/tokenizer.h"

enum OptionType { OptionSpin, OptionCombo, OptionCheck, OptionString, OptionButton };

struct UciOption {
    std::string name;
    std::string default_value;
    std::string current_value;
    OptionType type;
    int min, max;
    std::vector<std::string> combo_values;
};

void init_uci_options();
// Sets the defaults that depend on the processor count (normally the
// machine's; tests pass their own).
void apply_machine_defaults(int processors);
// Lowers the default and the value of "Threads" to the threads that
// could be started when they are above (the range stays 1 to 8).
void limit_threads_option(int available);
std::string uci_options_text();  // one "option name ..." line per option
void print_uci_options();
void handle_setoption(LineTokenizer &tokens);
// Names are matched without regard to case ("hash" finds "Hash").
const UciOption *find_option(const std::string &name);
int get_option_int(const std::string &name);
// get_option_int clamped into the option's range (unknown names give 0).
int get_option_clamped(const std::string &name);
bool get_option_bool(const std::string &name);
// The whole value, blanks inside included ("my book.bin").
std::string get_option_string(const std::string &name);
// Stores the value without the white space around it.
void set_option_value(const std::string &name, const std::string &value);
// Every added option at its classic value: the classic search.
void set_classic_search_options();
