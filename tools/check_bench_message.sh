#!/bin/sh
# The newest "Bench: N" quoted in the commit messages must be the
# signature recorded in tests/data/signature.txt: a commit that changes
# the search says so with the number it produces.
cd "$(dirname "$0")/.." || exit 2
recorded=$(awk '$1 == "default" { print $2 }' tests/data/signature.txt)
git rev-parse --git-dir >/dev/null 2>&1 || { echo "not a git checkout; nothing to compare"; exit 0; }
quoted=$(git log --format=%B | grep -m1 -oE 'Bench: *[0-9]+' | grep -oE '[0-9]+')
if [ "$quoted" != "$recorded" ]; then
    echo "newest commit message quotes Bench: ${quoted:-none}, tests/data/signature.txt records $recorded"
    exit 1
fi
echo "Bench: $recorded matches the recorded signature"
