#!/bin/sh
# `vorpelt bench` as a testing pool runs it: from a scratch directory, no
# arguments, the node count and the speed on its last two lines; the
# count must be the recorded default signature.
# Usage: bench_nodes.sh ENGINE SIGNATURE_FILE
expected=$(sed -n 's/^default \([0-9][0-9]*\)$/\1/p' "$2")
[ -n "$expected" ] || { echo "no default signature in $2"; exit 1; }
engine=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
dir=$(mktemp -d) || exit 1
out=$(cd "$dir" && "$engine" bench </dev/null)
status=$?
rm -rf "$dir"
echo "$out"
[ "$status" -eq 0 ] || { echo "exit status $status, expected 0"; exit 1; }
last=$(echo "$out" | tail -n 2)
echo "$last" | head -n 1 | grep -qx "Nodes searched: $expected" ||
    { echo "expected \"Nodes searched: $expected\" on the last line but one"; exit 1; }
echo "$last" | tail -n 1 | grep -qx "Nodes/second: [0-9][0-9]*" ||
    { echo "expected \"Nodes/second: N\" on the last line"; exit 1; }
