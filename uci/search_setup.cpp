/*
 * Turns the current option values into what one search needs and runs it. For each "go",
 * run_search first tries the book. If no book move comes back, it sizes the hash table, reads the
 * options into two records, installs the evaluation weights, brings the root's piece-square sums
 * up to date and calls think. Options are read afresh each time, so a changed value takes effect
 * at the next search. prepare_search_tables can also be called ahead of a search, so that slow
 * allocation happens off the clock.
 */
#include "uci/search_setup.h"

#include <algorithm>
#include <string>

#include "core/notation.h"
#include "movegen/history.h"
#include "search/correction.h"
#include "search/split_point.h"
#include "search/thread.h"
#include "search/tt.h"
#include "uci/book.h"
#include "uci/option_rows.h"
#include "uci/options.h"
#include "uci/search_log.h"

namespace {

// The match is exact and case-sensitive: "Linear" gives LinearCurve, while "linear" or an empty
// name gives UnknownCurve.
KingSafetyCurve curve_named(const std::string &name) {
    if (name == "Quadratic") return QuadraticCurve;
    if (name == "Linear") return LinearCurve;
    return UnknownCurve;
}

// Reports the size of the table in force, not the size asked for. Shifts round down: 1.5 MB reads
// "1 MB", and anything below 1 MB is given in KB, so that a small table does not read "0 MB".
std::string table_size_text() {
    uint64_t bytes = tt_cluster_count() * sizeof(TranspositionCluster);
    if (bytes < (1 << 20)) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes >> 20) + " MB";
}

}  // namespace

SearchParameters search_parameters_from_options() {
    SearchParameters p;
    // Index 1 is for PV nodes and 0 for the others. Both hold the option plus one: an option of 10
    // is stored as 11.
    p.FullDepthMoves[1] = get_option_clamped("Full Depth Moves (PV nodes)") + 1;
    p.FullDepthMoves[0] = get_option_clamped("Full Depth Moves (non-PV nodes)") + 1;
    p.ThreatDepth = get_option_clamped("Threat Depth") * OnePly;
    p.SelectiveDepth = get_option_clamped("Selective Plies") * OnePly;
    p.UseQSearchFutility = get_option_bool("Futility Pruning (Quiescence Search)");
    p.UseMainFutility = get_option_bool("Futility Pruning (Main Search)");
    // One ply more than the option says: 4 becomes 5 * OnePly, and 0 still gives OnePly.
    p.RazorDepth = get_option_clamped("Maximum Razoring Depth") * OnePly + OnePly;
    p.RazorMargin = centipawns_to_value(get_option_clamped("Razoring Margin"));
    p.RazorMarginShallow = p.RazorMargin / 4;
    p.MinimumSplitDepth = get_option_clamped("Minimum Split Depth") * OnePly;
    p.MaxThreadsPerSplitPoint = get_option_clamped("Maximum Number of Threads per Split Point");
    p.MultiPV = std::max(1, get_option_clamped("MultiPV"));
    p.ShowCurrentLine = get_option_bool("UCI_ShowCurrLine");
    p.PonderingEnabled = get_option_bool("Ponder");
    for (const OptionRow &row : added_option_rows())
        store_option_row(row, option_row_value(row), p);
    // Must follow the row loop, since no line above it sets LimitStrength or LimitStrengthElo.
    // With the limit off this is 0, whatever Elo is set.
    p.LimitElo = p.LimitStrength ? p.LimitStrengthElo : 0;
    return p;
}

