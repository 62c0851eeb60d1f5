#include "HeldOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kHeldAfter = 64 * 1024;

int OpenReadEnd(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // The smallest pipe: the writer stands at most one page beyond what is read.
    if (fd >= 0)
        (void)::fcntl(fd, F_SETPIPE_SZ, 4096);
    return fd;
}

}  // namespace

int RunWhileAnOutputIsHeld(const std::string& path, const std::function<int()>& run,
                           const std::function<void()>& change)
{
    if (::mkfifo(path.c_str(), 0600) != 0) {
        ADD_FAILURE() << "mkfifo " << path;
        return -1;
    }
    // Open before the run starts, so that its open for writing never waits.
    int fd = OpenReadEnd(path);
    EXPECT_GE(fd, 0) << path;
    std::future<int> running = std::async(std::launch::async, run);
    size_t total = 0;
    bool changed = false;
    bool written = false;
    char buffer[4096];
    while (running.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        pollfd wait{fd, POLLIN, 0};
        (void)::poll(&wait, 1, 20);
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            written = true;
            total += static_cast<size_t>(got);
            if (!changed && total >= kHeldAfter) {
                change();
                changed = true;
            }
        } else if (got == 0 && written) {
            // The writer closed: a writer that opens the pipe again finds a reader.
            ::close(fd);
            fd = OpenReadEnd(path);
            written = false;
        }
    }
    if (!changed)
        change();
    const int result = running.get();
    if (fd >= 0)
        ::close(fd);
    ::unlink(path.c_str());
    return result;
}
