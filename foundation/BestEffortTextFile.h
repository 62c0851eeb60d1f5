// A text file written beside a run's outputs (an index, a report, a log of
// the run): created (an existing file is emptied), shared with others, in
// text mode ("\n" reaches the disk as CR LF). Every failure is swallowed and
// remembered: these files are best effort, and the caller asks Failed or
// GetFailure at the end. A failed write (a full disk) ends the writing:
// Close then removes what was written, so no empty or cut file stays under
// the name.
#pragma once

#include "mfc/StdioFile.h"
#include "mfc/String.h"

class CException;

class CBestEffortTextFile {
public:
    CBestEffortTextFile() = default;
    // Closes as Close does.
    ~CBestEffortTextFile();
    CBestEffortTextFile(const CBestEffortTextFile&) = delete;
    CBestEffortTextFile& operator=(const CBestEffortTextFile&) = delete;

    // False, with the reason, when the file cannot be created.
    bool Open(LPCSTR path);
    // Nothing once a write has failed.
    void Write(LPCSTR text);
    // Hands what is written to the system.
    void Flush();
    // False when the file was not open or a write, flush or the close
    // failed; a file that failed is removed (a device such as /dev/full
    // stays).
    bool Close();

    bool IsOpen() const { return m_bOpen; }
    // Opening, a write, flush or close failed.
    bool Failed() const { return !m_strFailure.IsEmpty(); }
    // "<path>: <reason>" of the first failure; empty when none.
    const CString& GetFailure() const { return m_strFailure; }

private:
    void Fail(CException* error);

    CStdioFile m_file;
    CString m_strPath;
    CString m_strFailure;
    bool m_bOpen = false;
};
