/*
 * Hands out a position's moves one at a time, ordered by score where a phase sorts them. next_move
 * drains the current phase through pick_from_phase; when that gives MoveNone it steps to the next
 * entry of PhaseTable, prepares that phase and tries again. The generating phases share the moves
 * array, so one list must be used up before the next is written, and losing captures survive only
 * in bad_captures. The position is held by reference and must be back in the same state at each
 * call, because pins and lists are taken from it.
 */
#include "movegen/move_selector.h"

#include <algorithm>
#include <utility>

#include "core/queries.h"
#include "movegen/history.h"
#include "movegen/movegen.h"

namespace {

constexpr int WorstScore = -10000000;
// Evasion scores: the stored move first, then captures that win or hold
// material by their exchange value, then quiet evasions by history.
constexpr int TTMoveEvasionScore = 100000;
// Lifts captures with an exchange value of zero or more above the quiet evasions. With gravity on,
// a quiet move gets at most three scores bounded by 16384, together 49152, which is still below
// 50000.
constexpr int GoodEvasionBonus = 50000;
constexpr int Killer1Score = 50002;
constexpr int Killer2Score = 50001;
constexpr int CounterScore = 50000;
// Each sorted pick scans the whole rest of the list. After this many picks in a non-PV node the
// remaining quiet moves come in whatever order the earlier swaps left them.
constexpr int NonPVSortedMoves = 12;
constexpr int QSearchSortedMoves = 4;
// At most 1024 either way: enough to swap captures of near-equal
// victims, never a pawn's capture ahead of a queen's.
constexpr int CaptureHistoryDivisor = 16;

Value value_on(const Position &pos, Square s) {
    return is_empty(pos, s) ? 0 : MidgameValue[pos.board[s]];
}

}  // namespace

// A mate killer equal to the stored move is dropped here, since both phases return their move
// directly and it would come out twice.
MoveSelector::MoveSelector(const Position &pos, bool pv, Move tt, Move mate, Move k1, Move k2,
                           Depth d)
    : position(pos),
      tt_move(tt),
      mate_killer(mate == tt ? MoveNone : mate),
      killer1(k1),
      killer2(k2),
      pv_node(pv),
      depth(d),
      current_phase(-1),
      move_count(0),
      bad_capture_count(0),
      moves_picked(0),
      bad_captures_picked(0),
      finished(false) {
    Color us = pos.side_to_move;
    check_candidates = find_discovery_candidates(pos, us);
    pinned = find_pinned(pos, us);
    // Being in check is tested before the depth, so quiescence nodes in check get the evasion
    // sequence too. Each start index lies one before its first phase because next_move increments
    // first: EvasionsStart is 5 and PhaseTable[6] is PhaseEvasions.
    if (in_check(pos))
        phase_index = EvasionsStart;
    else if (d > 0)
        phase_index = MainSearchStart;
    else if (d == 0)
        phase_index = QSearchWithChecksStart;
    else
        phase_index = QSearchNoChecksStart;
}

