// libFuzzer's entry point for the harness named by VORPELT_FUZZ_HARNESS.
#include "fuzz/harnesses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    VORPELT_FUZZ_HARNESS(data, size);
    return 0;
}
