#!/bin/sh
# A UCI engine that misbehaves on purpose, for the match runner's tests.
# Usage: sh fake_engine.sh MODE, where MODE is what it does when asked to move:
#   illegal  answers a move that is never legal
#   crash    exits
#   hang     never answers
#   slow     answers after 1 s
#   garbage  prints junk, then an unreadable bestmove
#   mute     never answers "uci" at all
mode=$1
while read -r command rest; do
    case $command in
    uci)
        [ "$mode" = mute ] && continue
        echo "id name fake-$mode"
        echo "uciok"
        ;;
    isready) echo "readyok" ;;
    go)
        case $mode in
        illegal) echo "info depth 1 score cp 0"; echo "bestmove a1a1" ;;
        crash) exit 3 ;;
        hang) ;;
        slow) sleep 1; echo "bestmove a1a1" ;;
        garbage)
            printf 'info score cp zz\n\001\002\377\376 junk\ninfo string bestmove\n'
            printf 'bestmove \377\001\n'
            ;;
        esac
        ;;
    quit) exit 0 ;;
    esac
done