Move MoveSelector::next_move() {
    for (;;) {
        Move m = pick_from_phase();
        if (m != MoveNone) return m;
        // Tested before the increment, so that calls after the end keep returning MoveNone instead
        // of running on into the next sequence of the table.
        if (current_phase == PhaseStop) return MoveNone;
        current_phase = PhaseTable[++phase_index];
        switch (current_phase) {
            case PhaseTTMove:
                // This move was not generated from the position, so it is validated before it is
                // handed out. On the following call pick_from_phase has nothing for this phase and
                // the sequence moves on.
                if (tt_move != MoveNone && validate_move(position, tt_move) != MoveNone)
                    return tt_move;
                break;
            case PhaseMateKiller:
                if (mate_killer != MoveNone && validate_move(position, mate_killer) != MoveNone)
                    return mate_killer;
                break;
            case PhaseGoodCaptures:
                move_count = generate_captures(position, moves);
                score_captures();
                moves_picked = 0;
                break;
            // Nothing is generated here: the list was filled while the good captures were picked,
            // and the quiet moves have since overwritten the moves array.
            case PhaseBadCaptures:
                bad_captures_picked = 0;
                break;
            case PhaseNonCaptures:
                move_count = generate_quiet_moves(position, moves);
                score_non_captures();
                moves_picked = 0;
                break;
            case PhaseEvasions:
                move_count = generate_check_evasions(position, moves);
                score_evasions();
                moves_picked = 0;
                break;
            case PhaseQCaptures:
                move_count = generate_captures(position, moves);
                score_qcaptures();
                moves_picked = 0;
                break;
            // These moves get no scores and are handed out in the order of generation.
            case PhaseQChecks:
                move_count = generate_quiet_checks(position, moves);
                moves_picked = 0;
                break;
            default:
                // The unused codes 4 and 5 end the sequence like a stop.
                current_phase = PhaseStop;
                return MoveNone;
        }
    }
}

// The lock covers the whole pick, including any generation and scoring. Once one thread has
// received MoveNone, finished gives the others the same answer without entering next_move.
Move MoveSelector::next_move_locked(Lock &lock) {
    lock.lock();
    Move m = MoveNone;
    if (!finished) {
        m = next_move();
        if (m == MoveNone) finished = true;
    }
    lock.unlock();
    return m;
}

// The strict comparison keeps the earliest of equal scores. An empty range returns first itself,
// so callers check that moves are left.
int MoveSelector::best_index(int first) {
    int best = first, best_score = WorstScore;
    for (int i = first; i < move_count; i++)
        if (moves[i].score > best_score) {
            best = i;
            best_score = moves[i].score;
        }
    return best;
}

Move MoveSelector::pick_from_phase() {
    switch (phase()) {
        case PhaseGoodCaptures:
            while (moves_picked < move_count) {
                // Losing captures are set aside for after the quiet moves.
                int best = moves_picked, best_score = WorstScore;
                // With scores 5, -3, 9 the -3 goes to bad_captures, the 9 takes its slot and
                // move_count drops to 2. i stays put because the entry moved in has not been
                // looked at yet; best stays valid because it lies before i.
                for (int i = moves_picked; i < move_count;) {
                    if (moves[i].score < 0) {
                        bad_captures[bad_capture_count++] = moves[i];
                        moves[i] = moves[--move_count];
                        continue;
                    }
                    if (moves[i].score > best_score) {
                        best = i;
                        best_score = moves[i].score;
                    }
                    i++;
                }
                // Setting losing captures aside may have emptied the rest of the list, and then
                // there is nothing to swap or return.
                if (moves_picked >= move_count) break;
                std::swap(moves[best], moves[moves_picked]);
                Move m = moves[moves_picked++].move;
                // The first two moves were dealt with in their own phases. Legality is tested only
                // now, so a cut-off saves the test for the moves never reached.
                if (m != tt_move && m != mate_killer && legal_given_pins(position, m, pinned))
                    return m;
            }
            return MoveNone;
        case PhaseBadCaptures:
            while (bad_captures_picked < bad_capture_count) {
                Move m = bad_captures[bad_captures_picked++].move;
                if (m != tt_move && m != mate_killer && legal_given_pins(position, m, pinned))
                    return m;
            }
            return MoveNone;
        case PhaseNonCaptures:
            while (moves_picked < move_count) {
                if (pv_node || moves_picked < NonPVSortedMoves)
                    std::swap(moves[best_index(moves_picked)], moves[moves_picked]);
                Move m = moves[moves_picked++].move;
                if (m != tt_move && m != mate_killer && legal_given_pins(position, m, pinned))
                    return m;
            }
            return MoveNone;
        // Evasions are generated fully legal, so no pin test follows. The stored move must not be
        // skipped either: this sequence has no phase of its own for it, only the top score.
        case PhaseEvasions:
            if (moves_picked < move_count) {
                std::swap(moves[best_index(moves_picked)], moves[moves_picked]);
                return moves[moves_picked++].move;
            }
            return MoveNone;
        case PhaseQCaptures:
            while (moves_picked < move_count) {
                if (moves_picked < QSearchSortedMoves)
                    std::swap(moves[best_index(moves_picked)], moves[moves_picked]);
                Move m = moves[moves_picked++].move;
                // No comparison with the stored move here, as the quiescence sequences do not try
                // it separately.
                if (legal_given_pins(position, m, pinned)) return m;
            }
            return MoveNone;
        case PhaseQChecks:
            while (moves_picked < move_count) {
                Move m = moves[moves_picked++].move;
                if (legal_given_pins(position, m, pinned)) return m;
            }
            return MoveNone;
        default:
            return MoveNone;
    }
}