EvalWeights eval_weights_from_options() {
    EvalWeights w;
    w.mobility_mg = get_option_clamped("Mobility (Middle Game)");
    w.mobility_eg = get_option_clamped("Mobility (Endgame)");
    w.pawn_structure_mg = get_option_clamped("Pawn Structure (Middle Game)");
    w.pawn_structure_eg = get_option_clamped("Pawn Structure (Endgame)");
    w.passed_pawns_mg = get_option_clamped("Passed Pawns (Middle Game)");
    w.passed_pawns_eg = get_option_clamped("Passed Pawns (Endgame)");
    w.space = get_option_clamped("Space");
    w.aggressiveness = get_option_clamped("Aggressiveness");
    w.cowardice = get_option_clamped("Cowardice");
    w.king_safety_curve = curve_named(get_option_string("King Safety Curve"));
    w.king_safety_coefficient = get_option_clamped("King Safety Coefficient");
    w.king_safety_x_intercept = get_option_clamped("King Safety X Intercept");
    w.king_safety_max_slope = get_option_clamped("King Safety Max Slope");
    w.king_safety_max_value = get_option_clamped("King Safety Max Value");
    // The same rows are offered to the search record and to this one; the type of the last
    // argument picks the store_option_row overload.
    for (const OptionRow &row : added_option_rows())
        store_option_row(row, option_row_value(row), w);
    return w;
}

std::string prepare_search_tables(bool clear) {
    int hash_mb = get_option_clamped("Hash");
    // Taken before resizing, because a changed count is how the code below recognises a new table.
    uint64_t before = tt_cluster_count();
    std::string notice;
    if (!tt_set_size(hash_mb))
        notice = "info string Failed to allocate " + std::to_string(hash_mb) +
                 " MB for transposition table, using " + table_size_text();
    // Acts as a button: the option is reset at once, so one press clears once and not at every
    // later search.
    if (get_option_bool("Clear Hash")) {
        set_option_value("Clear Hash", "false");
        clear = true;
    }
    // A table just made is empty already. What the game's searches
    // learnt of the moves and of the static scores goes with the table,
    // so that a search after any of these is the same as a fresh
    // process's.
    if (clear && tt_cluster_count() == before) tt_clear();
    if (clear || tt_cluster_count() != before) {
        clear_game_history();
        clear_correction_history();
    }
    // A fresh process's first search on a tiny clock has no time to
    // allocate these either.
    set_search_threads(get_option_clamped("Threads"));
    // Returned, not printed, because the callers differ: run_search sends it to its host, the
    // command loop to the console.
    return notice;
}

// The order matters: a book move returns before any table, weight or log is touched, and the
// weights and root sums must be in place before think starts.
SearchResult run_search(Position &pos, const SearchLimits &limits, SearchHost &host) {
    // The book answers a normal "go" at once (a mate search is no such).
    if (!limits.infinite && !limits.ponder && limits.mate <= 0 && get_option_bool("OwnBook")) {
        Move m = book_move_for_go(pos, host, limits.search_moves);
        if (m != MoveNone) {
            host.print_line("bestmove " + move_to_uci(m));
            return SearchResult::Done;
        }
    }

    // Normally done by "isready" already; here before the clock starts.
    std::string hash_notice = prepare_search_tables();
    if (!hash_notice.empty()) host.print_line(hash_notice);

    SearchParameters params = search_parameters_from_options();
    Chess960Mode = get_option_bool("UCI_Chess960");
    if (get_option_bool("Use Search Log")) {
        std::string refusal;
        // A log that cannot be opened does not stop the search; the host hears of it only when a
        // reason was given.
        if (!open_search_log(get_option_string("Search Log Filename"), &refusal) &&
            !refusal.empty())
            host.print_line("info string " + refusal);
    }
    set_eval_weights(eval_weights_from_options(), pos.side_to_move);
    // The root was set up before the tables were chosen: its square sums
    // are those of the tables in force then.
    pos.psq_mg = recompute_psq_mg(pos);
    // pos is the caller's own position, so the refreshed sums stay in it after the search.
    pos.psq_eg = recompute_psq_eg(pos);
    set_search_threads(get_option_clamped("Threads"));

    if (search_log_is_open()) {
        Color us = pos.side_to_move;
        // Only the mover's clock is logged: with Black to move, Black's time and increment.
        log_search_start(pos, limits.infinite, limits.ponder, limits.time[us], limits.inc[us],
                         limits.moves_to_go);
    }
    SearchResult result = think(pos, limits, params, host);
    // The log is opened and closed around each search, so a new file name applies from the next
    // "go".
    close_search_log();
    return result;
}
