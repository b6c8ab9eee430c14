#!/bin/sh
# Perft speed on one core: the start position at depth 6 (119060324
# leaves, last ply bulk counted), best of three runs.
# Usage: tools/perft_bench.sh [BUILD_DIR]   (default: build, Release)
set -e
build=${1:-build}
perft="$build/vorpelt-perft"
if [ ! -x "$perft" ]; then
    echo "$perft not found; build the Release tree first (make)" >&2
    exit 1
fi
best=0
for run in 1 2 3; do
    out=$("$perft" 6)
    nodes=$(echo "$out" | sed -n 's/^Nodes: //p')
    rate=$(echo "$out" | sed -n 's/^Nodes\/second: //p')
    if [ "$nodes" != 119060324 ]; then
        echo "wrong node count: $nodes (expected 119060324)" >&2
        exit 1
    fi
    [ "$rate" -gt "$best" ] && best=$rate
done
echo "perft 6 start position: $nodes nodes, $best nodes/second"
