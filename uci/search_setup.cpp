#include "uci/search_setup.h"

#include <algorithm>
#include <string>

#include "core/notation.h"
#include "search/thread.h"
#include "search/tt.h"
#include "uci/book.h"
#include "uci/options.h"
#include "uci/search_log.h"

namespace {

// An extension amount for both node kinds, in half-plies.
void read_extension(Depth (&ext)[2], const std::string &name) {
    ext[1] = get_option_clamped(name + " (PV nodes)");
    ext[0] = get_option_clamped(name + " (non-PV nodes)");
}

KingSafetyCurve curve_named(const std::string &name) {
    if (name == "Quadratic") return QuadraticCurve;
    if (name == "Linear") return LinearCurve;
    return UnknownCurve;
}

std::string table_size_text() {
    uint64_t bytes = tt_cluster_count() * sizeof(TranspositionCluster);
    if (bytes < (1 << 20)) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes >> 20) + " MB";
}

}  // namespace

SearchParameters search_parameters_from_options() {
    SearchParameters p;
    read_extension(p.CheckExtension, "Check Extension");
    read_extension(p.SingleReplyExtension, "Single Reply Extension");
    read_extension(p.PawnPushTo7thExtension, "Pawn Push to 7th Extension");
    read_extension(p.PassedPawnExtension, "Passed Pawn Extension");
    read_extension(p.PawnEndgameExtension, "Pawn Endgame Extension");
    read_extension(p.MateThreatExtension, "Mate Threat Extension");
    p.FullDepthMoves[1] = get_option_clamped("Full Depth Moves (PV nodes)") + 1;
    p.FullDepthMoves[0] = get_option_clamped("Full Depth Moves (non-PV nodes)") + 1;
    p.ThreatDepth = get_option_clamped("Threat Depth") * OnePly;
    p.SelectiveDepth = get_option_clamped("Selective Plies") * OnePly;
    p.UseQSearchFutility = get_option_bool("Futility Pruning (Quiescence Search)");
    p.UseMainFutility = get_option_bool("Futility Pruning (Main Search)");
    p.SplitPointFutility = get_option_bool("Futility Pruning (Split Points)");
    p.ShareRootMoves = get_option_bool("Share Root Moves");
    p.FutilityMargin0 = centipawns_to_value(get_option_clamped("Futility Margin 0"));
    p.FutilityMargin1 = centipawns_to_value(get_option_clamped("Futility Margin 1"));
    p.FutilityMargin2 = centipawns_to_value(get_option_clamped("Futility Margin 2"));
    p.RazorDepth = get_option_clamped("Maximum Razoring Depth") * OnePly + OnePly;
    p.RazorMargin = centipawns_to_value(get_option_clamped("Razoring Margin"));
    p.RazorMarginShallow = p.RazorMargin / 4;
    p.MinimumSplitDepth = get_option_clamped("Minimum Split Depth") * OnePly;
    p.MaxThreadsPerSplitPoint = get_option_clamped("Maximum Number of Threads per Split Point");
    p.MultiPV = std::max(1, get_option_clamped("MultiPV"));
    p.ShowCurrentLine = get_option_bool("UCI_ShowCurrLine");
    p.PonderingEnabled = get_option_bool("Ponder");
    p.ReductionScale = get_option_clamped("Late Move Reduction Scale");
    p.StaticNullMargin = centipawns_to_value(get_option_clamped("Static Null Move Margin"));
    p.QuietExchangePruneDepth = get_option_clamped("Losing Quiet Pruning Plies") * OnePly;
    p.NullReductionDivisor = get_option_clamped("Null Move Reduction Divisor");
    p.IncrementTimeMoves = get_option_clamped("Increment Time Plan Moves");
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
    // No option carries these names, so from the first search on they
    // read as 0.
    w.queen_contact_check_bonus = get_option_int("Queen Contact Check Bonus");
    w.queen_check_bonus = get_option_int("Queen Check Bonus");
    w.rook_check_bonus = get_option_int("Rook Check Bonus");
    w.bishop_check_bonus = get_option_int("Bishop Check Bonus");
    w.knight_check_bonus = get_option_int("Knight Check Bonus");
    w.discovered_check_bonus = get_option_int("Discovered Check Bonus");
    w.mate_threat_bonus = get_option_int("Mate Threat Bonus");
    return w;
}

SearchResult run_search(Position &pos, const SearchLimits &limits, SearchHost &host) {
    // The book answers a normal "go" at once.
    if (!limits.infinite && !limits.ponder && get_option_bool("OwnBook")) {
        Move m = book_move_for_go(pos, host);
        if (m != MoveNone) {
            host.print_line("bestmove " + move_to_uci(m));
            return SearchResult::Done;
        }
    }

    int hash_mb = get_option_clamped("Hash");
    if (!tt_set_size(hash_mb))
        host.print_line("info string Failed to allocate " + std::to_string(hash_mb) +
                        " MB for transposition table, using " + table_size_text());
    if (get_option_bool("Clear Hash")) {
        set_option_value("Clear Hash", "false");
        tt_clear();
    }

    SearchParameters params = search_parameters_from_options();
    Chess960Mode = get_option_bool("UCI_Chess960");
    if (get_option_bool("Use Search Log")) {
        std::string refusal;
        if (!open_search_log(get_option_string("Search Log Filename"), &refusal) &&
            !refusal.empty())
            host.print_line("info string " + refusal);
    }
    set_eval_weights(eval_weights_from_options(), pos.side_to_move);
    set_search_threads(get_option_clamped("Threads"));

    if (search_log_is_open()) {
        Color us = pos.side_to_move;
        log_search_start(pos, limits.infinite, limits.ponder, limits.time[us], limits.inc[us],
                         limits.moves_to_go);
    }
    SearchResult result = think(pos, limits, params, host);
    close_search_log();
    return result;
}
