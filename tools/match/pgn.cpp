/*
 * Writes a game as one PGN record: tags, a blank line, then wrapped movetext closed by the result.
 * pgn_text replays the moves on a copy of the start board, since SAN and move numbers depend on
 * the position before each move.
 */
#include "tools/match/pgn.h"

#include "movegen/san.h"

namespace {

constexpr size_t LineWidth = 79;

std::string tag(const std::string &name, const std::string &value) {
    std::string escaped;
    for (char c : value) {
        // PGN strings need quotes and backslashes escaped; line breaks are dropped to keep the tag
        // on one line.
        if (c == '"' || c == '\\') escaped += '\\';
        if (c != '\n' && c != '\r') escaped += c;
    }
    return "[" + name + " \"" + escaped + "\"]\n";
}

// Adds a movetext token, breaking lines before they grow too long.
void add_token(std::string &text, size_t &line_length, const std::string &token) {
    // The 1 is the joining space: after 75 characters a token of 3 still fits, one of 4 starts a
    // new line. A token longer than a line is written whole.
    if (line_length && line_length + 1 + token.size() > LineWidth) {
        text += '\n';
        line_length = 0;
    } else if (line_length) {
        text += ' ';
        line_length++;
    }
    text += token;
    line_length += token.size();
}

}  // namespace

std::string pgn_text(const PgnGame &game) {
    std::string text = tag("Event", game.event) + tag("Site", game.site) + tag("Date", game.date) +
                       tag("Round", game.round) + tag("White", game.white) +
                       tag("Black", game.black) + tag("Result", game.result) + tag("SetUp", "1") +
                       tag("FEN", board_fen(game.start)) + tag("TimeControl", game.time_control) +
                       tag("Termination", game.termination) +
                       tag("PlyCount", std::to_string(game.moves.size())) + "\n";

    GameBoard board = game.start;
    size_t line_length = 0;
    for (size_t i = 0; i < game.moves.size(); i++) {
        // A move number stays on the line of its move.
        const bool white = board.pos.side_to_move == White;
        std::string token = move_to_san(board.pos, game.moves[i]);
        // Black's move is numbered only when it opens the game, as in "12... Nf6".
        if (white || i == 0)
            token = std::to_string(board.fullmove_number) + (white ? ". " : "... ") + token;
        add_token(text, line_length, token);
        play_move(board, game.moves[i]);
    }
    if (!game.comment.empty()) {
        // A '}' inside the text would end the PGN comment early.
        std::string comment;
        for (char c : game.comment)
            if (c != '}' && c != '\n') comment += c;
        add_token(text, line_length, "{" + comment + "}");
    }
    add_token(text, line_length, game.result);
    return text + "\n\n";
}
