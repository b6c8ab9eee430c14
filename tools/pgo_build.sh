#!/bin/sh
# The Release build in build/, optimised with gcc's profile of a short
# fixed search: an instrumented tree (build-pgo/) searches the benchmark
# positions to a small depth on one thread, then build/ is compiled with
# the profile it wrote. The profile is taken again only when the
# instrumented program changed. If any step of the profiling fails (or
# the compiler is not gcc), build/ is the plain Release build instead,
# and a message says so.
#
# Usage: tools/pgo_build.sh JOBS [TARGET...]
# No target builds everything. CMAKE_FLAGS in the environment go to
# both trees; PGO_DEPTH sets the workload's depth; CXX names the compiler.
set -u
cd "$(dirname "$0")/.." || exit 2
JOBS=$1
shift
ROOT=$(pwd)
GEN=$ROOT/build-pgo
PROFILE=$GEN/profile
STAMP=$PROFILE/complete
WORKLOAD=$GEN/tools/bench-signature
# Both trees reach the headers through the same paths, which the
# profile records.
HEADERS=$ROOT/build/headers
DEPTH=${PGO_DEPTH:-10}
FLAGS=${CMAKE_FLAGS:-}

# A tree configured with another compiler than CXX starts afresh: cmake
# would keep the cached one, or on a changed CMAKE_CXX_COMPILER drop the
# rest of the cache.
forget_other_compiler() {
    [ -n "${CXX:-}" ] && [ -f "$1/CMakeCache.txt" ] || return 0
    wanted=$(command -v "$CXX" 2>/dev/null) || return 0
    cached=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$1/CMakeCache.txt")
    [ "$(readlink -f "$wanted")" = "$(readlink -f "$cached")" ] && return 0
    echo "pgo_build.sh: $1 was configured with $cached; configuring it for $CXX"
    rm -rf "$1/CMakeCache.txt" "$1/CMakeFiles"
}
forget_other_compiler "$GEN"
forget_other_compiler "$ROOT/build"

build_tree() {
    if [ $# -gt 0 ]; then
        cmake --build build -j "$JOBS" --target "$@"
    else
        cmake --build build -j "$JOBS"
    fi
}

plain_build() {
    echo "pgo_build.sh: $1; building build/ without a profile" >&2
    shift
    # shellcheck disable=SC2086
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVORPELT_PGO= -DVORPELT_HEADER_LINKS= $FLAGS \
        >/dev/null || exit 1
    build_tree "$@" || exit 1
    exit 0
}

profile() {
    # shellcheck disable=SC2086
    cmake -S . -B "$GEN" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVORPELT_PGO=generate \
        -DVORPELT_PGO_DIR="$PROFILE" -DVORPELT_HEADER_LINKS="$HEADERS" $FLAGS >/dev/null || return 1
    cmake --build "$GEN" -j "$JOBS" --target bench-signature || return 1
    if [ -f "$STAMP" ] && [ "$STAMP" -nt "$WORKLOAD" ]; then return 0; fi
    rm -rf "$PROFILE"
    echo "pgo_build.sh: profiling a depth $DEPTH search"
    "$WORKLOAD" "$DEPTH" >"$GEN/workload.txt" 2>&1 || return 1
    tail -n 1 "$GEN/workload.txt"
    ls "$PROFILE"/*.gcda >/dev/null 2>&1 || return 1
    touch "$STAMP"
}

reason=""
profile || reason="the profiling step failed"
[ -z "$reason" ] || plain_build "$reason" "$@"

# shellcheck disable=SC2086
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVORPELT_PGO=use -DVORPELT_PGO_DIR="$PROFILE" \
    -DVORPELT_HEADER_LINKS="$HEADERS" $FLAGS >/dev/null || plain_build "the profile-guided configuration failed" "$@"
build_tree "$@" || {
    rm -rf "$PROFILE"
    plain_build "the profile-guided build failed" "$@"
}
