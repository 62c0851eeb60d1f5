// The engine's heap: blocks keep their bytes through every resize, live
// blocks never share memory whichever threads make and free them, the
// blocks of threads that end are used again, what ended threads freed in
// the C library's heaps goes back to the system when asked, and a lone
// thread's big blocks are used again and grow where they can.
#include "pdfhost/EngineHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using pdfhost::EngineHeap;

void Fill(void* block, size_t size, unsigned char tag)
{
    std::memset(block, tag, size);
}

bool Holds(const void* block, size_t size, unsigned char tag)
{
    const auto* bytes = static_cast<const unsigned char*>(block);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != tag)
            return false;
    return true;
}

TEST(EngineHeapTest, BlocksKeepTheirBytesThroughEveryResize)
{
    // Within a size, across sizes, from small to large and back.
    const std::vector<size_t> sizes = {1, 16, 17, 100, 90, 40, 512, 513, 5000, 4200, 70000, 300, 8, 600, 24};
    void* block = EngineHeap::Allocate(sizes[0]);
    ASSERT_NE(block, nullptr);
    Fill(block, sizes[0], 0);
    for (size_t i = 1; i < sizes.size(); ++i) {
        SCOPED_TRACE(sizes[i]);
        const unsigned char tag = static_cast<unsigned char>(i);
        block = EngineHeap::Reallocate(block, sizes[i]);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        EXPECT_TRUE(Holds(block, std::min(sizes[i - 1], sizes[i]), static_cast<unsigned char>(tag - 1)));
        Fill(block, sizes[i], tag);
    }
    EXPECT_EQ(EngineHeap::Reallocate(block, 0), nullptr);
    EngineHeap::Free(nullptr);
}

TEST(EngineHeapTest, ZeroedBlocksHoldZerosAndKeepTheirBytesThroughEveryResize)
{
    // Under, at and over the size mapped on its own; then grown, shrunk a
    // little (kept), shrunk a lot (moved) and freed.
    for (const size_t size : {size_t{100}, EngineHeap::kLargestZeroMapped - 1, EngineHeap::kLargestZeroMapped,
                              size_t{65536 + 24}, size_t{3} << 20}) {
        SCOPED_TRACE(size);
        void* block = EngineHeap::AllocateZeroed(size);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        EXPECT_TRUE(Holds(block, size, 0));
        Fill(block, size, 7);
        size_t now = size;
        for (const size_t next : {size * 2, size * 2 - 10, size / 3 + 1}) {
            block = EngineHeap::Reallocate(block, next);
            ASSERT_NE(block, nullptr);
            EXPECT_TRUE(Holds(block, std::min(now, next), 7));
            Fill(block, next, 7);
            now = next;
        }
        EngineHeap::Free(block);
    }
    // Freed blocks of zeros leave the others as they are.
    void* kept = EngineHeap::AllocateZeroed(EngineHeap::kLargestZeroMapped * 2);
    void* freed = EngineHeap::AllocateZeroed(EngineHeap::kLargestZeroMapped * 2);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(freed, nullptr);
    Fill(kept, EngineHeap::kLargestZeroMapped * 2, 3);
    EngineHeap::Free(freed);
    EXPECT_TRUE(Holds(kept, EngineHeap::kLargestZeroMapped * 2, 3));
    EngineHeap::Free(kept);
    // A block written whole and freed comes back as zeros each time it is
    // taken again, however often (its pages given back at first, cleared in
    // place later).
    const size_t size = EngineHeap::kLargestZeroMapped * 3 + 100;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        void* block = EngineHeap::AllocateZeroed(size);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(Holds(block, size, 0));
        Fill(block, size, static_cast<unsigned char>(round + 1));
        EngineHeap::Free(block);
    }
    // A block with a buffer left as it was comes back with zeros around it,
    // however often it is taken again.
    const size_t keepFrom = 1000;
    const size_t keepLength = EngineHeap::kLargestZeroMapped * 2;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        auto* block = static_cast<unsigned char*>(EngineHeap::AllocateZeroed(size, keepFrom, keepLength));
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(Holds(block, keepFrom, 0));
        EXPECT_TRUE(Holds(block + keepFrom + keepLength, size - keepFrom - keepLength, 0));
        Fill(block, size, static_cast<unsigned char>(round + 1));
        EngineHeap::Free(block);
    }
}

