// The memory written ahead while the program starts: given back to the heap once written, where the next
// large allocation finds it already written, so that writing it costs the allocating thread no page faults.
// Each test of this program runs in a process of its own (ctest), on a heap that has given out little.
#include "platform/HeapWarming.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

constexpr std::size_t pageSize = 4096;

// The page faults of this thread while a block of `bytes` is taken and written, then given back.
long faultsWritingABlock(std::size_t bytes)
{
    rusage before {};
    getrusage(RUSAGE_THREAD, &before);
    char *block = static_cast<char *>(std::malloc(bytes));
    EXPECT_NE(block, nullptr);
    std::memset(block, 0x5a, bytes);
    // The block's writing is what is measured: kept, though nothing reads it.
    asm volatile("" : : "r"(block) : "memory");
    rusage after {};
    getrusage(RUSAGE_THREAD, &after);
    std::free(block);
    return after.ru_minflt - before.ru_minflt;
}

} // namespace

TEST(HeapWarming, ALargeBlockTakenAfterTheWritingCostsTheThreadNoFaults)
{
#ifdef ZEF_SANITIZERS
    GTEST_SKIP() << "The sanitizers' allocator keeps freed memory aside instead of giving it out again.";
#endif
    // Larger than anything the test's start left free in the heap: new memory, a fault a page written the
    // first time (fewer where the system gives memory in pages of 2 MB).
    const std::size_t bytes = std::size_t(20) << 20;
    const std::size_t pages = bytes / pageSize;
    RecordProperty("faultsWithoutWarming", int(faultsWritingABlock(bytes)));
    {
        const HeapWarming warming(bytes + (std::size_t(4) << 20));
    }
    EXPECT_LE(faultsWritingABlock(bytes), long(pages / 50));
}

// Sizes from nothing to more than the writing threads have pages: the block is given back once, whatever
// its size (the sanitizers' build finds a block freed twice, written after it is freed, or never freed).
TEST(HeapWarming, EveryBlockIsGivenBackOnce)
{
    for (const std::size_t bytes : {std::size_t(0), std::size_t(1), pageSize - 1, pageSize, 3 * pageSize + 17,
                                    HeapWarming::firstFrameBytes}) {
        SCOPED_TRACE(bytes);
        const HeapWarming warming(bytes);
    }
}
