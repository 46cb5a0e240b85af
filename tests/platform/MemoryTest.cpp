// Giving the memory the program freed back to the system.
#include "platform/Memory.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

} // namespace

TEST(FreedMemory, GoesBackToTheSystem)
{
#ifdef ZEF_SANITIZERS
    GTEST_SKIP() << "the sanitizers' allocator keeps freed memory in quarantine";
#else
    // 64 MB in blocks of the size of a database page in the page cache, written, with a small block
    // that stays between every sixteen of them: freed, they are holes in the heap that the C library
    // keeps for later allocations.
    constexpr int blocks = 16384;
    constexpr std::size_t pageSize = 4096 + 200;
    std::vector<std::unique_ptr<char[]>> pages;
    std::vector<std::unique_ptr<char[]>> staying;
    for (int i = 0; i < blocks; ++i) {
        pages.push_back(std::make_unique<char[]>(pageSize));
        std::fill_n(pages.back().get(), pageSize, char(i));
        if (i % 16 == 15)
            staying.push_back(std::make_unique<char[]>(48));
    }
    pages.clear();
    const long kept = residentKiB();
    ASSERT_GT(kept, 64 * 1024);
    releaseFreedMemory();
    EXPECT_LT(residentKiB(), kept - 48 * 1024);
#endif
}
