// How many worker threads a pool of the host starts: the number the
// environment variable names (0: none, at most 16; anything else that is
// not a number: none), else one less than the processor's threads, at most
// defaultMax, none on a single thread.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pdfhost {

int WorkerThreadCount(const char* variable, int defaultMax);

// The threads of a pool, each running the pool's loop until the pool stops
// them. The loop waits on the pool's condition variable under its lock and
// returns once the pool's stop flag is set.
class WorkerThreads {
public:
    WorkerThreads() = default;
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Starts up to `count` threads running `loop`: fewer when the system
    // refuses more (the threads made so far do the work). Throws only
    // before any thread runs.
    void Start(int count, const std::function<void()>& loop);
    // Sets `stopping` under `lock`, wakes every thread waiting on `work`
    // and returns once all have ended.
    void Stop(std::mutex& lock, std::condition_variable& work, bool& stopping);

    int Size() const { return static_cast<int>(m_threads.size()); }

private:
    std::vector<std::thread> m_threads;
};

}  // namespace pdfhost
