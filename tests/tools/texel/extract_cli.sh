#!/bin/sh
# The tool as a user runs it: `extract` must read the moves of a plain PGN
# (a run whose every game "did not read" once wrote an empty file).
# Usage: extract_cli.sh TEXEL
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
cat > "$dir/games.pgn" <<'PGN'
[Event "fixture"]
[Result "1-0"]

1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6
8. c3 O-O 9. h3 Nb8 10. d4 Nbd7 11. c4 c6 12. cxb5 axb5 13. Nc3 Bb7 1-0

[Event "fixture"]
[Result "1/2-1/2"]

1. d4 Nf6 2. c4 e6 3. Nc3 Bb4 4. e3 O-O 5. Bd3 d5 6. Nf3 c5 7. O-O Nc6
8. a3 Bxc3 9. bxc3 dxc4 10. Bxc4 Qc7 11. Bd3 e5 12. Qc2 Re8 1/2-1/2
PGN
out=$("$1" extract --output "$dir/positions.txt" --per-game 4 "$dir/games.pgn")
status=$?
echo "$out"
[ "$status" -eq 0 ] || { echo "exit status $status"; exit 1; }
echo "$out" | grep -q "^games 2 (0 with a move that did not read), positions [1-8]$" ||
    { echo "unexpected summary"; exit 1; }
lines=$(wc -l < "$dir/positions.txt")
[ "$lines" -ge 1 ] || { echo "no positions written"; exit 1; }
grep -qv ' \[\(1\.0\|0\.5\|0\.0\)\]$' "$dir/positions.txt" && { echo "a line without a result"; exit 1; }
exit 0
