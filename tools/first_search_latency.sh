#!/bin/bash
# How fast a fresh engine process answers its first searches, as a GUI
# starts it: "uci", "setoption name Threads value 1", "setoption name
# Hash value H", "isready", "ucinewgame", "isready", "position startpos"
# (each wait for "uciok" or "readyok" done), then one of
#   movetime  "go movetime 1000": ms from "go" to "bestmove"
#   stop      "go infinite", "stop" 100 ms later: ms from "stop" to "bestmove"
#   clock     "go wtime 5 btime 5": ms from "go" to "bestmove" (5 is the clock)
# and, with the default table and no "isready" at all ("uci", "position
# startpos", "go wtime 5 btime 5"), the row "bare". Every try is a new
# process in an empty directory (no book). Prints per hash size and kind
# the median, the worst and how many of the tries kept to the aim
# (movetime 1050 ms, stop 50 ms, clock 5 ms).
#
# usage: tools/first_search_latency.sh [engine] [tries] [hash sizes...]
#        (defaults: build/vorpelt, 20, 4096 1024 256 32)
set -euo pipefail
engine=$(realpath "${1:-"$(dirname "$0")/../build/vorpelt"}")
tries=${2:-20}
shift $(($# > 2 ? 2 : $#))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(4096 1024 256 32)
[ -x "$engine" ] || { echo "no engine binary at $engine" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

# Microseconds, read without starting a process (that would take longer
# than some of the intervals measured).
now_us() { printf -v "$1" '%s' "${EPOCHREALTIME/./}"; }

# Reads engine lines until one starts with $1 (two minutes at most per
# line: a large table may take a while).
wait_for() {
    local line
    while IFS= read -r -t 120 line <&"${ENGINE[0]}"; do
        [[ $line == "$1"* ]] && return 0
    done
    echo "no '$1' from the engine" >&2
    return 1
}

# An engine that did not answer in time is ended, and the try fails.
give_up() {
    kill "$ENGINE_PID" 2>/dev/null
    wait "$ENGINE_PID" 2>/dev/null
    return 1
}

# One try: prints the figure in microseconds.
try() {
    local kind=$1 hash=$2 start end
    coproc ENGINE { exec "$engine"; }
    local to=${ENGINE[1]}
    echo uci >&"$to"
    wait_for uciok || { give_up; return 1; }
    if [ "$kind" != bare ]; then
        printf 'setoption name Threads value 1\nsetoption name Hash value %s\nisready\n' \
            "$hash" >&"$to"
        wait_for readyok || { give_up; return 1; }
        printf 'ucinewgame\nisready\n' >&"$to"
        wait_for readyok || { give_up; return 1; }
    fi
    echo "position startpos" >&"$to"
    case $kind in
    movetime) go="go movetime 1000" ;;
    stop) go="go infinite" ;;
    *) go="go wtime 5 btime 5" ;;
    esac
    now_us start
    echo "$go" >&"$to"
    if [ "$kind" = stop ]; then
        sleep 0.1
        now_us start
        echo stop >&"$to"
    fi
    wait_for bestmove || { give_up; return 1; }
    now_us end
    echo $((10#$end - 10#$start))
    echo quit >&"$to"
    wait "$ENGINE_PID" 2>/dev/null || true
}

report() {
    local kind=$1 hash=$2 aim_us=$3 i t kept=0
    local times=()
    for ((i = 0; i < tries; i++)); do
        # A try without an answer counts as an endless one.
        t=$(try "$kind" "$hash") || t=999999999
        times+=("$t")
        [ "$t" -le "$aim_us" ] && kept=$((kept + 1))
    done
    local sorted=($(printf '%s\n' "${times[@]}" | sort -n))
    awk -v k="$kind" -v h="$hash" -v m="${sorted[$((tries / 2))]}" \
        -v w="${sorted[$((tries - 1))]}" -v n="$kept" -v t="$tries" -v a="$aim_us" \
        'BEGIN { printf "%-9s hash %5s: median %8.1f ms, worst %8.1f ms, %2d of %d within %d ms\n",
                 k, h, m / 1000, w / 1000, n, t, a / 1000 }'
}

for hash in "${sizes[@]}"; do
    report movetime "$hash" 1050000
    report stop "$hash" 50000
    report clock "$hash" 5000
done
report bare 32 5000
