// A text file the split writes beside its outputs: created (an existing
// file is emptied), shared with others, in text mode ("\n" reaches the disk
// as CR LF). A write that fails (a full disk) ends the writing: Close then
// removes what was written, so no empty or cut file stays under the name,
// and gives false with the reason.
#pragma once

#include "mfc/StdioFile.h"
#include "mfc/String.h"

namespace splitengine {

class CSplitTextFile {
public:
    CSplitTextFile() = default;
    // Closes as Close does.
    ~CSplitTextFile();
    CSplitTextFile(const CSplitTextFile&) = delete;
    CSplitTextFile& operator=(const CSplitTextFile&) = delete;

    // False, with the reason, when the file cannot be created.
    bool Open(LPCSTR path);
    // Nothing once a write has failed.
    void Write(LPCSTR text);
    // False when the file was not open or a write or the close failed; a
    // file that failed is removed (a device such as /dev/full stays).
    bool Close();

    // "<path>: <reason>" of the first failure; empty when none.
    const CString& GetFailure() const { return m_strFailure; }

private:
    void Fail(CException* error);

    CStdioFile m_file;
    CString m_strPath;
    CString m_strFailure;
    bool m_bOpen = false;
};

}  // namespace splitengine
