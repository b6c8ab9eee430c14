#!/bin/bash
# Parallel search speed: the fifteen benchmark positions searched to a
# fixed depth through the UCI loop with 1, 2, 4 and 8 threads. For each
# thread count: the time to finish the depth summed over the positions,
# the node rate (all nodes over all that time), and both against one
# thread. Every position starts from an empty hash table. Run it on a
# quiet machine: the figures are only as good as the free cores.
#
# Usage: tools/parallel_bench.sh [engine] [depth] [thread counts...]
set -euo pipefail

ENGINE=${1:-build/vorpelt}
DEPTH=${2:-14}
shift $(($# > 2 ? 2 : $#))
THREADS=("$@")
[[ ${#THREADS[@]} -gt 0 ]] || THREADS=(1 2 4 8)

source "$(dirname "$0")/uci_session.sh"

echo "cores: $(nproc), load:$(uptime | sed 's/.*load average://')"
echo "depth $DEPTH, ${#POSITIONS[@]} positions"

send "uci"
wait_for "uciok"
send "setoption name OwnBook value false"
send "setoption name Hash value 64"
[[ -n ${SPLIT_DEPTH:-} ]] && send "setoption name Minimum Split Depth value $SPLIT_DEPTH"

printf "%8s %12s %14s %12s %10s %10s\n" threads "time (ms)" nodes "nodes/s" "time x1" "nps x1"
base_time=0
base_nps=0
for threads in "${THREADS[@]}"; do
    send "setoption name Threads value $threads"
    total_time=0
    total_nodes=0
    for fen in "${POSITIONS[@]}"; do
        send "ucinewgame"
        send "position fen $fen"
        send "isready"
        wait_for "readyok"
        send "go depth $DEPTH"
        wait_for "bestmove"
        total_time=$((total_time + $(field "$SUMMARY" time)))
        total_nodes=$((total_nodes + $(field "$SUMMARY" nodes)))
    done
    nps=$((total_time > 0 ? total_nodes * 1000 / total_time : 0))
    if [[ $base_time -eq 0 ]]; then
        base_time=$total_time
        base_nps=$nps
    fi
    printf "%8d %12d %14d %12d %10s %10s\n" "$threads" "$total_time" "$total_nodes" "$nps" \
        "$(awk -v a="$total_time" -v b="$base_time" 'BEGIN { printf "%.2f", b ? a / b : 0 }')" \
        "$(awk -v a="$nps" -v b="$base_nps" 'BEGIN { printf "%.2f", b ? a / b : 0 }')"
done

send "quit"
wait

# The machine's own ceiling: n one-thread engines side by side, each on
# the first position for two seconds. Their summed node rate against one
# engine alone is the most that n threads could reach here.
one_engine_rate() {
    { echo "setoption name Threads value 1"; echo "setoption name OwnBook value false";
      echo "position fen ${POSITIONS[0]}"; echo "go movetime 2000"; sleep 3; echo "quit"; } |
        "$ENGINE" | awk '/^info nodes / { for (i = 1; i < NF; i++) if ($i == "nps") v = $(i + 1) } END { print v }'
}
echo "independent one-thread engines side by side:"
printf "%8s %12s %10s\n" engines "nodes/s" "x1"
single=0
for n in "${THREADS[@]}"; do
    rates=$(for ((k = 0; k < n; k++)); do one_engine_rate & done; wait)
    sum=$(awk '{ s += $1 } END { print s }' <<<"$rates")
    [[ $single -eq 0 ]] && single=$sum
    printf "%8d %12d %10s\n" "$n" "$sum" "$(awk -v a="$sum" -v b="$single" 'BEGIN { printf "%.2f", a / b }')"
done
