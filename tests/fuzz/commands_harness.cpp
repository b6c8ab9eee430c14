// Any bytes as lines for the command handler, read through the console
// as the engine reads its input, with the search's input and output going
// through a host that watches them. Every command leaves a consistent
// root position; every "go" that does not end in "quit" answers with
// exactly one "bestmove", and every move the search names (best move,
// ponder move, principal variations) is legal where it stands. After a
// rejected FEN there is no position to search: the answer is then
// "bestmove 0000" and nothing else.
//
// The harness is a GUI that keeps the engine cheap: it sends "stop" once
// a search has a few thousand nodes, adds "nodes" to every "go", caps the
// threads and the hash size, keeps the search log in memory and gives
// the default book name a small book of its own; other book names point
// nowhere. Only the first few searches of an input run.
#include <mutex>
#include <string>
#include <vector>

#include "core/notation.h"
#include "fuzz/harnesses.h"
#include "movegen/movegen.h"
#include "platform/console.h"
#include "search/search.h"
#include "uci/book.h"
#include "uci/commands.h"
#include "uci/console_host.h"
#include "uci/options.h"
#include "uci/tokenizer.h"
#include "uci/uci.h"

namespace {

constexpr int NodeCap = 2000;
constexpr int MaxSearches = 8;
constexpr int MaxThreads = 2;
constexpr int MaxHash = 16;

bool has_legal_moves(const Position &pos) {
    MoveListEntry list[MaxMoves];
    return collect_legal_moves(pos, list) > 0;
}

std::vector<std::string> tokens_of(const std::string &line) {
    LineTokenizer tokens(line);
    std::vector<std::string> words;
    while (!tokens.at_end()) words.push_back(tokens.next_token());
    return words;
}

// Console input as the engine has it, plus the cut-off; output checked
// and dropped.
class WatchingHost : public SearchHost {
public:
    void begin_search(const Position &root, bool rejected, const std::string &line) {
        std::lock_guard<std::mutex> guard(lock_);
        root_ = root;
        rejected_ = rejected;
        command_ = line;
        answers_ = 0;
    }
    int answers() {
        std::lock_guard<std::mutex> guard(lock_);
        return answers_;
    }
    void fail(const std::string &what, const std::string &detail) {
        fuzz::fail(what, detail + "\nposition: " + to_fen(root_) + "\ncommand: " + command_);
    }

    bool input_waiting() override { return over_cap() || console_host().input_waiting(); }
    SearchCommand read_input() override {
        return over_cap() ? SearchCommand::Stop : console_host().read_input();
    }
    bool wait_for_stop_or_ponderhit() override {
        return console_host().wait_for_stop_or_ponderhit();
    }
    void print_line(const std::string &line) override {
        std::lock_guard<std::mutex> guard(lock_);
        std::vector<std::string> words = tokens_of(line);
        if (words.empty()) return;
        if (words[0] == "bestmove") {
            answers_++;
            check_answer(line, words);
        } else if (words[0] == "info" && rejected_) {
            if (words.size() > 1 && words[1] != "string")
                fail("search output without a position", line);
        } else if (words[0] == "info") {
            for (size_t i = 1; i < words.size(); i++)
                if (words[i] == "pv") {
                    check_line(line, words, i + 1);
                    break;
                }
        }
    }
    void log_best_line(const Position &root, int iteration, int elapsed_ms, uint64_t nodes,
                       Value value, const Move *pv) override {
        console_host().log_best_line(root, iteration, elapsed_ms, nodes, value, pv);
    }
    void log_answer(const Position &root, Move best, Move ponder) override {
        console_host().log_answer(root, best, ponder);
    }

private:
    static bool over_cap() { return total_nodes() >= uint64_t(2 * NodeCap); }

    void check_answer(const std::string &line, const std::vector<std::string> &words) {
        if (answers_ > 1) fail("second bestmove", line);
        if (words.size() < 2) fail("bestmove without a move", line);
        if (rejected_) {
            if (words.size() != 2 || words[1] != "0000") fail("a move without a position", line);
            return;
        }
        Position pos = root_;
        Move best = legal_move_named(pos, words[1]);
        if (best == MoveNone) {
            if (has_legal_moves(pos)) fail("illegal best move", line);
            if (words.size() > 2) fail("ponder move without a best move", line);
            return;
        }
        if (words.size() == 2) return;
        if (words.size() != 4 || words[2] != "ponder") fail("malformed bestmove line", line);
        UndoState u;
        make_move(pos, best, u);
        if (legal_move_named(pos, words[3]) == MoveNone) fail("illegal ponder move", line);
    }

