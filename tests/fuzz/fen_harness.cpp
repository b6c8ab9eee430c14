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

}  // namespace

void fuzz_fen(const uint8_t *data, size_t size) {
    fuzz::init_engine_once();
    const std::string text(reinterpret_cast<const char *>(data), size);
    reset_castling_tables();
    int keep_before[64];
    std::copy(CastlingRightsKeep, CastlingRightsKeep + 64, keep_before);

    // A rejected text leaves the position and the castling table alone.
    Position pos{};
    set_from_fen(pos, "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    const Position untouched = pos;
    if (!set_from_fen(pos, text)) {
        if (!same_position(pos, untouched) ||
            !std::equal(keep_before, keep_before + 64, CastlingRightsKeep))
            fuzz::fail("rejected FEN changed the position", text_of(text));
        return;
    }
    if (!is_consistent(pos)) fuzz::fail("position inconsistent", text_of(text));

    // Written back, it reads as the same position. The written castling
    // field names no files, so only standard files keep their rights; the
    // text has no move clocks, without which the reader ignores a final
    // en-passant field.
    const std::string written = to_fen(pos);
    Position again{};
    if (!set_from_fen(again, written + " 0 1"))
        fuzz::fail("written FEN rejected", text_of(written));
    bool standard_files =
        pos.king_file == FileE && pos.king_rook_file == FileH && pos.queen_rook_file == FileA;
    if (to_fen(again) != written && standard_files)
        fuzz::fail("written FEN reads back differently", text_of(text) + " " + text_of(written));
    if (!std::equal(pos.board, pos.board + 64, again.board) ||
        pos.side_to_move != again.side_to_move ||
        pos.en_passant_square != again.en_passant_square ||
        (standard_files && (pos.castling_rights != again.castling_rights || pos.key != again.key)))
        fuzz::fail("written FEN reads back as another position",
                   text_of(text) + " " + text_of(written));

    // The mirror image is consistent and mirrors back.
    Position mirrored{}, back{};
    flip(mirrored, pos);
    if (!is_consistent(mirrored)) fuzz::fail("mirrored position inconsistent", text_of(text));
    flip(back, mirrored);
    if (!same_placement_and_state(back, pos))
        fuzz::fail("mirroring twice changes the position", text_of(text));

    // Reading the text again restores its castling table.
    set_from_fen(pos, text);
    check_node(pos, 2, "");
}
