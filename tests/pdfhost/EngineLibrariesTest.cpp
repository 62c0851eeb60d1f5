// The engine's libraries bound at their first call: every library loads and
// every function the engine calls leads into its own library, however many
// threads load them at once.
#include "pdfhost/EngineLibraries.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace pdfhost;

// The file name the loader mapped the address from, without its folder.
std::string FileOf(const void* address)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return {};
    const char* slash = std::strrchr(info.dli_fname, '/');
    return slash ? slash + 1 : info.dli_fname;
}

TEST(EngineLibrariesTest, EveryFunctionLeadsIntoItsLibraryWhenThreadsLoadThemAtOnce)
{
    const int count = EngineLibraryCount();
    ASSERT_GT(count, 0);
    // Each thread loads every library, starting at a different one.
    std::vector<std::string> failures(8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < failures.size(); ++t)
        threads.emplace_back([t, count, &failures] {
            for (int i = 0; i < count; ++i) {
                int library = static_cast<int>((t + i) % count);
                std::string failure;
                if (!LoadEngineLibrary(library, failure))
                    failures[t] += std::string(EngineLibraryName(library)) + ": " + failure + "\n";
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (const std::string& failure : failures)
        EXPECT_EQ(failure, "");
    for (int library = 0; library < count; ++library)
        EXPECT_TRUE(IsEngineLibraryLoaded(library)) << EngineLibraryName(library);

    int functions = 0;
    for (int function = 0; EngineFunctionName(function); ++function, ++functions) {
        std::string library = EngineLibraryName(EngineFunctionLibrary(function));
        // The library's file is its name with the version after it
        // (libjpeg.so.62 is libjpeg.so.62.3.0).
        std::string file = FileOf(EngineFunctionTarget(function));
        EXPECT_EQ(file.rfind(library, 0), 0u) << EngineFunctionName(function) << " leads into " << file << ", not "
                                               << library;
    }
    EXPECT_GT(functions, count);
}

}  // namespace
