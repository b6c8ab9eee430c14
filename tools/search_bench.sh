#!/bin/bash
# Search speed on one thread: the fifteen benchmark positions through the
# UCI loop, first with "go movetime" (nodes per second of each position
# and their median), then with "go depth" (time to finish that depth).
#
# Usage: tools/search_bench.sh [engine] [movetime-ms] [depth] [NAME=VALUE ...]
# Every NAME=VALUE after the depth is set as an option; the word classic
# stands for the classic settings, every added option at its classic
# value (the rows of uci/option_rows.cpp).
set -euo pipefail

ENGINE=${1:-build/vorpelt}
MOVETIME=${2:-2000}
DEPTH=${3:-12}
shift $(($# < 3 ? $# : 3))
SETTINGS=()
for arg in "$@"; do
    if [ "$arg" = classic ]; then
        for e in "Check Extension" "Single Reply Extension" "Pawn Push to 7th Extension" \
            "Passed Pawn Extension" "Pawn Endgame Extension" "Mate Threat Extension"; do
            SETTINGS+=("$e (PV nodes)=0" "$e (non-PV nodes)=0")
        done
        SETTINGS+=("Futility Margin 0=0" "Futility Margin 1=0" "Futility Margin 2=0")
        SETTINGS+=("Futility Pruning (Split Points)=false" "Share Root Moves=false")
        for b in "Queen Contact Check" "Queen Check" "Rook Check" "Bishop Check" \
            "Knight Check" "Discovered Check" "Mate Threat"; do
            SETTINGS+=("$b Bonus=0")
        done
    else
        SETTINGS+=("$arg")
    fi
done

source "$(dirname "$0")/uci_session.sh"

send "uci"
wait_for "uciok"
send "setoption name Threads value 1"
send "setoption name OwnBook value false"
for setting in "${SETTINGS[@]+"${SETTINGS[@]}"}"; do
    send "setoption name ${setting%%=*} value ${setting#*=}"
done
send "isready"
wait_for "readyok"

echo "go movetime $MOVETIME:"
rates=()
for i in "${!POSITIONS[@]}"; do
    send "ucinewgame"
    send "position fen ${POSITIONS[$i]}"
    send "go movetime $MOVETIME"
    wait_for "bestmove"
    nps=$(field "$SUMMARY" nps)
    rates+=("$nps")
    printf "position %2d: %9d nodes/second\n" $((i + 1)) "$nps"
done
median=$(printf "%s\n" "${rates[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
echo "median: $median nodes/second"

echo "go depth $DEPTH:"
total_time=0
total_nodes=0
for i in "${!POSITIONS[@]}"; do
    send "ucinewgame"
    send "position fen ${POSITIONS[$i]}"
    send "go depth $DEPTH"
    wait_for "bestmove"
    t=$(field "$SUMMARY" time)
    n=$(field "$SUMMARY" nodes)
    total_time=$((total_time + t))
    total_nodes=$((total_nodes + n))
done
echo "depth $DEPTH over all positions: $total_time ms, $total_nodes nodes"

send "quit"
wait
