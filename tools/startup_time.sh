#!/bin/bash
# Start-up time of the engine: milliseconds from starting the process to
# the end of a run that sends "uci" at once and then "quit" (the answer
# to "quit" is immediate, so this is start-up plus the "uci" block).
# Prints every run and the median.
#
# usage: tools/startup_time.sh [engine binary] [runs]
set -euo pipefail
engine=${1:-"$(dirname "$0")/../build/vorpelt"}
runs=${2:-21}
[ -x "$engine" ] || { echo "no engine binary at $engine" >&2; exit 1; }

times=()
for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    out=$(printf 'uci\nquit\n' | "$engine")
    end=$(date +%s%N)
    grep -q '^uciok$' <<<"$out" || { echo "run $i: no uciok" >&2; exit 1; }
    times+=($(((end - start) / 1000)))
done

sorted=($(printf '%s\n' "${times[@]}" | sort -n))
median=${sorted[$((runs / 2))]}
printf 'runs (ms):'
for t in "${times[@]}"; do printf ' %d.%d' $((t / 1000)) $((t % 1000 / 100)); done
printf '\nmedian start-up to uciok: %d.%d ms\n' $((median / 1000)) $((median % 1000 / 100))
