#include "uci/option_rows.h"

#include <iterator>

#include "search/strength.h"

namespace {

using SP = SearchParameters;
using EW = EvalWeights;
constexpr bool Pv = true, NonPv = false;

// To add an option: append a row at the end (the "uci" block's order is
// fixed for the GUIs: never insert above the last row), add the record
// field it fills with the default as its initial value, use the field,
// and list the option in the README's table of added options. The
// option tests go through every row: range, classic value, and that the
// default option gives the record's initial value.
//
// spin(name, default, classic, min, max, field, unit) or
// check(name, default, classic, field).
constexpr OptionRow Rows[] = {
    // Extensions in half-plies for PV and non-PV nodes (the search caps
    // their sum at 2). At 0 the search is the classic one, which extends
    // only the captures of PV nodes that do not lose material. The
    // defaults were chosen in self-play matches at 10 s + 0.1 s against
    // those settings.
    spin("Check Extension (PV nodes)", 2, 0, 0, 2, field(&SP::CheckExtension, Pv)),
    spin("Check Extension (non-PV nodes)", 1, 0, 0, 2, field(&SP::CheckExtension, NonPv)),
    spin("Single Reply Extension (PV nodes)", 2, 0, 0, 2, field(&SP::SingleReplyExtension, Pv)),
    spin("Single Reply Extension (non-PV nodes)", 1, 0, 0, 2,
         field(&SP::SingleReplyExtension, NonPv)),
    spin("Pawn Push to 7th Extension (PV nodes)", 1, 0, 0, 2,
         field(&SP::PawnPushTo7thExtension, Pv)),
    spin("Pawn Push to 7th Extension (non-PV nodes)", 1, 0, 0, 2,
         field(&SP::PawnPushTo7thExtension, NonPv)),
    spin("Passed Pawn Extension (PV nodes)", 1, 0, 0, 2, field(&SP::PassedPawnExtension, Pv)),
    spin("Passed Pawn Extension (non-PV nodes)", 0, 0, 0, 2,
         field(&SP::PassedPawnExtension, NonPv)),
    spin("Pawn Endgame Extension (PV nodes)", 2, 0, 0, 2, field(&SP::PawnEndgameExtension, Pv)),
    spin("Pawn Endgame Extension (non-PV nodes)", 2, 0, 0, 2,
         field(&SP::PawnEndgameExtension, NonPv)),
    spin("Mate Threat Extension (PV nodes)", 2, 0, 0, 2, field(&SP::MateThreatExtension, Pv)),
    spin("Mate Threat Extension (non-PV nodes)", 2, 0, 0, 2,
         field(&SP::MateThreatExtension, NonPv)),
    // Futility margins in centipawns: 0 (quiescence search), 1 (one ply
    // from the leaves), 2 (two to six plies). At 0 a quiet move one ply
    // from the leaves is pruned as soon as the static score is below
    // beta: the 100 of 1 and 2 keep more of them.
    spin("Futility Margin 0", 0, 0, 0, 1000, field(&SP::FutilityMargin0), OptionUnit::Centipawns),
    spin("Futility Margin 1", 100, 0, 0, 1000, field(&SP::FutilityMargin1), OptionUnit::Centipawns),
    spin("Futility Margin 2", 100, 0, 0, 1000, field(&SP::FutilityMargin2), OptionUnit::Centipawns),
    // Off, a split point prunes quiet moves by their count only. On, it
    // searched fewer nodes to a depth but won no games: a knob to test.
    check("Futility Pruning (Split Points)", false, false, field(&SP::SplitPointFutility)),
    // On, the root's moves after the first go one to a thread; off, the
    // root searches them one after another and only nodes below it split.
    check("Share Root Moves", true, false, field(&SP::ShareRootMoves)),
    // King-safety attack units for each safe check the attacker has (a
    // queen's contact check and a discovered check count twice when the
    // attacker is to move) and for a mate threat. At 0 they add nothing,
    // as in the classic evaluation.
    spin("Queen Contact Check Bonus", 3, 0, 0, 10, field(&EW::queen_contact_check_bonus)),
    spin("Queen Check Bonus", 2, 0, 0, 10, field(&EW::queen_check_bonus)),
    spin("Rook Check Bonus", 1, 0, 0, 10, field(&EW::rook_check_bonus)),
    spin("Bishop Check Bonus", 1, 0, 0, 10, field(&EW::bishop_check_bonus)),
    spin("Knight Check Bonus", 1, 0, 0, 10, field(&EW::knight_check_bonus)),
    spin("Discovered Check Bonus", 3, 0, 0, 10, field(&EW::discovered_check_bonus)),
    spin("Mate Threat Bonus", 3, 0, 0, 10, field(&EW::mate_threat_bonus)),
    // A weaker player of about the rating "UCI_Elo" (search/strength.h);
    // off, the engine plays at full strength.
    check("UCI_LimitStrength", false, false, field(&SP::LimitStrength)),
    spin("UCI_Elo", MaxLimitElo, MaxLimitElo, MinLimitElo, MaxLimitElo,
         field(&SP::LimitStrengthElo)),
    // Late-move reductions growing with depth and move number, in percent
    // of the engine's table (search/tree.cpp); 0 reduces every such move
    // by one ply, as the classic search does.
    spin("Late Move Reduction Scale", 132, 0, 0, 300, field(&SP::ReductionScale)),
    // Centipawns per ply of depth by which a shallow node's static score
    // must beat beta to fail high unsearched; 0 turns it off.
    spin("Static Null Move Margin", 67, 0, 0, 1000, field(&SP::StaticNullMargin),
         OptionUnit::Centipawns),
    // Plies from the leaves where quiet moves that lose material are
    // skipped at non-PV nodes; 0 never skips them.
    spin("Losing Quiet Pruning Plies", 3, 0, 0, 10, field(&SP::QuietExchangePrunePlies)),
    // The null move reduces by four plies and one more per this many
    // plies of depth; 0 keeps it at four.
    spin("Null Move Reduction Divisor", 3, 0, 0, 20, field(&SP::NullReductionDivisor)),
    // With an increment and no moves to go, each move plans the increment
    // and the clock over this many moves.
    spin("Increment Time Plan Moves", 30, 30, 10, 100, field(&SP::IncrementTimeMoves)),
    // Centipawns each side of the last iteration's score in which the
    // first root move is searched first; 0 searches it with the open
    // window.
    spin("Aspiration Window", 20, 0, 0, 1000, field(&SP::AspirationWindow), OptionUnit::Centipawns),
    // On, the null move is tried where the static score reaches beta;
    // off, within three pawns of it by material and squares alone.
    check("Null Move Needs Static Score", false, false, field(&SP::NullMoveNeedsEval)),
    // On, the history of a late quiet move changes its reduction by a ply
    // either way.
    check("History Reductions", false, false, field(&SP::HistoryReductions)),
    // On, the quiescence search reads the transposition table (and fills
    // entries the main search has not).
    check("Quiescence Search Hash", true, false, field(&SP::QuiescenceHash)),
    // On, the quiet move that last refuted the opponent's move is tried
    // right after the killers.
    check("Counter Move Ordering", true, false, field(&SP::CounterMoves)),
    // On, quiet moves are ordered by a history that failures pull down.
    check("History Gravity", true, false, field(&SP::HistoryGravity)),
    // On, quiet moves are ordered by how they did after the same last two
    // moves too.
    check("Continuation History", true, false, field(&SP::ContinuationHistory)),
    // On, late quiet moves are reduced up to two plies less or more by the
    // scores the two options above keep.
    check("History Score Reductions", true, false, field(&SP::HistoryScoreReductions)),
    // On, a stored move better than all others by a margin is extended.
    check("Singular Extensions", false, false, field(&SP::SingularExtensions)),
    // On, nodes whose static score fell since their side's last node
    // reduce more, and rising ones prune by static score sooner.
    check("Improving", false, false, field(&SP::Improving)),
    // On, shallow non-PV nodes skip quiet moves with bad gravity and
    // continuation scores.
    check("History Pruning", false, false, field(&SP::HistoryPruning)),
    // Plies below which shallow non-PV nodes skip late quiet moves by
    // their number alone; 0 is off.
    spin("Late Move Pruning Plies", 7, 0, 0, 10, field(&SP::LateMovePruningPlies)),
    // Centipawns above beta a capture's shallower search must reach for a
    // deep non-PV node to fail high on it; 0 is off.
    spin("ProbCut Margin", 0, 0, 0, 1000, field(&SP::ProbCutMargin), OptionUnit::Centipawns),
    // Plies of depth from which a null move's fail-high is checked by a
    // search without it (against zugzwang).
    spin("Null Move Verification Plies", 6, 6, 1, 100, field(&SP::NullVerificationPlies)),
    // Percent of the weight of pieces attacked by cheaper ones or left
    // hanging; 0 leaves the term out.
    spin("Threats", 100, 0, 0, 200, field(&EW::threats)),
    // On, late captures that lose material are reduced like late quiet
    // moves.
    check("Reduce Losing Captures", false, false, field(&SP::ReduceLosingCaptures)),
    // Percent of the weight of safe pawn pushes that attack a piece and of
    // loose pawns under attack; 0 leaves the term out.
    spin("Pawn Threats", 100, 0, 0, 200, field(&EW::pawn_threats)),
    // On, mobility counts only the squares no enemy pawn attacks.
    check("Safe Mobility", true, false, field(&EW::safe_mobility)),
    // Centipawns the side to move gets on top of the fixed tempo of the
    // piece-square sums; 0 adds nothing.
    spin("Tempo", 0, 0, 0, 100, field(&EW::tempo)),
    // Percent of the weight of weak squares next to the king and of the
    // safe checks against it; 0 leaves the term out.
    spin("King Pressure", 100, 0, 0, 200, field(&EW::king_pressure)),
    // Percent of the weight of own pawns on a bishop's colour; 0 leaves
    // the term out.
    spin("Bishop Pawns", 100, 0, 0, 200, field(&EW::bishop_pawns)),
    // Percent of the weight of the king's distance to its nearest pawn in
    // the endgame; 0 leaves the term out.
    spin("King Pawn Distance", 100, 0, 0, 200, field(&EW::king_pawn_distance)),
    // Percent of the weight of the endgame's initiative; 0 leaves it out.
    spin("Initiative", 100, 0, 0, 200, field(&EW::initiative)),
    // Pieces (pawns counting half) that must attack the zone around a
    // king before its danger is counted.
    spin("King Danger Attackers", 2, 2, 1, 3, field(&EW::king_danger_attackers)),
    // On, good captures are ordered by a history of their cut-offs too,
    // kept like the quiet moves' gravity history.
    check("Capture History", true, false, field(&SP::CaptureHistory)),
    // On, the static score of the pruning decisions is corrected by what
    // the search found of the same pawn structure before.
    check("Correction History", true, false, field(&SP::CorrectionHistory)),
    // On (with "Correction History"), the static score also gets an
    // offset learnt by the material on the board.
    check("Material Correction History", false, false, field(&SP::MaterialCorrection)),
    // Centipawns per ply of depth a capture must lose in the exchange for
    // a shallow non-PV node to skip it; 0 never skips one.
    // (The exchange counts a pawn as 100.)
    spin("Losing Capture Pruning Margin", 0, 0, 0, 1000, field(&SP::LosingCaptureMargin)),
    // Plies of depth from which a non-PV node without a stored move
    // searches a ply less; 0 is off.
    spin("Internal Iterative Reduction Plies", 0, 0, 0, 20, field(&SP::IterativeReductionPlies)),
    // Centipawns above beta, by material and squares, for each further
    // ply (up to three) of null-move reduction; 0 is off.
    spin("Null Move Score Reduction", 0, 0, 0, 1000, field(&SP::NullScoreReduction),
         OptionUnit::Centipawns),
    // On, a stored lower bound above the static score (or upper bound
    // below it) is the score the static null move and futility use.
    check("Stored Bound Refines Static Score", true, false, field(&SP::BoundRefinesEval)),
    // On, late quiet moves are reduced a ply more where the stored move
    // is a capture or promotion.
    check("Stored Capture Reduction", false, false, field(&SP::StoredCaptureReduction)),
    // On, a check that loses material in the exchange is not extended.
    check("Safe Check Extension", false, false, field(&SP::SafeCheckExtension)),
    // Off, the quiescence search tries captures (and evasions) only.
    check("Quiescence Checks", true, true, field(&SP::QuiescenceChecks)),
    // On, the evaluation scores with the tuned tables
    // (eval/tuned_tables.cpp); off, with the classic ones.
    check("Tuned Evaluation", true, false, field(&EW::tuned_evaluation)),
    // On, a non-PV node whose static score fell since its side's last
    // node keeps half the quiet moves late move pruning keeps.
    check("Improving Move Count", false, false, field(&SP::ImprovingMoveCount)),
    // On, no null move where a stored upper bound is below beta.
    check("Null Move Stored Bound", false, false, field(&SP::NullMoveStoredBound)),
    // New rows go here, after the last one.
};

int converted(const OptionRow &row, int value) {
    return row.unit == OptionUnit::Centipawns ? centipawns_to_value(value) : value;
}

}  // namespace

