// `vorpelt bench <hash> <threads>`: fifteen positions, one minute each.
#pragma once

#include <string>

#include "core/benchmark_positions.h"

void benchmark(const std::string &hash_text, const std::string &threads_text);
