#!/bin/sh
# The suite mode must name a wrong count and fail, not just print a total.
# Usage: perft_suite_mismatch.sh PERFT FIXTURE
out=$("$1" --epd "$2")
status=$?
echo "$out"
[ "$status" -eq 1 ] || { echo "exit status $status, expected 1"; exit 1; }
echo "$out" | grep -q "depth 2: 66, expected 67" || { echo "mismatch line missing"; exit 1; }
echo "$out" | grep -q "2 counts checked, 1 failed" || { echo "summary missing"; exit 1; }
