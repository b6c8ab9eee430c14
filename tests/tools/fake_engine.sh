#!/bin/sh
# A UCI engine that misbehaves on purpose, for the match runner's and the
# soak's tests.
# Usage: sh fake_engine.sh MODE, where MODE is what it does when asked to move:
#   illegal  answers a move that is never legal
#   crash    exits
#   hang     never answers
#   slow     answers after 1 s
#   late     answers a legal move after 0.3 s
#   early    answers a legal move at once, even to "go ponder" and "go infinite"
#   garbage  prints junk, then an unreadable bestmove
#   mute     never answers "uci" at all
#   firstslow  answers its process's first search after 0.15 s, later ones at once
#   hashslow   answers the first search after "Hash" is set to 256 or more
#              after 0.5 s, others at once
# It offers one spin option, "Fake Knob", for the tuner, and copies every
# setoption it gets to its standard error.
# The legal moves are knight moves back and forth from the start position
# (the position's move count picks one), so games end by repetition.
mode=$1
plies=0
slow_next=
[ "$mode" = firstslow ] && slow_next=0.15
legal_move() {
    case $((plies % 4)) in
    0) echo "bestmove g1f3" ;;
    1) echo "bestmove g8f6" ;;
    2) echo "bestmove f3g1" ;;
    3) echo "bestmove f6g8" ;;
    esac
}
while read -r command rest; do
    case $command in
    uci)
        [ "$mode" = mute ] && continue
        echo "id name fake-$mode"
        echo "option name Fake Knob type spin default 50 min 0 max 100"
        echo "uciok"
        ;;
    isready) echo "readyok" ;;
    setoption)
        echo "setoption $rest" >&2
        # "name Hash value N"
        set -- $rest
        if [ "$mode" = hashslow ] && [ "$2" = Hash ] && [ "${4:-0}" -ge 256 ]; then
            slow_next=0.5
        fi
        ;;
    position)
        plies=0
        counting=
        for word in $rest; do
            [ -n "$counting" ] && plies=$((plies + 1))
            [ "$word" = moves ] && counting=1
        done
        ;;
    go)
        case $mode in
        illegal) echo "info depth 1 score cp 0"; echo "bestmove a1a1" ;;
        crash) exit 3 ;;
        hang) ;;
        slow) sleep 1; echo "bestmove a1a1" ;;
        late) sleep 0.3; legal_move ;;
        early) legal_move ;;
        firstslow | hashslow)
            [ -n "$slow_next" ] && sleep "$slow_next"
            slow_next=
            legal_move
            ;;
        garbage)
            printf 'info score cp zz\n\001\002\377\376 junk\ninfo string bestmove\n'
            printf 'bestmove \377\001\n'
            ;;
        esac
        ;;
    quit) exit 0 ;;
    esac
done
