#include "uci/search_log.h"

#include <cstdio>

#include "core/notation.h"
#include "movegen/san.h"
#include "platform/files.h"
#include "search/search.h"

namespace {

// Open only while a logged search runs; appended to, never truncated.
FILE *SearchLogFile = nullptr;

// Each piece goes out whole and at once, so the file holds every line
// written so far even if the engine is killed.
void write_log(const std::string &text) {
    if (!SearchLogFile) return;
    std::fwrite(text.data(), 1, text.size(), SearchLogFile);
    std::fflush(SearchLogFile);
}

std::string right_aligned(const std::string &text, size_t width) {
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string two_digits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

std::string node_field(uint64_t nodes) {
    if (nodes < 1000000) return right_aligned(std::to_string(nodes), 8);
    if (nodes < 1000000000) return right_aligned(std::to_string(nodes / 1000), 7) + "k";
    return right_aligned(std::to_string(nodes / 1000000), 7) + "M";
}

}  // namespace

// Only a regular file, or a new one, is a log: a FIFO would block the
// open or feed someone's pipe, and a device is no place for it either,
// so neither is opened for writing at all.
bool open_search_log(const std::string &file_name, std::string *refusal) {
    close_search_log();
    RegularFile opened = open_regular_file(file_name, FileAccess::Append);
    if (opened.not_regular && refusal)
        *refusal = "Search log " + file_name + " is not a regular file, no log";
    SearchLogFile = opened.file;
    return SearchLogFile != nullptr;
}

void close_search_log() {
    if (SearchLogFile) std::fclose(SearchLogFile);
    SearchLogFile = nullptr;
}

bool search_log_is_open() { return SearchLogFile != nullptr; }

void log_search_start(const Position &pos, bool infinite, bool ponder, int time, int increment,
                      int moves_to_go) {
    if (!SearchLogFile) return;
    write_log("Searching: " + to_fen(pos) + "\n" + "infinite: " + std::to_string(int(infinite)) +
              " ponder: " + std::to_string(int(ponder)) + " time: " + std::to_string(time) +
              " increment: " + std::to_string(increment) +
              " moves to go: " + std::to_string(moves_to_go) + "\n");
}

void log_line(const std::string &line) { write_log(line + "\n"); }

std::string format_log_line(const Position &pos, int iteration, int elapsed_ms, uint64_t nodes,
                            Value value, const Move *pv) {
    return right_aligned(std::to_string(iteration), 2) + "  " +
           right_aligned(score_to_log_text(value), 8) +
           right_aligned(time_to_log_text(elapsed_ms), 8) + " " + node_field(nodes) + " " +
           line_to_san(pos, pv);
}

void log_search_end(const Position &pos, Move best, Move ponder) {
    if (!SearchLogFile) return;
    Position copy = pos;
    std::string text = "Nodes: " + std::to_string(total_nodes()) + "\n" +
                       "Nodes/second: " + std::to_string(nodes_per_second()) + "\n" +
                       "Best move: " + move_to_san(copy, best) + "\n";
    // The ponder move belongs to the position after the best move.
    if (best != MoveNone) {
        UndoState undo;
        make_move(copy, best, undo);
    } else
        ponder = MoveNone;
    write_log(text + "Ponder move: " + move_to_san(copy, ponder) + "\n\n");
}

std::string score_to_log_text(Value v) {
    if (v > -MateDisplayBound && v < MateDisplayBound) {
        // Pawns of 204 units, the middle-game pawn value.
        const float PawnFraction = 1.0f / 204.0f;
        char text[32];
        std::snprintf(text, sizeof text, "%s%.2f", v >= 0 ? "+" : "",
                      double(float(v) * PawnFraction));
        return text;
    }
    if (v < 0) return "-#" + std::to_string((v + ValueMate) / 2);
    return "#" + std::to_string((ValueMate + 1 - v) / 2);
}

std::string time_to_log_text(int ms) {
    if (ms < 0) ms = 0;
    int h = ms / 3600000, m = ms % 3600000 / 60000, s = ms % 60000 / 1000;
    return (h != 0 ? std::to_string(h) + ":" : "") + two_digits(m) + ":" + two_digits(s);
}

std::string line_to_san(const Position &pos, const Move *moves) {
    // Continuation lines start in column 31, under the variation.
    const size_t Width = 50, Indent = 30;
    Position copy = pos;
    UndoState undo;
    std::string text;
    size_t length = 0;
    for (const Move *m = moves; *m != MoveNone; m++) {
        std::string san = move_to_san(copy, *m);
        length += san.size() + 1;
        if (length > Width) {
            text += "\n" + std::string(Indent, ' ');
            length = san.size() + 1;
        }
        text += san + " ";
        if (*m == MoveNull)
            make_null_move(copy, undo);
        else
            make_move(copy, *m, undo);
        trim_key_history(copy);
    }
    return text;
}
