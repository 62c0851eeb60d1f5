#include "SameFile.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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
    std::string path = normal;
    if (path.empty() || path[0] != '/') {
        char current[PATH_MAX];
        if (getcwd(current, sizeof current) == nullptr)
            return normal;
        path = std::string(current) + "/" + path;
    }
    std::vector<std::string> parts;
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    // The longest existing leading part, resolved.
    std::string resolved = "/";
    size_t used = 0;
    for (size_t count = parts.size(); count > 0; --count) {
        std::string prefix;
        for (size_t i = 0; i < count; ++i)
            prefix += "/" + parts[i];
        char real[PATH_MAX];
        if (realpath(prefix.c_str(), real) != nullptr) {
            resolved = real;
            used = count;
            break;
        }
    }
    std::vector<std::string> result;
    for (size_t start = 1; start <= resolved.size();) {
        size_t end = resolved.find('/', start);
        if (end == std::string::npos)
            end = resolved.size();
        if (end > start)
            result.push_back(resolved.substr(start, end - start));
        start = end + 1;
    }
    for (size_t i = used; i < parts.size(); ++i) {
        if (parts[i] == ".")
            continue;
        if (parts[i] == "..") {
            if (!result.empty())
                result.pop_back();
            continue;
        }
        result.push_back(parts[i]);
    }
    std::string text;
    for (const std::string& part : result)
        text += "/" + part;
    return text.empty() ? "/" : text;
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
