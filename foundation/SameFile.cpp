#include "SameFile.h"

#include <filesystem>
#include <string>
#include <system_error>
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

// The path made absolute and resolved: its longest leading part that exists
// by its real path (links, "." and ".." resolved as the file system does),
// the rest, which cannot hold a link, by its text ("." dropped, ".." taking
// the component before it). "a/missing/../b" is "a/b": a folder made on the
// way, as a save makes it, leads there.
std::string Canonical(const std::string& normal)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(normal, error);
    if (error)
        return normal;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    return error ? normal : WithoutTrailingSlashes(resolved.string());
}

bool SameInode(const std::string& a, const std::string& b)
{
    struct stat statA {};
    struct stat statB {};
    return stat(a.c_str(), &statA) == 0 && stat(b.c_str(), &statB) == 0 && statA.st_dev == statB.st_dev &&
           statA.st_ino == statB.st_ino;
}

}  // namespace

bool IsSameFile(LPCSTR first, LPCSTR second)
{
    if (first == nullptr || second == nullptr || *first == '\0' || *second == '\0')
        return false;
    const std::string a = WithoutTrailingSlashes(WithForwardSlashes(first));
    const std::string b = WithoutTrailingSlashes(WithForwardSlashes(second));
    if (SameInode(a, b))
        return true;
    // A path through a folder not made yet names the file it will lead to;
    // two names of one file (hard links) are one file.
    const std::string canonicalA = Canonical(a);
    const std::string canonicalB = Canonical(b);
    return canonicalA == canonicalB || SameInode(canonicalA, canonicalB);
}
