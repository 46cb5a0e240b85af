#include "platform/HeapWarming.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The threads writing: more gain nothing, as a page fault holds locks of the process that the next fault of
// another thread waits for; and the windows' thread keeps a processor of its own.
constexpr unsigned maxWritingThreads = 4;

// The heap gives out blocks of `bytes` itself instead of mapping each anew: a mapped block freed raises the C
// library's threshold to its size (its own adjustment, which any large block freed makes). A threshold set by
// hand would end that adjustment for good; set so, it made the opening of a field with its transfer 44 %
// slower.
void letTheHeapGiveOutBlocksOf(std::size_t bytes)
{
    void *mapped = std::malloc(bytes + (std::size_t(64) << 10));
    // Taken and freed for the C library's sake alone: kept, though nothing uses it.
    asm volatile("" : : "r"(mapped) : "memory");
    std::free(mapped);
}

} // namespace

HeapWarming::HeapWarming(std::size_t bytes)
{
    letTheHeapGiveOutBlocksOf(bytes);
    char *const block = static_cast<char *>(std::malloc(bytes));
    if (!block)
        return;
    // One thread started here, which starts the others: making a thread maps its stack, which waits for the
    // page faults of the threads already writing.
    try {
        m_writing = std::async(std::launch::async, [block, bytes] {
            const std::size_t pageSize = std::size_t(std::max(sysconf(_SC_PAGESIZE), 4096L));
            const unsigned processors = std::max(std::thread::hardware_concurrency(), 2U);
            const unsigned threads = std::min(maxWritingThreads, processors - 1);
            const std::size_t part = bytes / threads;
            const auto write = [pageSize](char *from, char *to) {
                for (volatile char *page = from; page < to; page += pageSize)
                    *page = 0;
            };
            std::vector<std::future<void>> others;
            others.reserve(threads - 1);
            for (unsigned i = 1; i < threads; ++i) {
                char *from = block + i * part;
                char *to = i + 1 == threads ? block + bytes : from + part;
                try {
                    others.push_back(std::async(std::launch::async, write, from, to));
                } catch (const std::system_error &) {
                    // No thread to be had: this one writes the rest.
                    write(from, block + bytes);
                    break;
                }
            }
            write(block, block + part);
            for (std::future<void> &other : others)
                other.wait();
            std::free(block);
        });
    } catch (const std::system_error &) {
        std::free(block);
    }
}

HeapWarming::~HeapWarming()
{
    if (m_writing.valid())
        m_writing.wait();
}
