#!/bin/sh
# An xboard engine for the match runner's tests. It writes every command it
# reads to commands.txt in its working directory.
# Usage: sh fake_xboard.sh MODE, where MODE is
#   good     protocol 2: setboard, usermove, ping; plays legal moves
#   plain    says no features at all (protocol 1): plain moves, no setboard
#   illegal  answers a move that is never legal
#   hang     never answers "go"
#   resign   resigns instead of moving
# The legal moves are knight moves back and forth from the start position
# (the moves seen since "new" pick one), so games end by repetition.
mode=$1
plies=0
legal_move() {
    case $((plies % 4)) in
    0) echo "move g1f3" ;;
    1) echo "move g8f6" ;;
    2) echo "move f3g1" ;;
    3) echo "move f6g8" ;;
    esac
    plies=$((plies + 1))
}
while read -r command rest; do
    echo "$command $rest" >> commands.txt
    case $command in
    protover)
        if [ "$mode" != plain ]; then
            echo "feature myname=\"fake $mode\" setboard=1 usermove=1"
            echo "feature ping=1 colors=0 done=1"
        fi
        ;;
    ping) echo "pong $rest" ;;
    new | setboard) plies=0 ;;
    usermove) plies=$((plies + 1)) ;;
    [a-h][1-8][a-h][1-8]*) plies=$((plies + 1)) ;;
    go)
        case $mode in
        illegal) echo "move a1a1" ;;
        hang) ;;
        resign) echo "resign" ;;
        *)
            echo "1 15 0 20 Nf3"
            legal_move
            ;;
        esac
        ;;
    quit) exit 0 ;;
    esac
done
