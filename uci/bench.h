// `vorpelt bench <hash> <threads>`: fifteen positions, one minute each.
#pragma once

#include <string>

extern const char *const BenchmarkPositions[15];

void benchmark(const std::string &hash_text, const std::string &threads_text);
