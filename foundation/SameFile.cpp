#include "SameFile.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

// '\' read as '/', as settings written on Windows spell paths.
std::string WithForwardSlashes(LPCSTR path)
{
    std::string normal(path);
    for (char& ch : normal)
        if (ch == '\\')
            ch = '/';
    return normal;
}

// Trailing separators dropped ("/a/b/" names the folder "/a/b").
std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The path with its folder resolved to a real path and its name kept, or
// the path as given when the folder does not exist.
std::string Canonical(const std::string& normal)
{
    const size_t slash = normal.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : normal.substr(0, slash));
    const std::string name = slash == std::string::npos ? normal : normal.substr(slash + 1);
    char resolved[PATH_MAX];
    if (realpath(folder.c_str(), resolved) == nullptr)
        return normal;
    std::string result(resolved);
    if (result.empty() || result.back() != '/')
        result += '/';
    return result + name;
}

std::string NameOf(const std::string& normal)
{
    const size_t slash = normal.rfind('/');
    return slash == std::string::npos ? normal : normal.substr(slash + 1);
}

}  // namespace

bool IsSameFile(LPCSTR first, LPCSTR second)
{
    if (first == nullptr || second == nullptr || *first == '\0' || *second == '\0')
        return false;
    const std::string a = WithoutTrailingSlashes(WithForwardSlashes(first));
    const std::string b = WithoutTrailingSlashes(WithForwardSlashes(second));
    struct stat statA {};
    struct stat statB {};
    const bool existsA = stat(a.c_str(), &statA) == 0;
    const bool existsB = stat(b.c_str(), &statB) == 0;
    if (existsA && existsB)
        return statA.st_dev == statB.st_dev && statA.st_ino == statB.st_ino;
    if (existsA != existsB)
        return false;
    // Different names never lead to one missing file, and their folders need
    // not be resolved.
    if (NameOf(a) != NameOf(b))
        return false;
    return Canonical(a) == Canonical(b);
}
