// The process's C++ objects from the engine's heap, as pdfhost links them:
// this test program takes the same operators, so the test framework's own
// objects come from that heap too. Objects of every size come aligned and
// apart and keep their bytes, small ones from the engine's spans; objects
// pass between threads; a thread whose first object is a big one does not
// wait on the heap's own lock; and a size the system cannot give is
// refused as the standard says.
#include "pdfhost/EngineHeap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

using pdfhost::EngineHeap;

TEST(OperatorNewTest, ObjectsOfEverySizeComeAlignedApartAndKeepTheirBytes)
{
    const size_t before = EngineHeap::SpansTaken();
    std::vector<std::pair<unsigned char*, size_t>> objects;
    for (size_t size = 0; size <= 3 * EngineHeap::kLargestSmall; ++size) {
        auto* object = new unsigned char[size];
        EXPECT_EQ(reinterpret_cast<uintptr_t>(object) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0u) << size;
        std::memset(object, static_cast<int>(size & 0xff), size);
        objects.emplace_back(object, size);
    }
    // Many small objects at once: texts, as the plug-in's table rows make.
    std::vector<std::unique_ptr<std::string>> texts;
    for (int i = 0; i < 4096; ++i)
        texts.push_back(std::make_unique<std::string>(100, static_cast<char>('a' + i % 26)));
    for (const auto& [object, size] : objects) {
        for (size_t i = 0; i < size; ++i) {
            if (object[i] != static_cast<unsigned char>(size & 0xff)) {
                ADD_FAILURE() << "an object of " << size << " bytes lost its byte " << i;
                break;
            }
        }
        delete[] object;
    }
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(*texts[i], std::string(100, static_cast<char>('a' + i % 26)));
    if (!EngineHeap::Pooled())
        GTEST_SKIP() << "this build takes every block from the C library";
    // 4,096 texts of 100 bytes fill some 25 spans of 16 kB of the engine's.
    EXPECT_GE(EngineHeap::SpansTaken(), before + 20);
}

TEST(OperatorNewTest, ObjectsMadeInOneThreadAreFreedInAnother)
{
    constexpr int kThreads = 4;
    constexpr int kObjects = 20000;
    std::vector<std::vector<std::string*>> made(kThreads);
    std::vector<std::thread> makers;
    for (int t = 0; t < kThreads; ++t) {
        makers.emplace_back([&made, t] {
            for (int i = 0; i < kObjects; ++i)
                made[t].push_back(new std::string(static_cast<size_t>(16 + i % 300), static_cast<char>('A' + t)));
        });
    }
    for (auto& maker : makers)
        maker.join();
    // Each thread frees another's objects, then makes as many again: they
    // must not overlap any object still alive.
    std::vector<std::thread> freers;
    std::vector<std::vector<std::string*>> remade(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        freers.emplace_back([&made, &remade, t] {
            for (std::string* text : made[(t + 1) % kThreads])
                delete text;
            for (int i = 0; i < kObjects; ++i)
                remade[t].push_back(new std::string(static_cast<size_t>(16 + i % 300), static_cast<char>('a' + t)));
        });
    }
    for (auto& freer : freers)
        freer.join();
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kObjects; ++i) {
            ASSERT_EQ(*remade[t][i], std::string(static_cast<size_t>(16 + i % 300), static_cast<char>('a' + t)));
            delete remade[t][i];
        }
    }
}

// The heap's table of big blocks grows under its lock, and a thread's
// first small block counts a new thread making blocks, which takes that
// lock to turn big blocks to small pages: a table whose memory came from
// the heap itself would wait on the lock its own thread holds.
TEST(OperatorNewTest, AThreadWhoseFirstObjectIsBigDoesNotWaitOnTheHeap)
{
    // This thread has made blocks (the test framework's); the new one has
    // made none when it asks for a big one.
    std::string mine(1000, 'm');
    std::atomic<bool> done{false};
    std::thread second([&done] {
        auto* big = new unsigned char[EngineHeap::kSmallestBig * 2];
        big[0] = 1;
        auto* small = new std::string(40, 's');
        delete small;
        delete[] big;
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!done) {
        second.detach();
        FAIL() << "the thread's first object, a big one, waited 30 s on the heap";
    }
    second.join();
    EXPECT_EQ(mine, std::string(1000, 'm'));
}

int g_handlerCalls = 0;

void CountAndGiveUp()
{
    ++g_handlerCalls;
    std::set_new_handler(nullptr);
}

TEST(OperatorNewTest, ASizeTheSystemCannotGiveIsRefusedAfterTheNewHandler)
{
    // The sanitizers' own operators stop the process at such a size.
    if (!EngineHeap::Pooled())
        GTEST_SKIP() << "this build takes every block from the C library";
    // 4 EB: more than any system gives, under the largest size an object may have.
    const size_t impossible = size_t{1} << 62;
    EXPECT_EQ(::operator new(impossible, std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](impossible, std::nothrow), nullptr);
    EXPECT_THROW(static_cast<void>(::operator new(impossible)), std::bad_alloc);

    g_handlerCalls = 0;
    std::set_new_handler(CountAndGiveUp);
    EXPECT_THROW(static_cast<void>(::operator new[](impossible)), std::bad_alloc);
    EXPECT_EQ(g_handlerCalls, 1);
    std::set_new_handler(nullptr);

    // A zero-byte object is an object of its own.
    void* first = ::operator new(0);
    void* second = ::operator new(0);
    EXPECT_NE(first, second);
    ::operator delete(first);
    ::operator delete(second, std::size_t{0});
}

}  // namespace