OptionRowList added_option_rows() { return {std::begin(Rows), std::end(Rows)}; }

std::string option_row_text(const OptionRow &row, int value) {
    if (row.type == OptionCheck) return value ? "true" : "false";
    return std::to_string(value);
}

int option_row_value(const OptionRow &row) {
    if (row.type == OptionCheck) return get_option_bool(row.name) ? 1 : 0;
    return get_option_clamped(row.name);
}

void store_option_row(const OptionRow &row, int value, SearchParameters &p) {
    const OptionField &f = row.target;
    int v = converted(row, value);
    if (f.search_int) p.*f.search_int = v;
    if (f.search_bool) p.*f.search_bool = v != 0;
    if (f.search_by_node_kind) (p.*f.search_by_node_kind)[f.node_kind] = v;
}

void store_option_row(const OptionRow &row, int value, EvalWeights &w) {
    if (row.target.eval_int) w.*row.target.eval_int = converted(row, value);
}

int stored_option_row(const OptionRow &row, const SearchParameters &p, const EvalWeights &w) {
    const OptionField &f = row.target;
    if (f.search_int) return p.*f.search_int;
    if (f.search_bool) return p.*f.search_bool ? 1 : 0;
    if (f.search_by_node_kind) return (p.*f.search_by_node_kind)[f.node_kind];
    if (f.eval_int) return w.*f.eval_int;
    return 0;
}
