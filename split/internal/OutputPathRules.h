// Rules that keep split output names where they belong: names made from
// page texts, labels or document information stay file names inside the
// output folder, and no output ever takes the input file's place.
#pragma once

#include "mfc/String.h"

#include <string>
#include <unordered_set>

namespace splitengine {

// '/' and '\' replaced by '_', so the text is one name.
CString WithoutSeparators(const CString& text);
// Splits at '/' and '\', drops empty, "." and ".." components and joins the
// rest with '/': a path that cannot leave the folder it is joined to.
CString SafeRelativePath(const CString& path);
// '\' replaced by '/' (paths from settings written on Windows).
CString WithForwardSlashes(const CString& path);
// A path in the Windows network form: two separators ('\' or '/') first
// ("\\server\share\z.pdf").
bool IsWindowsNetworkPath(const CString& path);
// IsSameFile (SameFile.h) against the input for the many output paths of one run. The
// names of the first output folder asked about are read once when the run
// has many outputs and the folder holds not many more files than that: a
// name the folder does not hold then needs no look-up on disk.
class CInputFileGuard {
public:
    CInputFileGuard(const CString& inputPath, int outputCount);
    // The path leads to the input file.
    bool IsInput(const CString& path);

private:
    void ReadFolder(const std::string& folder);

    CString m_input;
    CString m_inputName;
    int m_outputCount;
    bool m_read = false;    // a folder was read (m_listed tells whether whole)
    bool m_listed = false;
    std::string m_folder;
    std::unordered_set<std::string> m_names;
};

}  // namespace splitengine
