#include "internal/WorkerThreads.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace pdfhost {

namespace {

constexpr long kMaxWorkers = 16;

}  // namespace

int WorkerThreadCount(const char* variable, int defaultMax)
{
    const char* setting = std::getenv(variable);
    if (setting != nullptr && *setting != '\0') {
        char* end = nullptr;
        long count = std::strtol(setting, &end, 10);
        if (*end != '\0' || count < 0)
            return 0;
        return static_cast<int>(std::min(count, kMaxWorkers));
    }
    unsigned threads = std::thread::hardware_concurrency();
    if (threads <= 1)
        return 0;
    return std::min<int>(static_cast<int>(threads) - 1, defaultMax);
}

}  // namespace pdfhost
