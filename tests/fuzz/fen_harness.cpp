// Any text as a FEN. A rejected one changes nothing; an accepted one is
// consistent, survives writing and reading back, and every move two
// plies deep agrees with the generators, the check and legality tests,
// and unmakes to the position it came from.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/notation.h"
#include "core/queries.h"
#include "eval/evaluate.h"
#include "fuzz/harnesses.h"
#include "movegen/movegen.h"
#include "movegen/san.h"

namespace {

std::string text_of(const std::string &fen) { return "FEN: \"" + fen + "\""; }

// Everything but the move clocks.
bool same_placement_and_state(const Position &a, const Position &b) {
    return std::equal(a.board, a.board + 64, b.board) && a.side_to_move == b.side_to_move &&
           a.castling_rights == b.castling_rights && a.en_passant_square == b.en_passant_square &&
           a.key == b.key && a.pawn_key == b.pawn_key && a.material_key == b.material_key &&
           a.checkers == b.checkers && a.psq_mg == b.psq_mg && a.psq_eg == b.psq_eg &&
           a.non_pawn_material[White] == b.non_pawn_material[White] &&
           a.non_pawn_material[Black] == b.non_pawn_material[Black] &&
           a.king_square[White] == b.king_square[White] &&
           a.king_square[Black] == b.king_square[Black] &&
           std::memcmp(a.pieces_by_type, b.pieces_by_type, sizeof a.pieces_by_type) == 0 &&
           std::memcmp(a.pieces_by_color, b.pieces_by_color, sizeof a.pieces_by_color) == 0;
}

bool same_position(const Position &a, const Position &b) {
    return same_placement_and_state(a, b) && a.halfmove_clock == b.halfmove_clock &&
           a.game_ply == b.game_ply;
}

std::vector<Move> sorted_moves(const MoveListEntry *list, int n) {
    std::vector<Move> moves;
    for (int i = 0; i < n; i++) moves.push_back(list[i].move);
    std::sort(moves.begin(), moves.end());
    return moves;
}

// The legal moves by the generators' own route: evasions in check,
// otherwise captures and quiet moves that pass the pin test.
std::vector<Move> legal_by_generators(const Position &pos) {
    MoveListEntry list[MaxMoves];
    if (in_check(pos)) return sorted_moves(list, generate_check_evasions(pos, list));
    int n = generate_captures(pos, list);
    n += generate_quiet_moves(pos, list + n);
    Bitboard pinned = find_pinned(pos, pos.side_to_move);
    int kept = 0;
    for (int i = 0; i < n; i++)
        if (legal_given_pins(pos, list[i].move, pinned)) list[kept++] = list[i];
    return sorted_moves(list, kept);
}

// Captures and quiet moves other than castling whose making leaves the
// own king unattacked: legal by the plain definition.
std::vector<Move> legal_by_playing(Position &pos) {
    MoveListEntry list[MaxMoves];
    int n = generate_captures(pos, list);
    n += generate_quiet_moves(pos, list + n);
    Color us = pos.side_to_move;
    std::vector<Move> legal;
    for (int i = 0; i < n; i++) {
        Move m = list[i].move;
        if (is_castle(m)) continue;
        UndoState u;
        make_move(pos, m, u);
        if (!is_attacked_by(pos, pos.king_square[us], opposite(us))) legal.push_back(m);
        unmake_move(pos, m, u);
    }
    std::sort(legal.begin(), legal.end());
    return legal;
}

void check_node(Position &pos, int depth, const std::string &line) {
    const std::string where = text_of(to_fen(pos)) + " after" + line;
    if (!is_consistent(pos)) fuzz::fail("position inconsistent", where);

    EvalState state;
    evaluate(pos, state, 0);
    is_drawn(pos);

    MoveListEntry list[MaxMoves];
    int n = collect_legal_moves(pos, list);
    std::vector<Move> legal = sorted_moves(list, n);
    if (std::adjacent_find(legal.begin(), legal.end()) != legal.end())
        fuzz::fail("a legal move listed twice", where);
    if (legal_by_generators(pos) != legal)
        fuzz::fail("generators disagree with the legal move list", where);
    std::vector<Move> played = legal_by_playing(pos), non_castling;
    for (Move m : legal)
        if (!is_castle(m)) non_castling.push_back(m);
    if (played != non_castling)
        fuzz::fail("legal moves differ from moves that keep the king safe", where);
    if (in_check(pos) && non_castling.size() != legal.size())
        fuzz::fail("castling out of check", where);
    if (is_checkmated(pos) != (in_check(pos) && n == 0))
        fuzz::fail("checkmate test disagrees with the move list", where);

    Color us = pos.side_to_move;
    Bitboard candidates = find_discovery_candidates(pos, us);
    const Position before = pos;
    for (int i = 0; i < n; i++) {
        Move m = list[i].move;
        const std::string move_where = where + " move " + move_to_uci(m);
        if (!is_pseudo_legal(pos, m)) fuzz::fail("legal move not pseudo-legal", move_where);
        if (!in_check(pos) && validate_move(pos, m) != m)
            fuzz::fail("legal move fails validation", move_where);
        bool checks = gives_check(pos, m, candidates);
        exchange_value(pos, m);
        move_to_san(pos, m);
        if (!same_position(pos, before)) fuzz::fail("a query changed the position", move_where);

        UndoState u;
        make_move(pos, m, u, candidates);
        if (is_attacked_by(pos, pos.king_square[us], opposite(us)))
            fuzz::fail("legal move leaves the king attacked", move_where);
        if (checks != in_check(pos)) fuzz::fail("gives_check is wrong", move_where);
        if (depth > 1)
            check_node(pos, depth - 1, line + " " + move_to_uci(m));
        else if (!is_consistent(pos))
            fuzz::fail("position inconsistent after the move", move_where);
        unmake_move(pos, m, u);
        if (!same_position(pos, before)) fuzz::fail("unmake does not restore", move_where);
    }
}

// Whether the rights survive being written as K/Q/k/q and read back: with
// the standard files always; in Chess960 (X-FEN) when each right's rook
// is the outermost one on its side of the king.
bool rights_survive_writing(const Position &pos, bool chess960) {
    if (pos.king_file == FileE && pos.king_rook_file == FileH && pos.queen_rook_file == FileA)
        return true;
    if (!chess960) return false;
    for (Color c = White; c <= Black; c++) {
        Square base = c == White ? A1 : A8;
        for (bool king_side : {true, false}) {
            if (!(king_side ? can_castle_kingside(pos, c) : can_castle_queenside(pos, c))) continue;
            File rook = king_side ? pos.king_rook_file : pos.queen_rook_file;
            for (File f = rook + (king_side ? 1 : -1); f >= FileA && f <= FileH;
                 f += king_side ? 1 : -1)
                if (pos.board[base + f] == make_piece(c, Rook)) return false;
        }
    }
    return true;
}

void check_text(const std::string &text, bool chess960) {
    const std::string where = text_of(text) + (chess960 ? " (Chess960)" : "");
    reset_castling_tables();
    int keep_before[64];
    std::copy(CastlingRightsKeep, CastlingRightsKeep + 64, keep_before);

    // A rejected text leaves the position and the castling table alone.
    Position pos{};
    set_from_fen(pos, "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    reset_castling_tables();
    const Position untouched = pos;
    if (!set_from_fen(pos, text, chess960)) {
        if (!same_position(pos, untouched) ||
            !std::equal(keep_before, keep_before + 64, CastlingRightsKeep))
            fuzz::fail("rejected FEN changed the position", where);
        return;
    }
    if (!is_consistent(pos)) fuzz::fail("position inconsistent", where);

    // Written back, it reads as the same position, castling rights too
    // where the letters written can name them; the text has no move
    // clocks, without which the reader ignores a final en-passant field.
    const std::string written = to_fen(pos);
    const std::string both = where + " written as " + text_of(written);
    Position again{};
    if (!set_from_fen(again, written + " 0 1", chess960)) fuzz::fail("written FEN rejected", both);
    bool exact = rights_survive_writing(pos, chess960);
    if (!std::equal(pos.board, pos.board + 64, again.board) ||
        pos.side_to_move != again.side_to_move ||
        pos.en_passant_square != again.en_passant_square ||
        (exact && (pos.castling_rights != again.castling_rights || pos.key != again.key ||
                   to_fen(again) != written)))
        fuzz::fail("written FEN reads back as another position", both);

    // The mirror image is consistent and mirrors back.
    Position mirrored{}, back{};
    flip(mirrored, pos);
    if (!is_consistent(mirrored)) fuzz::fail("mirrored position inconsistent", where);
    flip(back, mirrored);
    if (!same_placement_and_state(back, pos))
        fuzz::fail("mirroring twice changes the position", where);

    // Reading the text again restores its castling table.
    set_from_fen(pos, text, chess960);
    check_node(pos, 2, "");
}

}  // namespace

// Both readings of the castling letters.
void fuzz_fen(const uint8_t *data, size_t size) {
    fuzz::init_engine_once();
    const std::string text(reinterpret_cast<const char *>(data), size);
    check_text(text, false);
    check_text(text, true);
}
