#!/bin/bash
# Search speed on one thread: the fifteen benchmark positions through the
# UCI loop, first with "go movetime" (nodes per second of each position
# and their median), then with "go depth" (time to finish that depth).
#
# Usage: tools/search_bench.sh [engine] [movetime-ms] [depth]
set -euo pipefail

ENGINE=${1:-build/vorpelt}
MOVETIME=${2:-2000}
DEPTH=${3:-12}

source "$(dirname "$0")/uci_session.sh"

send "uci"
wait_for "uciok"
send "setoption name Threads value 1"
send "setoption name OwnBook value false"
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
