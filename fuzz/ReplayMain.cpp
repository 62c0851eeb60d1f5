// Runs every seed of a corpus through a harness's LLVMFuzzerTestOneInput,
// as libFuzzer would run them once: each argument is a seed file or a
// folder of seeds. A seed that trips the harness aborts the run; a corpus
// without seeds fails it, so a missing folder cannot pass unnoticed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

std::vector<std::filesystem::path> SeedsOf(const std::filesystem::path& place)
{
    std::vector<std::filesystem::path> seeds;
    if (std::filesystem::is_directory(place)) {
        for (const auto& entry : std::filesystem::directory_iterator(place))
            if (entry.is_regular_file())
                seeds.push_back(entry.path());
        std::sort(seeds.begin(), seeds.end());
    } else if (std::filesystem::is_regular_file(place)) {
        seeds.push_back(place);
    }
    return seeds;
}

}  // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize != nullptr)
        LLVMFuzzerInitialize(&argc, &argv);
    size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        for (const auto& seed : SeedsOf(argv[i])) {
            std::ifstream in(seed, std::ios::binary);
            const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::printf("seed %s (%zu bytes)\n", seed.filename().c_str(), bytes.size());
            std::fflush(stdout);
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            ++count;
        }
    }
    std::printf("%zu seeds replayed\n", count);
    if (count == 0) {
        std::fprintf(stderr, "no seeds found\n");
        return 1;
    }
    return 0;
}
