#include "uci/commands.h"

#include <cctype>

#include "core/notation.h"
#include "movegen/movegen.h"
#include "platform/console.h"
#include "search/search.h"
#include "uci/options.h"
#include "uci/search_setup.h"
#include "uci/uci.h"

namespace {

bool is_square_text(const std::string &token, size_t at) {
    return token[at] >= 'a' && token[at] <= 'h' && token[at + 1] >= '1' && token[at + 1] <= '8';
}

PieceType promotion_type(char c) {
    char lower = char(std::tolower((unsigned char)c));
    for (PieceType t = Knight; t <= Queen; t++)
        if (lower == piece_letter(t, false)) return t;
    return NoPieceType;
}

// A king step of more than one square along its first rank names castling
// with the first own rook met in that direction (e1g1 as well as e1h1).
Move castling_by_king_step(const Position &pos, Square from, Square to) {
    Color us = pos.side_to_move;
    Rank first_rank = us == White ? Rank1 : Rank8;
    Piece own_rook = make_piece(us, Rook);
    int step = to > from ? 1 : -1;
    Square s = from + step;
    while (s >= 0 && s < 64 && rank_of(s) == first_rank && pos.board[s] != own_rook) s += step;
    if (s >= 0 && s < 64 && rank_of(s) == first_rank && pos.board[s] == own_rook)
        return encode_move(from, s) | CastleFlag;
    return encode_move(from, to);
}

bool is_listed(Move m, const MoveListEntry *list, int count) {
    for (int i = 0; i < count; i++)
        if (list[i].move == m) return m != MoveNone;
    return false;
}

// Set by a "position" whose FEN was rejected: the position held is then
// not the one the GUI sent, and no move of it may go out as an answer.
bool PositionRejected = false;

const char *const RejectedNotice =
    "info string no position to search: the last position command's FEN was rejected";

// "go" without a position: "bestmove 0000" at once, or when "stop" or
// "ponderhit" ends the wait of "go infinite" or "go ponder".
bool answer_without_position(const GoParameters &go, SearchHost &host) {
    host.print_line(RejectedNotice);
    bool waits = go.ponder || (go.infinite && go.move_time == 0);
    if (waits && host.wait_for_stop_or_ponderhit()) return false;
    host.print_line("bestmove 0000");
    return true;
}

}  // namespace

void reset_root_position() {
    set_from_fen(RootPosition, StartFen);
    PositionRejected = false;
}

bool root_position_rejected() { return PositionRejected; }

Move move_from_uci(const Position &pos, const std::string &token) {
    if (token.size() < 4 || !is_square_text(token, 0) || !is_square_text(token, 2)) return MoveNone;
    Square from = parse_square(token.substr(0, 2));
    Square to = parse_square(token.substr(2, 2));
    Piece p = pos.board[from];
    Color us = pos.side_to_move;

    if (type_of(p) == Pawn && token.size() > 4) {
        PieceType promotion = promotion_type(token[4]);
        if (promotion != NoPieceType) return encode_promotion(from, to, promotion);
    }
    if (p == make_piece(us, King)) {
        if (pos.board[to] == make_piece(us, Rook)) return encode_move(from, to) | CastleFlag;
        if (distance(from, to) > 1) return castling_by_king_step(pos, from, to);
        return encode_move(from, to);
    }
    if (p == make_piece(us, Pawn) && to == pos.en_passant_square)
        return encode_move(from, to) | EnPassantFlag;
    return encode_move(from, to);
}

Move legal_move_from_uci(const Position &pos, const std::string &token) {
    MoveListEntry list[MaxMoves];
    int count = collect_legal_moves(pos, list);
    Move m = move_from_uci(pos, token);
    return is_listed(m, list, count) ? m : MoveNone;
}

void handle_position(LineTokenizer &tokens) {
    std::string t = tokens.next_token();
    if (t == "startpos")
        reset_root_position();
    else if (t == "fen") {
        std::string fen;
        while (!tokens.at_end()) {
            t = tokens.next_token();
            if (t == "moves") break;
            fen += t + " ";
        }
        // A rejected FEN keeps the old position, marked as rejected.
        PositionRejected = !set_from_fen(RootPosition, fen, get_option_bool("UCI_Chess960"));
    }
    // Moves meant for a rejected position are not played on the old one,
    // neither after the FEN nor after "position foo moves ...".
    if (PositionRejected) return;
    if (!tokens.at_end() && t != "moves") t = tokens.next_token();
    if (t != "moves") return;

    UndoState undo;
    while (!tokens.at_end()) {
        // GUIs send whole games: once a token does not fit, the rest of
        // the list belongs to some other game. Said aloud, since the
        // engine will answer for a position the GUI did not mean.
        std::string token = tokens.next_token();
        Move m = legal_move_from_uci(RootPosition, token);
        if (m == MoveNone) {
            // Echoed in part: a junk token may be a whole line long.
            print_line("info string illegal move " + token.substr(0, 16) +
                       ": it and the moves after it are not played");
            return;
        }
        make_move(RootPosition, m, undo);
        // Positions before a capture, pawn move or castling can never
        // repeat, so the history starts afresh.
        if (RootPosition.halfmove_clock == 0) RootPosition.game_ply = 0;
        trim_key_history(RootPosition);
    }
}

void parse_go(const Position &pos, LineTokenizer &tokens, GoParameters &go) {
    while (!tokens.at_end()) {
        std::string token = tokens.next_token();
        int *number = nullptr;
        if (token == "infinite")
            go.infinite = true;
        else if (token == "ponder")
            go.ponder = true;
        else if (token == "wtime")
            number = &go.time[White];
        else if (token == "btime")
            number = &go.time[Black];
        else if (token == "winc")
            number = &go.inc[White];
        else if (token == "binc")
            number = &go.inc[Black];
        else if (token == "movestogo")
            number = &go.moves_to_go;
        else if (token == "depth")
            number = &go.depth;
        else if (token == "nodes")
            number = &go.nodes;
        else if (token == "movetime")
            number = &go.move_time;
        else if (token == "mate")
            number = &go.mate;
        else if (token == "searchmoves") {
            MoveListEntry legal[MaxMoves];
            int legal_count = collect_legal_moves(pos, legal);
            int count = 0;
            while (!tokens.at_end()) {
                Move m = move_from_uci(pos, tokens.next_token());
                if (is_listed(m, legal, legal_count) && count < MaxSearchMoves)
                    go.search_moves[count++] = m;
            }
            go.search_moves[count] = MoveNone;
        }
        if (number && !tokens.at_end()) *number = parse_int(tokens.next_token());
    }
    // A fixed move time replaces the clock: no time allocation, no book.
    if (go.move_time != 0) go.infinite = true;
}

bool handle_go(LineTokenizer &tokens, SearchHost &host) {
    GoParameters go;
    parse_go(RootPosition, tokens, go);
    if (PositionRejected) return answer_without_position(go, host);
    return run_search(RootPosition, go, host) != SearchResult::QuitRequested;
}