int MoveSelector::quiet_score(Piece p, Square to) const {
    return (gravity ? gravity_score(p, to) : history_score(p, to)) +
           continuation_score(continuation, p, to);
}

void MoveSelector::score_captures() {
    for (int i = 0; i < move_count; i++) {
        Move m = moves[i].move;
        int s = exchange_value(position, m);
        // A negative exchange value is kept as the score, and that sign is what sends the capture
        // to bad_captures. The others are ordered by victim, less the mover's type code, so that
        // of two captures of the same piece the one by the lower-coded type comes first.
        if (s >= 0) {
            if (move_promotion(m) != NoPieceType)
                s = MidgameValue[WhiteQueen];
            else if (capture_history && is_en_passant(m))
                s = MidgameValue[WhitePawn] - Pawn;  // its victim is not on the destination
            else
                s = value_on(position, move_to(m)) - type_of(position.board[move_from(m)]);
            // A poor record never makes a good capture a losing one.
            if (capture_history && s >= 0)
                s = std::max(0, s + capture_history_score(position, m) / CaptureHistoryDivisor);
        }
        moves[i].score = s;
    }
}

void MoveSelector::score_non_captures() {
    for (int i = 0; i < move_count; i++) {
        Move m = moves[i].move;
        // The killers are tested first, so a counter move that is also a killer keeps the higher
        // score. An unset counter is MoveNone and matches no generated move.
        if (m == killer1)
            moves[i].score = Killer1Score;
        else if (m == killer2)
            moves[i].score = Killer2Score;
        else if (m == counter)
            moves[i].score = CounterScore;
        else
            moves[i].score = quiet_score(position.board[move_from(m)], move_to(m));
    }
}

void MoveSelector::score_evasions() {
    for (int i = 0; i < move_count; i++) {
        Move m = moves[i].move;
        Square from = move_from(m), to = move_to(m);
        if (m == tt_move) {
            moves[i].score = TTMoveEvasionScore;
        } else if (is_empty(position, to)) {
            // En passant and promotions by a push also land on an empty square and are scored as
            // quiet moves.
            moves[i].score = quiet_score(position.board[from], to);
        } else {
            int s = exchange_value(position, from, to);
            // A losing capture keeps its negative value and so falls behind quiet evasions with a
            // score of zero or better.
            moves[i].score = s < 0 ? s : s + GoodEvasionBonus;
        }
    }
}

void MoveSelector::score_qcaptures() {
    for (int i = 0; i < move_count; i++) {
        Move m = moves[i].move;
        if (move_promotion(m) != NoPieceType) {
            moves[i].score = MidgameValue[WhiteQueen];
        } else {
            Value v = value_on(position, move_to(m));
            // A victim's value loses a 64th, so 640 becomes 630, while a promotion gets the full
            // queen value. No exchange is worked out, so losing captures stay in the list.
            moves[i].score = v - v / 64;
        }
        if (capture_history)
            moves[i].score += capture_history_score(position, m) / CaptureHistoryDivisor;
    }
}
