// A text file the split writes beside its outputs: created (an existing
// file is emptied), shared with others, in text mode ("\n" reaches the disk
// as CR LF). Every failure is swallowed: these files are best effort.
#pragma once

#include "mfc/StdioFile.h"
#include "mfc/String.h"

namespace splitengine {

class CSplitTextFile {
public:
    CSplitTextFile() = default;
    ~CSplitTextFile();
    CSplitTextFile(const CSplitTextFile&) = delete;
    CSplitTextFile& operator=(const CSplitTextFile&) = delete;

    // False when the file cannot be created.
    bool Open(LPCSTR path);
    // Nothing once a write has failed.
    void Write(LPCSTR text);
    // False when the file was not open or a write or the close failed.
    bool Close();

private:
    CStdioFile m_file;
    bool m_bOpen = false;
    bool m_bFailed = false;
};

}  // namespace splitengine
