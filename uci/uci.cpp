#include "uci/uci.h"

#include <cstdio>
#include <cstdlib>

#include "core/bitboard.h"
#include "core/kpk.h"
#include "core/random.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "movegen/move_selector.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "search/search.h"
#include "search/thread.h"
#include "uci/book.h"
#include "uci/commands.h"
#include "uci/console_host.h"
#include "uci/options.h"
#include "uci/search_log.h"
#include "uci/search_setup.h"
#include "uci/tokenizer.h"

Position RootPosition;

namespace {

const char *const EngineVersion = "2.2 QX";
const char *const BuildDate = __DATE__;

std::string two_digits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

void print_eval() {
    EvalState state;
    Value full = evaluate(RootPosition, state, 0);
    print_line("Incremental mg: " + std::to_string(RootPosition.psq_mg));
    print_line("Incremental eg: " + std::to_string(RootPosition.psq_eg));
    print_line("Full eval: " + std::to_string(full));
}

void print_keys() {
    print_line("key: " + std::to_string(RootPosition.key) +
               " material key: " + std::to_string(RootPosition.material_key) +
               " pawn key: " + std::to_string(RootPosition.pawn_key));
}

// The command word is already consumed, so for "foo bar baz" the whole line is echoed first, then
// "bar" and "baz" on lines of their own.
void print_unknown(const std::string &line, LineTokenizer &tokens) {
    print_line("Unknown command: " + line);
    while (!tokens.at_end()) print_line(tokens.next_token());
}

void print_hash_notice(const std::string &notice) {
    if (!notice.empty()) print_line(notice);
}

}  // namespace

void init_engine_tables() {
    // The options first: "Randomness" sets the piece-square noise.
    init_uci_options();
    init_start_up_tables(get_option_clamped("Randomness"));
}

void warm_up_random() {
    // The wall clock, not the engine's clock: that one counts from
    // start-up and would give nearly the same count on every run.
    long long n = wall_clock_ms() % 10000;
    if (n < 0) n = -n;
    for (long long i = 0; i < n; i++) random_u32();
}

std::string engine_name_for(const std::string &version, const std::string &build_date) {
    if (!version.empty()) return "Vorpelt " + version;
    static const char *const Months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int month = 0;
    // An unrecognised month name leaves month at 0, which prints as "00".
    for (int i = 0; i < 12; i++)
        if (build_date.compare(0, 3, Months[i]) == 0) month = i + 1;
    // For "Jan  1 2009" the text from index 4 is " 1 2009"; parse_int skips the blank and stops
    // after the 1, so one-digit and two-digit days both work.
    int day = build_date.size() > 4 ? parse_int(build_date.substr(4)) : 0;
    std::string year = build_date.size() >= 2 ? build_date.substr(build_date.size() - 2) : "";
    return "Vorpelt " + year + two_digits(month) + two_digits(day);
}

std::string engine_name() { return engine_name_for(EngineVersion, BuildDate); }

bool handle_command(const std::string &line) { return handle_command(line, console_host()); }

bool handle_command(const std::string &line, SearchHost &host) {
    LineTokenizer tokens(line);
    std::string command = tokens.next_token();

    if (command == "quit")
        return false;
    else if (command == "uci") {
        print_line("id name " + engine_name());
        print_line("id author Zelbrand");
        print_uci_options();
        print_line("uciok");
    } else if (command == "ucinewgame") {
        print_hash_notice(prepare_search_tables(true));
        init_piece_square_tables(get_option_clamped("Randomness"));
        reset_root_position();
    } else if (command == "isready") {
        // "readyok" only once the table "Hash" asks for is had, so that
        // the GUI's next "go" does not pay for it on its clock.
        print_hash_notice(prepare_search_tables());
        print_line("readyok");
    } else if (command == "position")
        handle_position(tokens);
    else if (command == "setoption")
        handle_setoption(tokens);
    else if (command == "go")
        return handle_go(tokens, host);
    else if (command == "d")
        display(RootPosition);
    else if (command == "flip") {
        Position source = RootPosition;
        flip(RootPosition, source);
    } else if (command == "eval")
        print_eval();
    else if (command == "key")
        print_keys();
    else
        print_unknown(line, tokens);
    return true;
}

void quit_engine() {
    Book.close();
    close_search_log();
    // The threads are stopped before the per-thread evaluation tables are freed; keep this order.
    stop_threads();
    free_eval_tables();
    // Every protocol line went out through write(2) already; flush the C
    // streams anyway and leave without running static destructors, which
    // could wait on threads that are still parked.
    std::fflush(nullptr);
    std::_Exit(0);
}
