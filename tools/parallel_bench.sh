#!/bin/bash
# Parallel search speed: the fifteen benchmark positions searched to a
# fixed depth through the UCI loop with 1, 2, 4 and 8 threads, every
# position from an empty hash table, in a fresh engine for each run. For
# each thread count: the time to finish the depth summed over the
# positions and the node rate (all nodes over all that time), each the
# median of RUNS runs, and both against the first thread count given
# (one thread by default).
#
# Beside them, the machine's own ceiling: n independent one-thread
# engines side by side, each on the first position for two seconds; their
# summed node rate against one engine alone is the most that n threads
# could reach here now. "nps/ceiling" is the share of it the search gets.
#
# The runs go round by round (every thread count and the ceiling once
# per round), so a change in the machine's load falls on all of them
# alike. The load is printed before and after, and below the table each
# thread count's ratios taken round by round, with their spread.
#
# Usage: tools/parallel_bench.sh [engine] [depth] [thread counts...]
# RUNS (default 3) sets the rounds; SPLIT_DEPTH and SPLIT_THREADS set
# "Minimum Split Depth" and "Maximum Number of Threads per Split Point".
set -euo pipefail

# One run: the totals of one thread count, "time-ms nodes".
if [[ ${1:-} == --one ]]; then
    ENGINE=$2
    DEPTH=$3
    threads=$4
    source "$(dirname "$0")/uci_session.sh"
    send "uci"
    wait_for "uciok"
    send "setoption name OwnBook value false"
    send "setoption name Hash value 64"
    send "setoption name Threads value $threads"
    [[ -n ${SPLIT_DEPTH:-} ]] && send "setoption name Minimum Split Depth value $SPLIT_DEPTH"
    [[ -n ${SPLIT_THREADS:-} ]] &&
        send "setoption name Maximum Number of Threads per Split Point value $SPLIT_THREADS"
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
    send "quit"
    wait
    echo "$total_time $total_nodes"
    exit 0
fi

ENGINE=${1:-build/vorpelt}
DEPTH=${2:-14}
shift $(($# > 2 ? 2 : $#))
THREADS=("$@")
[[ ${#THREADS[@]} -gt 0 ]] || THREADS=(1 2 4 8)
RUNS=${RUNS:-3}
source "$(dirname "$0")/uci_session.sh"
send "quit"
wait

# The node rate of one one-thread engine, two seconds on the first position.
one_engine_rate() {
    { echo "setoption name Threads value 1"; echo "setoption name OwnBook value false";
      echo "position fen ${POSITIONS[0]}"; echo "go movetime 2000"; sleep 3; echo "quit"; } |
        "$ENGINE" | awk '/^info nodes / { for (i = 1; i < NF; i++) if ($i == "nps") v = $(i + 1) } END { print v }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

echo "cores: $(nproc), load before:$(uptime | sed 's/.*load average://')"
echo "depth $DEPTH, ${#POSITIONS[@]} positions, median of $RUNS runs${SPLIT_DEPTH:+, Minimum Split Depth $SPLIT_DEPTH}${SPLIT_THREADS:+, $SPLIT_THREADS threads per split point}"
declare -A times rates ceiling
for ((run = 0; run < RUNS; run++)); do
    for n in "${THREADS[@]}"; do
        read -r t nodes < <(bash "$0" --one "$ENGINE" "$DEPTH" "$n")
        times[$n]+="$t "
        rates[$n]+="$((t > 0 ? nodes * 1000 / t : 0)) "
        sum=$(for ((k = 0; k < n; k++)); do one_engine_rate & done | awk '{ s += $1 } END { print s }')
        ceiling[$n]+="$sum "
    done
done
echo "load after:$(uptime | sed 's/.*load average://')"

printf "%8s %10s %12s %8s %8s %10s %12s\n" threads "time (ms)" "nodes/s" "time x1" "nps x1" \
    "ceiling x1" "nps/ceiling"
base_time=0 base_rate=0 base_ceiling=0
for n in "${THREADS[@]}"; do
    t=$(tr ' ' '\n' <<<"${times[$n]}" | grep . | median)
    r=$(tr ' ' '\n' <<<"${rates[$n]}" | grep . | median)
    c=$(tr ' ' '\n' <<<"${ceiling[$n]}" | grep . | median)
    if [[ $base_time -eq 0 ]]; then base_time=$t base_rate=$r base_ceiling=$c; fi
    awk -v n="$n" -v t="$t" -v r="$r" -v c="$c" -v bt="$base_time" -v br="$base_rate" \
        -v bc="$base_ceiling" 'BEGIN {
            x = br ? r / br : 0; cx = bc ? c / bc : 0
            printf "%8d %10d %12d %8.2f %8.2f %10.2f %12.2f\n", n, t, r, bt ? t / bt : 0, x, cx, cx ? x / cx : 0 }'
done

# The machine's speed drifts between rounds, so each round's figures are
# also set against the one-thread figures of the same round: the median of
# those ratios and their spread show how far the table above can be
# trusted.
if ((RUNS > 1)); then
    echo "per round, against the same round's first thread count: median [lowest - highest]"
    base=${THREADS[0]}
    for n in "${THREADS[@]:1}"; do
        awk -v n="$n" -v t="${times[$n]}" -v bt="${times[$base]}" -v r="${rates[$n]}" \
            -v br="${rates[$base]}" 'function report(name, a, b,    k, m, i, j, v, x, swap) {
                k = split(a, x); split(b, v)
                for (i = 1; i <= k; i++) m[i] = v[i] ? x[i] / v[i] : 0
                for (i = 2; i <= k; i++)
                    for (j = i; j > 1 && m[j - 1] > m[j]; j--) { swap = m[j]; m[j] = m[j - 1]; m[j - 1] = swap }
                return sprintf("%s %.2f [%.2f - %.2f]", name, k % 2 ? m[(k + 1) / 2] : (m[k / 2] + m[k / 2 + 1]) / 2, m[1], m[k])
            }
            BEGIN { printf "%8d   %s   %s\n", n, report("time x1", t, bt), report("nps x1", r, br) }'
    done
fi
