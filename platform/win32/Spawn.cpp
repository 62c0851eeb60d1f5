/*
 * Finds a program as a shell would and starts it through fork and execv, either cut loose from the
 * caller or waited for with a file as its standard input. FindProgram turns a bare name into a
 * path, which matters because execv does no PATH search of its own. Both launchers build the
 * argument array before forking, so the child only rewires descriptors and execs.
 */
#include "internal/Spawn.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace win32_internal {

namespace {

bool IsExecutableFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::vector<char*> Argv(const std::string& program, const std::vector<std::string>& arguments)
{
    // The array borrows the strings' own buffers and owns nothing, so program and arguments must
    // outlive it unchanged. The closing null is how execv finds the end.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

void RedirectToNull(int target)
{
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, target);
        if (null != target)
            close(null);
    }
}

}  // namespace

std::string FindProgram(const std::string& name)
{
    if (name.empty())
        return std::string();
    if (name.find('/') != std::string::npos)
        return IsExecutableFile(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // The <= lets the loop visit an empty last entry. With "/a::/b" it tries /a, skips the empty
    // middle entry and tries /b; then start passes the size and the loop ends.
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        std::string folder = folders.substr(start, end - start);
        if (!folder.empty()) {
            std::string candidate = folder + "/" + name;
            if (IsExecutableFile(candidate))
                return candidate;
        }
        start = end + 1;
    }
    return std::string();
}

bool SpawnDetached(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv = Argv(program, arguments);
    pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // The intermediate child exits at once, so the program is not ours
        // to reap and leaves no zombie behind.
        setsid();
        pid_t grandchild = fork();
        if (grandchild == 0) {
            RedirectToNull(STDIN_FILENO);
            RedirectToNull(STDOUT_FILENO);
            RedirectToNull(STDERR_FILENO);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // True means the second fork worked. A failing execv ends only the grandchild, which nobody
    // here waits for.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int RunWithInput(const std::string& program, const std::vector<std::string>& arguments, const std::string& inputPath)
{
    std::vector<char*> argv = Argv(program, arguments);
    // Opened before the fork, so an unreadable file gives -1 without starting a process.
    int input = open(inputPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0)
        return -1;
    pid_t child = fork();
    if (child < 0) {
        close(input);
        return -1;
    }
    if (child == 0) {
        dup2(input, STDIN_FILENO);
        RedirectToNull(STDOUT_FILENO);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(input);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    // The program's own exit code, 127 if execv failed, or -1 if a signal ended the child.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace win32_internal
