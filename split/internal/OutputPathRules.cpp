#include "internal/OutputPathRules.h"

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>

#include "PathText.h"
#include "SameFile.h"

namespace splitengine {

namespace {

// The text after the last '/'.
CString NameOf(const CString& normal)
{
    const int slash = normal.ReverseFind('/');
    return slash < 0 ? normal : normal.Mid(slash + 1);
}

}  // namespace

CString WithoutSeparators(const CString& text)
{
    CString result = text;
    result.Replace('/', '_');
    result.Replace('\\', '_');
    return result;
}

CString SafeRelativePath(const CString& path)
{
    CString result;
    const CString normal = WithForwardSlashes(path);
    int start = 0;
    while (start <= normal.GetLength()) {
        int end = normal.Find('/', start);
        if (end < 0)
            end = normal.GetLength();
        const CString part = normal.Mid(start, end - start);
        if (!part.IsEmpty() && part != "." && part != "..") {
            if (!result.IsEmpty())
                result += '/';
            result += part;
        }
        start = end + 1;
    }
    return result;
}

bool IsWindowsNetworkPath(const CString& path)
{
    CString trimmed = path;
    trimmed.TrimLeft();
    return trimmed.GetLength() >= 2 && (trimmed[0] == '/' || trimmed[0] == '\\') &&
           (trimmed[1] == '/' || trimmed[1] == '\\');
}

CString WithForwardSlashes(const CString& path)
{
    CString result = path;
    result.Replace('\\', '/');
    return result;
}

namespace {

// Runs with fewer outputs look every name up.
const int kFewOutputs = 32;

}  // namespace

CInputFileGuard::CInputFileGuard(const CString& inputPath, int outputCount)
    : m_input(inputPath), m_inputName(NameOf(WithForwardSlashes(inputPath))), m_outputCount(outputCount)
{
}

bool CInputFileGuard::IsInput(const CString& path)
{
    if (path.IsEmpty() || m_input.IsEmpty())
        return false;
    const CString normal = WithForwardSlashes(path);
    const CString name = NameOf(normal);
    // A name the input shares may lead to it through its folder.
    if (name == m_inputName || m_outputCount < kFewOutputs)
        return ::IsSameFile(path, m_input);
    const int slash = normal.ReverseFind('/');
    const std::string folder(slash < 0 ? CString(".") : (slash == 0 ? CString("/") : normal.Left(slash)));
    if (!m_read)
        ReadFolder(folder);
    // A path that is no file cannot be the input, which is one.
    if (m_listed && folder == m_folder && m_names.count(std::string(name)) == 0)
        return false;
    return ::IsSameFile(path, m_input);
}

void CInputFileGuard::ReadFolder(const std::string& folder)
{
    m_read = true;
    m_folder = folder;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    // Reading a folder of many more files than the run names would cost
    // more than looking the names up.
    const size_t limit = 4 * static_cast<size_t>(m_outputCount) + 64;
    bool whole = true;
    while (const dirent* entry = readdir(dir)) {
        if (m_names.size() >= limit) {
            whole = false;
            break;
        }
        m_names.insert(entry->d_name);
    }
    closedir(dir);
    m_listed = whole;
    if (!whole)
        m_names.clear();
}

}  // namespace splitengine
