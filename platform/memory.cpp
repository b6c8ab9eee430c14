#include "platform/memory.h"

#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

#if defined(__linux__)
constexpr size_t LargePage = size_t(2) << 20;
constexpr size_t SmallPage = 4096;
#endif

}  // namespace

void *allocate_large(size_t bytes) {
    if (bytes == 0) return nullptr;
#if defined(__linux__)
    if (bytes >= LargePage) {
        void *memory =
            mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) return nullptr;
        // Only a hint: the kernel backs the whole 2 MB stretches of the
        // block with large pages where it can, and the block works
        // without them.
        madvise(memory, bytes, MADV_HUGEPAGE);
        return memory;
    }
#endif
    size_t rounded = (bytes + 63) / 64 * 64;
    void *memory = std::aligned_alloc(64, rounded);
    if (memory) std::memset(memory, 0, rounded);
    return memory;
}

void touch_large(void *memory, size_t bytes) {
#if defined(__linux__)
    if (!memory || bytes < LargePage) return;  // from the heap, and set already
    // One write per small page: where no large page was had, each small
    // one needs its own.
    volatile char *bytes_of = static_cast<volatile char *>(memory);
    for (size_t at = 0; at < bytes; at += SmallPage) bytes_of[at] = 0;
#else
    (void)memory;
    (void)bytes;
#endif
}

void free_large(void *memory, size_t bytes) {
    if (!memory) return;
#if defined(__linux__)
    if (bytes >= LargePage) {
        munmap(memory, bytes);
        return;
    }
#endif
    std::free(memory);
}
