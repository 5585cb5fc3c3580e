#include "qt/StartHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace lottery::qt {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnAllocator = false;
#else
constexpr bool kOwnAllocator = true;
#endif
#else
constexpr bool kOwnAllocator = true;
#endif

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
// The C library's own pad, restored once the heap has grown.
constexpr int kDefaultTopPad = 128 * 1024;
// The largest block the C library lets come from the heap rather than a mapping of its own:
// the background at 3840 x 2160 (33 MB) just fits.
constexpr int kLargestHeapBlock = 32 << 20;
// After the start, what is freed at the heap's top stays for the next frame up to this
// much, as the C library does by itself once it has seen a block this large: the layers a
// frame makes and drops are not mapped afresh each time.
constexpr int kKeptFree = 2 * kLargestHeapBlock;

// Where the heap stood at the start, a block that tells it.
constexpr std::size_t kProbe = 64 * 1024;

bool reserved = false;
void* probe = nullptr;
void* spacer = nullptr;

}  // namespace

void ReserveStartHeap(std::size_t bytes) {
    if (!kOwnAllocator) {
        return;
    }
    // Only the main thread's blocks: the picture decoded beside it takes its faults on the
    // other core. (Sharing one arena with it put the picture in large pages too, but made
    // the first full repaints after the start twice as slow.)
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(bytes) * 2);
    mallopt(M_TOP_PAD, static_cast<int>(bytes));
    // The heap's last 2 MB stretch already has small pages where the blocks of the start
    // before main lie: a spacer, never touched, fills it up to the next boundary, from
    // where the blocks to come land in large pages.
    probe = std::malloc(kProbe);
    const std::uintptr_t next = reinterpret_cast<std::uintptr_t>(probe) + kProbe;
    const std::uintptr_t from = (next + kHugePage - 1) & ~(kHugePage - 1);
    spacer = std::malloc(from - next);
    // A block larger than what the heap has left makes it grow, by the pad as well.
    // Volatile, or the compiler drops a block that is freed unused.
    void* volatile const grow = std::malloc(kHugePage);
    auto* const after = static_cast<char*>(sbrk(0));
    std::free(grow);
    mallopt(M_TOP_PAD, kDefaultTopPad);
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(after) & ~(kHugePage - 1);
    if (after != reinterpret_cast<char*>(-1) && to > from) {
        // Only advice: where the system gives no huge pages, pages stay as they were.
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    }
    reserved = true;
}

void SettleHeap() {
    if (!reserved) {
        return;
    }
    reserved = false;
    std::free(spacer);
    std::free(probe);
    malloc_trim(0);
    mallopt(M_TRIM_THRESHOLD, kKeptFree);
}

}  // namespace lottery::qt
