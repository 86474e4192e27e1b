// The allocator's policy the program sets at its start (glibc only): memory a
// sign-in frees is kept for the next, whichever thread takes it.
#ifndef _WIN32
#include <malloc.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/linux/memory_policy.h"
#include "tests/support/sanitizer.h"

// Each case runs in a process of its own, so the allocator starts with its
// defaults here. AddressSanitizer brings an allocator of its own, which
// takes no policy.
TEST(MemoryPolicy, LargeBlocksComeFromTheHeapAndStayForTheNextUse)
{
    if (qv::test::kSanitizerAllocator)
        GTEST_SKIP() << "AddressSanitizer's allocator stands in for glibc's";
    qv::platform::SetMemoryPolicy();
    const size_t mappedBefore = mallinfo2().hblkhd;
    // A large school's copy, past the 32 MB beyond which glibc maps a block
    // on its own whatever its threshold.
    const size_t size = 48u << 20;
    char* block = static_cast<char*>(std::malloc(size));
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, size);
    EXPECT_EQ(mallinfo2().hblkhd, mappedBefore) << "the block was mapped on its own, to be unmapped when freed";
    const size_t heap = mallinfo2().arena;
    std::free(block);
    EXPECT_EQ(mallinfo2().arena, heap) << "the freed block went back to the kernel";
}

TEST(MemoryPolicy, AnotherThreadTakesFromTheSameHeap)
{
    if (qv::test::kSanitizerAllocator)
        GTEST_SKIP() << "AddressSanitizer's allocator stands in for glibc's";
    qv::platform::SetMemoryPolicy();
    void* taken = nullptr;
    std::thread worker([&] { taken = std::malloc(200); });
    worker.join();
    ASSERT_NE(taken, nullptr);
    // The main heap lies below the program break; another arena would lie in
    // a mapping of its own, above it.
    EXPECT_LT(static_cast<char*>(taken), static_cast<char*>(sbrk(0))) << "the thread was given an arena of its own";
    std::free(taken);
}
#endif
