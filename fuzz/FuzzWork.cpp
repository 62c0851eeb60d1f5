/*
 * Creates one uniquely named folder on the first request for its path, and writes byte buffers to
 * files; a failure of either aborts the process.
 */
#include "FuzzWork.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fuzzsupport {

namespace {

struct Folder {
    std::string path;

    Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvantis-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        path = pattern;
    }
    ~Folder()
    {
        std::error_code ignored;
        // The error_code overload reports a failed removal without throwing, since an exception
        // leaving a destructor would end the process.
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

const std::string& WorkDir()
{
    static Folder folder;
    return folder.path;
}

void WriteInput(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    // fclose is checked too, because buffered bytes may only reach the disk there.
    if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}

}  // namespace fuzzsupport