    void check_line(const std::string &line, const std::vector<std::string> &words, size_t first) {
        Position pos = root_;
        UndoState u;
        for (size_t i = first; i < words.size(); i++) {
            Move m = legal_move_named(pos, words[i]);
            if (m == MoveNone) fail("illegal move in a principal variation: " + words[i], line);
            make_move(pos, m, u);
        }
    }

    std::mutex lock_;
    Position root_{};
    bool rejected_ = false;
    std::string command_;
    int answers_ = 0;
};

WatchingHost Watcher;

// A book for the default book name: the start position and the replies
// to 1.e4, each move once with weights from the list order.
int book_file() {
    static const int fd = [] {
        int file = fuzz::memory_file("fuzz-commands-book");
        std::vector<uint8_t> bytes;
        auto add = [&](const Position &pos) {
            Key key = book_key(pos);
            MoveListEntry list[MaxMoves];
            int n = collect_legal_moves(pos, list);
            for (int i = 0; i < n; i++) {
                uint64_t words[2] = {key, uint64_t(list[i].move & 0xFFF) << 48 | uint64_t(i + 1)
                                                                                     << 32};
                for (uint64_t w : words)
                    for (int b = 7; b >= 0; b--) bytes.push_back(uint8_t(w >> (8 * b)));
            }
        };
        Position pos{};
        set_from_fen(pos, StartFen);
        add(pos);
        set_from_fen(pos, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
        add(pos);
        fuzz::rewrite_memory_file(file, bytes.data(), bytes.size());
        return file;
    }();
    return fd;
}

// The search log: a memory file, emptied for every input.
int log_file() {
    static const int fd = fuzz::memory_file("fuzz-commands-log");
    return fd;
}

// The option values the harness allows itself to run with.
void rein_in_options() {
    if (get_option_clamped("Threads") > MaxThreads)
        set_option_value("Threads", std::to_string(MaxThreads));
    if (get_option_clamped("Hash") > MaxHash) set_option_value("Hash", std::to_string(MaxHash));
    set_option_value("Search Log Filename", fuzz::memory_file_path(log_file()));
    const std::string own_book = fuzz::memory_file_path(book_file());
    std::string book = get_option_string("Book File");
    if (book == "book.bin")
        set_option_value("Book File", own_book);
    else if (book != own_book)
        set_option_value("Book File", "/nonexistent/" + book);
}

// "go" with a node limit in front of its own arguments, which may
// override it (the cut-off in the host still holds).
std::string limited_go(const std::string &line) {
    size_t at = line.find("go");
    return line.substr(0, at + 2) + " nodes " + std::to_string(NodeCap) + line.substr(at + 2);
}

}  // namespace

void fuzz_commands(const uint8_t *data, size_t size) {
    fuzz::init_engine_once();
    // The book is made from FENs, which rebuild the castling table: made
    // in the middle of an input, it would change the castling of the
    // position that the input had set up.
    book_file();
    fuzz::reset_engine_state();
    static const int input = fuzz::memory_file("fuzz-commands-input");
    fuzz::rewrite_memory_file(input, data, size);
    fuzz::rewrite_memory_file(log_file(), nullptr, 0);
    set_input_fd(input);

    int searches = 0;
    std::string line;
    while (read_line(line)) {
        LineTokenizer tokens(line);
        const std::string command = tokens.next_token();
        bool go = command == "go";
        if (go) {
            if (++searches > MaxSearches) continue;
            rein_in_options();
            line = limited_go(line);
            Watcher.begin_search(RootPosition, root_position_rejected(), line);
        }
        // These make the table "Hash" asks for, too.
        if (command == "isready" || command == "ucinewgame") rein_in_options();
        bool go_on = handle_command(line, Watcher);
        if (!is_consistent(RootPosition))
            fuzz::fail("root position inconsistent", "command: " + line);
        if (go && go_on && Watcher.answers() != 1) Watcher.fail("no bestmove", "after the search");
        if (!go_on) break;
    }
    set_input_fd(0);
}
