#include "uci/options.h"

#include <thread>

#include "platform/console.h"

namespace {

// In creation order: "uci" prints them in this order and lookups search
// them in this order.
std::vector<UciOption> OptionTable;

const char *const TypeWords[] = {"spin", "combo", "check", "string", "button"};

// Extensions in half-plies for PV and non-PV nodes (the search caps
// their sum at 2) and the futility margins in centipawns. With all of
// them at 0 the search is the classic one, which extends only the
// captures of PV nodes that do not lose material. The defaults were
// chosen in self-play matches at 10 s + 0.1 s against those settings;
// margins other than 0 gained nothing there.
struct ExtensionOption {
    const char *name;
    int pv, non_pv;
};
constexpr ExtensionOption ExtensionOptions[] = {{"Check Extension", 2, 1},
                                                {"Single Reply Extension", 2, 1},
                                                {"Pawn Push to 7th Extension", 1, 1},
                                                {"Passed Pawn Extension", 1, 0},
                                                {"Pawn Endgame Extension", 2, 2},
                                                {"Mate Threat Extension", 2, 2}};
constexpr int FutilityMarginDefaults[3] = {0, 0, 0};

void add_spin(const std::string &name, int value, int min, int max) {
    std::string text = std::to_string(value);
    OptionTable.push_back({name, text, text, OptionSpin, min, max, {}});
}

void add_check(const char *name, bool value) {
    std::string text = value ? "true" : "false";
    OptionTable.push_back({name, text, text, OptionCheck, 0, 0, {}});
}

void add_string(const char *name, const char *value) {
    OptionTable.push_back({name, value, value, OptionString, 0, 0, {}});
}

void add_combo(const char *name, const char *value, std::vector<std::string> choices) {
    OptionTable.push_back({name, value, value, OptionCombo, 0, 0, std::move(choices)});
}

void add_button(const char *name) {
    OptionTable.push_back({name, "false", "false", OptionButton, 0, 0, {}});
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Option names are not case-sensitive in UCI.
bool same_name(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

UciOption *find_mutable(const std::string &name) {
    for (UciOption &o : OptionTable)
        if (same_name(o.name, name)) return &o;
    return nullptr;
}

void set_default(const char *name, const std::string &value) {
    UciOption *o = find_mutable(name);
    o->default_value = value;
    o->current_value = value;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Text without the white space around it; the blanks inside stay.
std::string trimmed(const std::string &text) {
    size_t start = 0, end = text.size();
    while (start < end && is_blank(text[start])) start++;
    while (end > start && is_blank(text[end - 1])) end--;
    return text.substr(start, end - start);
}

}  // namespace

void init_uci_options() {
    OptionTable.clear();
    add_check("Use Search Log", false);
    add_string("Search Log Filename", "SearchLog.txt");
    add_string("Book File", "book.bin");
    add_spin("Mobility (Middle Game)", 100, 0, 200);
    add_spin("Mobility (Endgame)", 100, 0, 200);
    add_spin("Pawn Structure (Middle Game)", 100, 0, 200);
    add_spin("Pawn Structure (Endgame)", 100, 0, 200);
    add_spin("Passed Pawns (Middle Game)", 100, 0, 200);
    add_spin("Passed Pawns (Endgame)", 100, 0, 200);
    add_spin("Space", 100, 0, 200);
    add_spin("Aggressiveness", 100, 0, 200);
    add_spin("Cowardice", 100, 0, 200);
    add_combo("King Safety Curve", "Quadratic", {"Quadratic", "Linear"});
    add_spin("King Safety Coefficient", 40, 1, 100);
    add_spin("King Safety X Intercept", 0, 0, 20);
    add_spin("King Safety Max Slope", 30, 10, 100);
    add_spin("King Safety Max Value", 500, 100, 1000);
    add_spin("Full Depth Moves (PV nodes)", 14, 1, 100);
    add_spin("Full Depth Moves (non-PV nodes)", 3, 1, 100);
    add_spin("Threat Depth", 5, 0, 100);
    add_spin("Selective Plies", 7, 0, 10);
    add_check("Null driven IID", false);
    add_check("Futility Pruning (Main Search)", true);
    add_check("Futility Pruning (Quiescence Search)", true);
    add_spin("Futility Margin (Quiescence Search)", 50, 0, 1000);
    add_spin("Futility Margin Scale Factor (Main Search)", 100, 0, 1000);
    add_spin("Maximum Razoring Depth", 3, 0, 4);
    add_spin("Razoring Margin", 300, 150, 600);
    add_check("LSN filtering", false);
    add_spin("LSN Time Margin (sec)", 4, 1, 10);
    add_spin("LSN Value Margin", 200, 100, 600);
    add_spin("Randomness", 0, 0, 10);
    add_spin("Minimum Split Depth", 4, 4, 7);
    add_spin("Maximum Number of Threads per Split Point", 5, 4, 8);
    add_spin("Threads", 1, 1, 8);
    add_spin("Hash", 32, 4, 4096);
    add_button("Clear Hash");
    add_check("Ponder", true);
    add_check("OwnBook", true);
    add_spin("MultiPV", 1, 1, 500);
    add_check("UCI_ShowCurrLine", false);
    add_check("UCI_Chess960", false);

    for (const ExtensionOption &e : ExtensionOptions) {
        add_spin(std::string(e.name) + " (PV nodes)", e.pv, 0, 2);
        add_spin(std::string(e.name) + " (non-PV nodes)", e.non_pv, 0, 2);
    }
    for (int i = 0; i < 3; i++)
        add_spin("Futility Margin " + std::to_string(i), FutilityMarginDefaults[i], 0, 1000);
    // Off, a split point prunes quiet moves by their count only. On, it
    // searched fewer nodes to a depth but won no games: a knob to test.
    add_check("Futility Pruning (Split Points)", false);
    // On, the root's moves after the first go one to a thread; off, the
    // root searches them one after another and only nodes below it split.
    add_check("Share Root Moves", true);
    // Late-move reductions growing with depth and move number, in percent
    // of the engine's table; 0 reduces every such move by one ply.
    add_spin("Late Move Reduction Scale", 100, 0, 300);
    // Centipawns per ply of depth by which a shallow node's static score
    // must beat beta to fail high unsearched; 0 turns it off.
    add_spin("Static Null Move Margin", 80, 0, 1000);
    // Plies from the leaves where quiet moves that lose material are
    // skipped at non-PV nodes; 0 never skips them.
    add_spin("Losing Quiet Pruning Plies", 3, 0, 10);
    // The null move reduces by four plies and one more per this many
    // plies of depth; 0 keeps it at four.
    add_spin("Null Move Reduction Divisor", 0, 0, 20);
    // With an increment and no moves to go, each move plans the increment
    // and the clock over this many moves.
    add_spin("Increment Time Plan Moves", 30, 10, 100);

    unsigned processors = std::thread::hardware_concurrency();
    apply_machine_defaults(processors == 0 ? 1 : int(processors));
}

void apply_machine_defaults(int processors) {
    int c = processors < 1 ? 1 : processors > 8 ? 8 : processors;
    // Seven threads at most by default: one processor stays free for the
    // GUI and the opponent.
    set_default("Threads", std::to_string(c < 7 ? c : 7));
    // Splitting near the leaves costs more than it gains on many cores.
    set_default("Minimum Split Depth", c > 4 ? "6" : "4");
}

std::string uci_options_text() {
    std::string text;
    for (const UciOption &o : OptionTable) {
        text += "option name " + o.name + " type " + TypeWords[o.type];
        if (o.type != OptionButton) text += " default " + o.default_value;
        if (o.type == OptionSpin)
            text += " min " + std::to_string(o.min) + " max " + std::to_string(o.max);
        for (const std::string &choice : o.combo_values) text += " var " + choice;
        text += "\n";
    }
    return text;
}

void print_uci_options() {
    std::string text = uci_options_text();
    if (text.empty()) return;
    text.pop_back();  // print_line adds the last line feed
    print_line(text);
}

void handle_setoption(LineTokenizer &tokens) {
    if (tokens.next_token() != "name" || tokens.at_end()) return;
    // Names may hold blanks: everything up to the word "value" is the
    // name, re-joined with single blanks.
    std::string name = tokens.next_token();
    for (;;) {
        if (tokens.at_end()) {
            set_option_value(name, "true");  // a button press, or a check set on
            return;
        }
        std::string token = tokens.next_token();
        if (token == "value") break;
        name += " " + token;
    }
    set_option_value(name, tokens.rest_of_line());
}

const UciOption *find_option(const std::string &name) { return find_mutable(name); }

int get_option_int(const std::string &name) {
    const UciOption *o = find_option(name);
    return o ? parse_int(o->current_value) : 0;
}

int get_option_clamped(const std::string &name) {
    const UciOption *o = find_option(name);
    if (!o) return 0;
    int v = parse_int(o->current_value);
    if (o->type != OptionSpin) return v;
    return v < o->min ? o->min : v > o->max ? o->max : v;
}

bool get_option_bool(const std::string &name) {
    const UciOption *o = find_option(name);
    return o && o->current_value == "true";
}

std::string get_option_string(const std::string &name) {
    const UciOption *o = find_option(name);
    return o ? trimmed(o->current_value) : "";
}

void set_option_value(const std::string &name, const std::string &value) {
    UciOption *o = find_mutable(name);
    if (!o) {
        print_line("No such option: " + name);
        return;
    }
    // A GUI's line may end in CR LF or blanks: "true\r" must still be true.
    o->current_value = trimmed(value);
}

void set_classic_search_options() {
    for (const ExtensionOption &e : ExtensionOptions) {
        set_option_value(std::string(e.name) + " (PV nodes)", "0");
        set_option_value(std::string(e.name) + " (non-PV nodes)", "0");
    }
    for (int i = 0; i < 3; i++) set_option_value("Futility Margin " + std::to_string(i), "0");
    set_option_value("Futility Pruning (Split Points)", "false");
    set_option_value("Share Root Moves", "false");
    set_option_value("Late Move Reduction Scale", "0");
    set_option_value("Static Null Move Margin", "0");
    set_option_value("Losing Quiet Pruning Plies", "0");
    set_option_value("Null Move Reduction Divisor", "0");
    set_option_value("Increment Time Plan Moves", "30");
}
