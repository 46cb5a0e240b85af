#pragma once

// The memory the main window's first frame is drawn in, written once ahead on threads of their own while the
// program starts. The first write to each page of new memory costs the process a fault of the system's, and
// on a virtual machine a second one of the host's: about ten microseconds a page, where the first frame
// writes some four megabytes of new memory (its picture buffer alone, 1032 × 761 pixels of four bytes, is
// three). Written ahead, in parallel with the application object's making, those pages cost the windows'
// thread nothing when it draws.
//
// How: the heap is let give out blocks of that size itself (as the C library's own adjustment lets it once a
// block of that size has been freed), so that the picture buffer comes from it; a block of the heap is taken,
// its pages written by a few threads, and the block given back to the heap once they are written, where the
// next allocations find it. A block not yet given back when the first frame is drawn only means that the
// frame allocates fresh memory, as without it.
#include <cstddef>
#include <future>

class HeapWarming
{
public:
    // Takes `bytes` of the heap and starts writing them.
    explicit HeapWarming(std::size_t bytes);
    HeapWarming(const HeapWarming &) = delete;
    HeapWarming &operator=(const HeapWarming &) = delete;
    // Waits for the writing to end (the block is back in the heap then).
    ~HeapWarming();

    // The memory of the start: the first frame's picture buffer and what the windows' making allocates.
    static constexpr std::size_t firstFrameBytes = std::size_t(6) << 20;

private:
    std::future<void> m_writing;
};
