#!/bin/sh
# Installs what the build and the tests need when it is missing: a C++
# compiler, CMake and GoogleTest from Debian's packages. Extra arguments
# ask for the tools of the CI variants: "clang" (the compiler with its
# sanitizer and libFuzzer runtimes) and "clang-format".
missing=""
command -v cmake >/dev/null 2>&1 || missing="$missing cmake"
command -v g++ >/dev/null 2>&1 || missing="$missing g++"
[ -f /usr/include/gtest/gtest.h ] || missing="$missing libgtest-dev"
for extra in "$@"; do
    case "$extra" in
    clang)
        command -v clang++ >/dev/null 2>&1 || missing="$missing clang"
        for runtime in asan fuzzer; do
            ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.$runtime-x86_64.a >/dev/null 2>&1 ||
                missing="$missing libclang-rt-dev"
        done
        ;;
    clang-format)
        command -v clang-format >/dev/null 2>&1 || missing="$missing clang-format"
        ;;
    *)
        echo "check_deps.sh: unknown tool $extra" >&2
        exit 2
        ;;
    esac
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
if [ "$(id -u)" = 0 ]; then SUDO=""; else SUDO="sudo"; fi
$SUDO apt-get update -qq && $SUDO apt-get install -y -qq --no-install-recommends $missing
