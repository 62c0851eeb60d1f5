#include "MergeOutputPaths.h"

#include <filesystem>
#include <system_error>

#include "HostFileSystem.h"
#include "MergeCommand.h"
#include "PathText.h"
#include "ShellHelpers.h"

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
    if (!CreateParentFolder(output)) {
        CString text;
        text.Format("The folder of output document %s cannot be created.", output.GetString());
        errors.Add(text);
        return false;
    }
    return true;
}
