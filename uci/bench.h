// `vorpelt bench`: the signature search, or with <hash> <threads> fifteen
// positions for one minute each.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/benchmark_positions.h"

void benchmark(const std::string &hash_text, const std::string &threads_text);

// The depth of the recorded signature.
constexpr int SignatureDepth = 12;

struct SignatureResult {
    uint64_t nodes = 0;
    int milliseconds = 0;
};

// The search's signature: a one-thread search of the benchmark positions to
// depth, each from an empty table, with the options' defaults (or the
// classic settings). Each position's node count is printed to out.
SignatureResult signature_search(int depth, bool classic, FILE *out);

// `vorpelt bench` without arguments: the signature search, ending with
// "Nodes searched: N" and "Nodes/second: M" (what testing pools read).
void signature_bench();
