#include "MergeOutputPaths.h"

#include <filesystem>
#include <system_error>

#include "HostFileSystem.h"
#include "MergeCommand.h"
#include "PathText.h"
#include "ShellHelpers.h"

namespace {

// Whether the two paths name one existing file (links followed).
bool IsSameExistingFile(LPCSTR first, LPCSTR second)
{
    std::error_code error;
    const bool same = std::filesystem::equivalent(std::filesystem::path(first), std::filesystem::path(second), error);
    return !error && same;
}

}  // namespace

CString DefaultOutputFolder()
{
    CString folder;
    if (!GetMyDocumentsFolder(folder))
        return CString();
    EnsureTrailingBackslash(folder);
    return folder;
}

CString AbsolutePath(LPCSTR path)
{
    if (path == nullptr || *path == '\0' || IsPathSeparator(*path))
        return CString(path);
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), error);
    return error ? CString(path) : CString(absolute.string().c_str());
}

bool CheckOutputPath(const MergeCommand& job, CStringArray& errors)
{
    const CString& output = job.m_strOutputFilePath;
    for (INT_PTR i = 0; i < job.m_arrInputFiles.GetSize(); ++i) {
        if (IsSameExistingFile(output, job.m_arrInputFiles[i].m_strInputDocument)) {
            CString text;
            text.Format("Output document %s is one of its own input documents; it is not merged, so the input "
                        "stays as it is.",
                        output.GetString());
            errors.Add(text);
            return false;
        }
    }
    if (!CreateParentFolder(output)) {
        CString text;
        text.Format("The folder of output document %s cannot be created.", output.GetString());
        errors.Add(text);
        return false;
    }
    return true;
}
