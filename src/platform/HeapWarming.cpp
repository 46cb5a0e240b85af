#include "platform/HeapWarming.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The threads writing: a page fault holds locks of the process that the next fault of another thread waits
// for, so that more threads gain nothing; and the windows' thread keeps a processor of its own.
constexpr unsigned maxWritingThreads = 4;

} // namespace

void keepLargeBlocksInTheHeap()
{
#if defined(__GLIBC__)
    // The thresholds the C library's own adjustment reaches once a block of 32 MB has been freed.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

HeapWarming::HeapWarming(std::size_t bytes)
{
    keepLargeBlocksInTheHeap();
    m_block = static_cast<char *>(std::malloc(bytes));
    if (!m_block)
        return;
    const long pageSize = std::max(sysconf(_SC_PAGESIZE), 4096L);
    const unsigned processors = std::max(std::thread::hardware_concurrency(), 2U);
    const unsigned threads = std::min(maxWritingThreads, processors - 1);
    const std::size_t part = bytes / threads;
    m_partsLeft = int(threads);
    m_writing.reserve(threads);
    const auto partDone = [this](int parts) {
        if (m_partsLeft.fetch_sub(parts) == parts)
            std::free(m_block);
    };
    for (unsigned i = 0; i < threads; ++i) {
        char *from = m_block + i * part;
        char *to = i + 1 == threads ? m_block + bytes : from + part;
        try {
            m_writing.push_back(std::async(std::launch::async, [from, to, pageSize, partDone] {
                for (volatile char *page = from; page < to; page += pageSize)
                    *page = 0;
                partDone(1);
            }));
        } catch (const std::system_error &) {
            // No thread to be had: the parts not started are done, unwritten.
            partDone(int(threads - i));
            break;
        }
    }
}

HeapWarming::~HeapWarming()
{
    for (std::future<void> &writing : m_writing)
        writing.wait();
}
