/*
 * Chooses how many worker threads to run, starts them on a shared loop, and stops them by setting
 * the caller's flag, waking them and joining each.
 */
#include "internal/WorkerThreads.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace pdfhost {

namespace {

constexpr long kMaxWorkers = 16;

}  // namespace

int WorkerThreadCount(const char* variable, int defaultMax)
{
    const char* setting = std::getenv(variable);
    if (setting != nullptr && *setting != '\0') {
        char* end = nullptr;
        // A valid setting overrides defaultMax: "3" gives 3 and "20" gives 16, while "4x" or "-1"
        // gives none.
        long count = std::strtol(setting, &end, 10);
        if (*end != '\0' || count < 0)
            return 0;
        return static_cast<int>(std::min(count, kMaxWorkers));
    }
    unsigned threads = std::thread::hardware_concurrency();
    if (threads <= 1)
        return 0;
    // One hardware thread is left over: 2 give one worker, 8 with a defaultMax of 2 give two.
    return std::min<int>(static_cast<int>(threads) - 1, defaultMax);
}

void WorkerThreads::Start(int count, const std::function<void()>& loop)
{
    // Room first: once a thread runs, nothing here may throw.
    m_threads.reserve(m_threads.size() + static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        try {
            m_threads.emplace_back(loop);
        } catch (const std::system_error&) {
            // The threads already started stay in use.
            break;
        }
    }
}

void WorkerThreads::Stop(std::mutex& lock, std::condition_variable& work, bool& stopping)
{
    {
        // Setting the flag under the lock keeps a worker from missing the wake-up between its
        // check and its sleep.
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    work.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
    m_threads.clear();
}

}  // namespace pdfhost
