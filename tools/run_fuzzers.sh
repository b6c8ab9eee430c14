#!/bin/sh
# Runs each libFuzzer program of a fuzz build for a while, one after the
# other, from a scratch copy of its seed corpus:
#   run_fuzzers.sh BUILD_DIR SECONDS HARNESS...
# New inputs, crash files and logs stay in BUILD_DIR/fuzz-run; nothing is
# written into the repository. A fault stops with the input that shows
# it: copy that into tests/fuzz/corpus/<harness>/ and fuzz-replay keeps
# testing it.
set -eu
build=$1
seconds=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
run="$build/fuzz-run"
status=0
for harness in "$@"; do
    program="$build/tests/fuzz/fuzz-$harness"
    corpus="$run/corpus/$harness"
    rm -rf "$corpus"
    mkdir -p "$corpus" "$run/artifacts"
    cp "$root/tests/fuzz/corpus/$harness"/* "$corpus"/
    # FENs are short; command scripts and books get room for a few
    # hundred lines or records.
    case "$harness" in
    fen) max_len=256 ;;
    *) max_len=4096 ;;
    esac
    dict=""
    [ -f "$root/tests/fuzz/$harness.dict" ] && dict="-dict=$root/tests/fuzz/$harness.dict"
    echo "fuzz-$harness: $seconds s from $(ls "$corpus" | wc -l) seeds"
    # -timeout: a single input that takes this long is a hang.
    if ! "$program" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=$max_len \
        -print_final_stats=1 -artifact_prefix="$run/artifacts/$harness-" $dict \
        "$corpus" >"$run/$harness.log" 2>&1; then
        status=1
        grep -E "ERROR|fuzz failure|Test unit written|SUMMARY" "$run/$harness.log" || true
        echo "fuzz-$harness failed; the log is $run/$harness.log"
    fi
    grep -E "^#[0-9]+.*DONE|stat::number_of_executed_units|cov:" "$run/$harness.log" | tail -2
done
exit $status
