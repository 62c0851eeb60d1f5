// A text file written beside a run's outputs (an index, a report, a log of
// the run): created (an existing file is emptied), shared with others, in
// text mode ("\n" reaches the disk as CR LF). Every failure is swallowed and
// remembered: these files are best effort, and the caller asks Failed at the
// end.
#pragma once

#include "mfc/StdioFile.h"
#include "mfc/String.h"

class CBestEffortTextFile {
public:
    CBestEffortTextFile() = default;
    ~CBestEffortTextFile();
    CBestEffortTextFile(const CBestEffortTextFile&) = delete;
    CBestEffortTextFile& operator=(const CBestEffortTextFile&) = delete;

    // False when the file cannot be created.
    bool Open(LPCSTR path);
    // Nothing once a write has failed.
    void Write(LPCSTR text);
    // Hands what is written to the system.
    void Flush();
    // False when the file was not open or a write or the close failed.
    bool Close();

    bool IsOpen() const { return m_bOpen; }
    // A write, flush or close failed.
    bool Failed() const { return m_bFailed; }

private:
    CStdioFile m_file;
    bool m_bOpen = false;
    bool m_bFailed = false;
};