struct Live {
    void* block;
    size_t size;
    unsigned char tag;
};

// Blocks of zeros made, resized and freed by several threads at once, more
// of them alive than the heap tracks without its lock: each comes as zeros,
// keeps its bytes through a resize and is told apart from every other block.
TEST(EngineHeapTest, BlocksOfZerosOfSeveralThreadsComeAsZerosAndKeepTheirBytes)
{
    constexpr int kThreads = 4;
    constexpr int kAlive = 12;
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            std::vector<Live> alive;
            for (int round = 0; round < 60; ++round) {
                const size_t size = EngineHeap::kLargestZeroMapped * static_cast<size_t>(1 + (round + t) % 3) + 64;
                const auto tag = static_cast<unsigned char>(1 + (t * 60 + round) % 250);
                void* block = EngineHeap::AllocateZeroed(size);
                if (block == nullptr || !Holds(block, size, 0)) {
                    ++failures[t];
                    continue;
                }
                Fill(block, size, tag);
                alive.push_back({block, size, tag});
                if (alive.size() > kAlive) {
                    Live& grown = alive[static_cast<size_t>(round) % alive.size()];
                    grown.block = EngineHeap::Reallocate(grown.block, grown.size + 4096);
                    if (grown.block == nullptr || !Holds(grown.block, grown.size, grown.tag))
                        ++failures[t];
                    else
                        Fill(grown.block, grown.size += 4096, grown.tag);
                    EngineHeap::Free(alive.front().block);
                    alive.erase(alive.begin());
                }
            }
            for (const Live& live : alive) {
                if (!Holds(live.block, live.size, live.tag))
                    ++failures[t];
                EngineHeap::Free(live.block);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(failures[t], 0) << "thread " << t;
}

TEST(EngineHeapTest, LiveBlocksNeverShareMemoryWhicheverThreadsMakeAndFreeThem)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    std::mutex lock;
    std::vector<Live> handedOver;  // made by one thread, freed by another
    std::vector<std::vector<Live>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 random(static_cast<unsigned>(t + 1));
            std::vector<Live>& mine = kept[static_cast<size_t>(t)];
            for (int round = 0; round < kRounds; ++round) {
                Live live;
                live.size = 1 + random() % 700;
                live.tag = static_cast<unsigned char>(1 + random() % 250);
                live.block = EngineHeap::Allocate(live.size);
                Fill(live.block, live.size, live.tag);
                switch (random() % 4) {
                case 0: {
                    std::lock_guard<std::mutex> hold(lock);
                    handedOver.push_back(live);
                    break;
                }
                case 1: {
                    Live other{};
                    {
                        std::lock_guard<std::mutex> hold(lock);
                        if (!handedOver.empty()) {
                            other = handedOver.back();
                            handedOver.pop_back();
                        }
                    }
                    if (other.block != nullptr) {
                        EXPECT_TRUE(Holds(other.block, other.size, other.tag));
                        EngineHeap::Free(other.block);
                    }
                    EngineHeap::Free(live.block);
                    break;
                }
                default:
                    mine.push_back(live);
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    int damaged = 0;
    for (auto& mine : kept)
        for (const Live& live : mine) {
            damaged += Holds(live.block, live.size, live.tag) ? 0 : 1;
            EngineHeap::Free(live.block);
        }
    for (const Live& live : handedOver) {
        damaged += Holds(live.block, live.size, live.tag) ? 0 : 1;
        EngineHeap::Free(live.block);
    }
    EXPECT_EQ(damaged, 0);
}

TEST(EngineHeapTest, TheBlocksOfAThreadThatEndsAreUsedAgain)
{
    if (!EngineHeap::Pooled())
        GTEST_SKIP() << "this build takes every block from the C library";
    // Each thread makes and frees 4 MB of small blocks.
    auto churn = [] {
        std::vector<void*> blocks;
        for (int i = 0; i < 65536; ++i)
            blocks.push_back(EngineHeap::Allocate(64));
        for (void* block : blocks)
            EngineHeap::Free(block);
    };
    std::thread(churn).join();
    const size_t before = EngineHeap::SpansTaken();
    for (int i = 0; i < 10; ++i)
        std::thread(churn).join();
    EXPECT_LE(EngineHeap::SpansTaken(), before + 8);

    // Blocks made here and freed by a thread that only frees, then ends.
    for (int i = 0; i < 10; ++i) {
        std::vector<void*> blocks;
        for (int k = 0; k < 65536; ++k)
            blocks.push_back(EngineHeap::Allocate(48));
        std::thread([&blocks] {
            for (void* block : blocks)
                EngineHeap::Free(block);
        }).join();
    }
    EXPECT_LE(EngineHeap::SpansTaken(), before + (65536 * 48) / EngineHeap::kSpanBytes + 8);

    // Threads that each keep one block: the rest of the span one cut goes on
    // to the next.
    std::vector<void*> kept(50, nullptr);
    const size_t beforeRests = EngineHeap::SpansTaken();
    for (void*& block : kept)
        std::thread([&block] { block = EngineHeap::Allocate(200); }).join();
    EXPECT_LE(EngineHeap::SpansTaken(), beforeRests + 2);
    for (void* block : kept)
        EngineHeap::Free(block);
}

}  // namespace

TEST(EngineHeapTest, HeapsOfThreadsThatEndGiveBackWhatTheyFreed)
{
    if (!EngineHeap::Pooled())
        GTEST_SKIP() << "this build takes every block from the C library";
    // As the host sets it: heaps keep up to 64 MB free for the blocks to come.
    EngineHeap::KeepFree(64 << 20);
    auto resident = [] {
        long pages = 0;
        long resident = 0;
        std::FILE* statm = std::fopen("/proc/self/statm", "r");
        if (statm == nullptr || std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        if (statm != nullptr)
            std::fclose(statm);
        return static_cast<int64_t>(resident) * sysconf(_SC_PAGESIZE);
    };
    // A thread that takes 32 MB in larger blocks, touches them, frees them
    // and ends.
    auto churn = [] {
        std::thread worker([] {
            std::vector<void*> blocks;
            for (int i = 0; i < 4096; ++i) {
                void* block = EngineHeap::Allocate(8192);
                ASSERT_NE(block, nullptr);
                std::memset(block, 0x5A, 8192);
                blocks.push_back(block);
            }
            for (void* block : blocks)
                EngineHeap::Free(block);
        });
        worker.join();
    };
    const int64_t before = resident();
    churn();
    const int64_t kept = resident();
    ASSERT_GT(before, 0);
    EXPECT_GT(kept, before + (16 << 20)) << "the ended thread's heap keeps what it freed";
    {
        EngineHeap::GivingBack givingBack;
        churn();
    }
    EXPECT_LT(resident(), kept - (16 << 20)) << "given back";
}

namespace {

// The flags the system gives the mapping that holds the address ("hg": large
// pages asked for, "nh": refused), or an empty text.
std::string FlagsOfMappingAt(const void* address)
{
    const auto at = reinterpret_cast<uintptr_t>(address);
    std::FILE* smaps = std::fopen("/proc/self/smaps", "r");
    if (smaps == nullptr)
        return std::string();
    char line[512];
    bool inside = false;
    std::string flags;
    while (std::fgets(line, sizeof line, smaps) != nullptr) {
        unsigned long from = 0;
        unsigned long to = 0;
        if (std::sscanf(line, "%lx-%lx ", &from, &to) == 2 && std::strchr(line, '-') < std::strchr(line, ' ')) {
            inside = at >= from && at < to;
            continue;
        }
        if (inside && std::strncmp(line, "VmFlags:", 8) == 0) {
            flags = line + 8;
            flags.erase(flags.find_last_not_of(" \n") + 1);
            break;
        }
    }
    std::fclose(smaps);
    return flags;
}

bool HasFlag(const std::string& flags, const char* flag)
{
    return (" " + flags + " ").find(std::string(" ") + flag + " ") != std::string::npos;
}

// Why a test of the large pages the stretch asks for cannot run here, or
// null: it needs the pooled build, a process that has made no block yet,
// and a system with large pages.
const char* WhyLargePagesCannotBeTestedHere()
{
    if (!EngineHeap::Pooled())
        return "this build takes every block from the C library";
    if (EngineHeap::SpansTaken() != 0)
        return "the process made blocks before: the test needs a process of its own, as ctest gives it";
    std::FILE* thp = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
    if (thp == nullptr)
        return "the system has no large pages for a process to ask for";
    std::fclose(thp);
    return nullptr;
}

}  // namespace

// Large pages are committed whole, with the unused rest of every span in
// them: a process whose blocks one thread makes (spans used nearly in
// order) takes them from its first span on, for its big blocks too; once a
// second thread makes blocks (spans of many sizes side by side, mostly
// unused), the stretch up to 16 MB that no block reached yet goes back to
// small pages, and the second thread's spans start past the large page the
// first was using; from 16 MB on every process takes them.
TEST(EngineHeapTest, LargePagesForALoneThreadFromItsFirstBlockAndForEveryProcessFromSixteen)
{
    if (const char* why = WhyLargePagesCannotBeTestedHere())
        GTEST_SKIP() << why;

    std::vector<void*> blocks;
    auto makeUpTo = [&blocks](size_t megabytes) {
        while (EngineHeap::SpansTaken() * EngineHeap::kSpanBytes < (megabytes << 20))
            blocks.push_back(EngineHeap::Allocate(64));
        return blocks.back();
    };
    void* first = EngineHeap::Allocate(64);
    blocks.push_back(first);
    EXPECT_TRUE(HasFlag(FlagsOfMappingAt(first), "hg")) << FlagsOfMappingAt(first);
    void* big = EngineHeap::Allocate(EngineHeap::kSmallestBig);
    EXPECT_TRUE(HasFlag(FlagsOfMappingAt(big), "hg")) << FlagsOfMappingAt(big);
    EngineHeap::Free(big);
    void* lone = makeUpTo(5);
    EXPECT_TRUE(HasFlag(FlagsOfMappingAt(lone), "hg")) << FlagsOfMappingAt(lone);

    // The second thread's first span starts a large page: the rest of the
    // one the lone thread was using is skipped and given back.
    uintptr_t second = 0;
    std::thread([&second] {
        void* block = EngineHeap::Allocate(64);
        second = reinterpret_cast<uintptr_t>(block);
        EngineHeap::Free(block);
    }).join();
    EXPECT_EQ(second % (size_t{2} << 20), 0u);
    void* shared = makeUpTo(9);
    const std::string sharedFlags = FlagsOfMappingAt(shared);
    EXPECT_TRUE(HasFlag(sharedFlags, "nh")) << sharedFlags;
    EXPECT_FALSE(HasFlag(sharedFlags, "hg")) << sharedFlags;
    EXPECT_TRUE(HasFlag(FlagsOfMappingAt(lone), "hg")) << "what was asked for before stays";

    void* large = makeUpTo(20);
    EXPECT_TRUE(HasFlag(FlagsOfMappingAt(large), "hg")) << FlagsOfMappingAt(large);
    for (void* block : blocks)
        EngineHeap::Free(block);
}

// A thread whose new blocks come from the C library (a deflating worker)
// cuts no span, though it frees blocks of the host's, so the host's thread
// keeps its large pages and its big blocks' stretch; the blocks it made
// keep their bytes and are freed by another thread.
TEST(EngineHeapTest, AThreadOfSystemBlocksLeavesTheHostsThreadAlone)
{
    if (const char* why = WhyLargePagesCannotBeTestedHere())
        GTEST_SKIP() << why;

    std::vector<void*> hosts;
    for (int i = 0; i < 1000; ++i)
        hosts.push_back(EngineHeap::Allocate(16 + static_cast<size_t>(i % 31) * 16));
    const size_t spans = EngineHeap::SpansTaken();
    std::vector<void*> workers;
    std::thread([&] {
        EngineHeap::BlocksFromTheSystemOnThisThread();
        for (size_t i = 0; i < 500; ++i) {
            EngineHeap::Free(hosts[i]);
            hosts[i] = nullptr;
        }
        for (int i = 0; i < 2000; ++i) {
            auto* block = static_cast<unsigned char*>(EngineHeap::Allocate(8 + static_cast<size_t>(i % 64) * 8));
            std::memset(block, 0x5A, 8);
            workers.push_back(block);
        }
    }).join();
    EXPECT_EQ(EngineHeap::SpansTaken(), spans);
    for (void* block : workers) {
        EXPECT_EQ(static_cast<unsigned char*>(block)[7], 0x5A);
        EngineHeap::Free(block);
    }

    // Still alone: the host's next spans and big blocks take large pages.
    void* later = nullptr;
    while (EngineHeap::SpansTaken() * EngineHeap::kSpanBytes < (size_t{5} << 20))
        hosts.push_back(later = EngineHeap::Allocate(64));
    EXPECT_TRUE(HasFlag(FlagsOfMappingAt(later), "hg")) << FlagsOfMappingAt(later);
    EXPECT_FALSE(HasFlag(FlagsOfMappingAt(later), "nh")) << FlagsOfMappingAt(later);
    void* big = EngineHeap::Allocate(EngineHeap::kSmallestBig);
    EXPECT_GT(EngineHeap::BigBytesReached(), 0u);
    EngineHeap::Free(big);
    for (void* block : hosts)
        EngineHeap::Free(block);
}

// While one thread alone makes blocks, a big block is cut from a stretch of
// its own: a freed one's pages are used again (cleared when zeros are
// asked for), a block grows where it is when the pages after it are free
// or never used, and moves, bytes and all, when they are not. Once a second
// thread makes blocks, no new one is cut there, and the ones there are
// still resized and freed.
TEST(EngineHeapTest, BigBlocksOfALoneThreadAreUsedAgainAndGrowWhereTheyCan)
{
    if (!EngineHeap::Pooled())
        GTEST_SKIP() << "this build takes every block from the C library";
    if (EngineHeap::SpansTaken() != 0 || EngineHeap::BigBytesReached() != 0)
        GTEST_SKIP() << "the process made blocks before: the test needs a process of its own, as ctest gives it";
    const size_t big = EngineHeap::kSmallestBig;
    void* small = EngineHeap::Allocate(64);  // this thread makes blocks

    void* first = EngineHeap::Allocate(4 * big);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(EngineHeap::BigBytesReached(), 4 * big);
    Fill(first, 4 * big, 0x11);
    void* grown = EngineHeap::Reallocate(first, 9 * big - 100);
    EXPECT_EQ(grown, first) << "grown into the pages never used";
    EXPECT_TRUE(Holds(grown, 4 * big, 0x11));
    Fill(grown, 9 * big - 100, 0x22);

    for (int i = 0; i < 50; ++i) {
        auto* block = static_cast<unsigned char*>(EngineHeap::AllocateZeroed(3 * big));
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(Holds(block, 3 * big, 0)) << "round " << i;
        Fill(block, 3 * big, 0x33);
        EngineHeap::Free(block);
    }
    EXPECT_EQ(EngineHeap::BigBytesReached(), 12 * big) << "the same pages each time";

    // Freed neighbours join: the whole stretch used so far is one block again.
    EngineHeap::Free(grown);
    void* whole = EngineHeap::Allocate(12 * big);
    EXPECT_EQ(whole, first);
    EXPECT_EQ(EngineHeap::BigBytesReached(), 12 * big);
    Fill(whole, 12 * big, 0x44);
    void* shrunk = EngineHeap::Reallocate(whole, 2 * big);
    EXPECT_EQ(shrunk, whole);
    EXPECT_TRUE(Holds(shrunk, 2 * big, 0x44));
    void* after = EngineHeap::Allocate(10 * big);
    EXPECT_EQ(static_cast<char*>(after), static_cast<char*>(shrunk) + 2 * big) << "the pages the shrunk block gave back";
    Fill(after, 10 * big, 0x55);
    void* moved = EngineHeap::Reallocate(shrunk, 5 * big);
    EXPECT_NE(moved, shrunk) << "the pages after it are taken";
    EXPECT_TRUE(Holds(moved, 2 * big, 0x44));
    EXPECT_TRUE(Holds(after, 10 * big, 0x55));

    std::thread([] { EngineHeap::Free(EngineHeap::Allocate(64)); }).join();
    const size_t reached = EngineHeap::BigBytesReached();
    void* shared = EngineHeap::Allocate(4 * big);
    ASSERT_NE(shared, nullptr);
    Fill(shared, 4 * big, 0x66);
    EXPECT_EQ(EngineHeap::BigBytesReached(), reached) << "no block cut once a second thread makes blocks";
    void* regrown = EngineHeap::Reallocate(moved, 8 * big);
    EXPECT_TRUE(Holds(regrown, 2 * big, 0x44));
    EngineHeap::Free(regrown);
    EngineHeap::Free(after);
    EngineHeap::Free(shared);
    EngineHeap::Free(small);
}
