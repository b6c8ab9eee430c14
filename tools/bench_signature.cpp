// Fixed-depth, one-thread search of the fifteen benchmark positions; the
// total node count is the search's signature, quoted with every change
// to the search or the evaluation.
//
// Usage: bench-signature [depth] [--classic] [--check FILE]
// --classic searches with the classic settings (every added option at its
// classic value).
// With --check the total is compared with the "default N" (or
// "classic N") line of FILE, at depth 12; a difference makes the exit
// status 1.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "search/split_point.h"
#include "search/thread.h"
#include "uci/bench.h"
#include "uci/uci.h"

namespace {

// The number recorded for name in the signature file, or 0.
uint64_t recorded_signature(const char *file_name, const std::string &name) {
    std::ifstream in(file_name);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        unsigned long long value = 0;
        if (words >> key >> value && key == name) return value;
    }
    return 0;
}

}  // namespace

int main(int argc, char *argv[]) {
    int depth = SignatureDepth;
    const char *check_file = nullptr;
    bool classic = false;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (arg == "--classic") {
            classic = true;
        } else if (arg == "--check" && i + 1 < argc) {
            check_file = argv[++i];
        } else if (std::atoi(argv[i]) > 0) {
            depth = std::atoi(argv[i]);
        } else {
            std::fprintf(stderr, "Usage: bench-signature [depth] [--classic] [--check FILE]\n");
            return 2;
        }
    }
    const char *settings = classic ? "classic" : "default";
    uint64_t expected = 0;
    if (check_file) {
        expected = recorded_signature(check_file, settings);
        if (expected == 0 || depth != SignatureDepth) {
            std::fprintf(stderr, "no %s signature in %s (or depth is not %d)\n", settings,
                         check_file, SignatureDepth);
            return 2;
        }
    }
    init_engine_tables();
    init_threads();
    warm_up_random();

    FILE *out = stdout;
    SignatureResult result = signature_search(depth, classic, out);
    uint64_t signature = result.nodes;
    int elapsed = result.milliseconds;
    std::fprintf(out, "depth %d, %d ms, %llu nodes/second\n", depth, elapsed,
                 elapsed > 0 ? (unsigned long long)(signature * 1000 / uint64_t(elapsed)) : 0ULL);
    std::fprintf(out, "%s signature %llu\n", settings, (unsigned long long)signature);
    int status = 0;
    if (check_file && signature != expected) {
        std::fprintf(out, "expected %llu: the search or the evaluation changed\n",
                     (unsigned long long)expected);
        status = 1;
    }
    std::fflush(out);
    return status;
}
