// A text file written beside a run's outputs (an index, a report, a log of
// the run): shared with others, in text mode ("\n" reaches the disk as CR
// LF), never written through a link. Every failure is swallowed and
// remembered: these files are best effort, and the caller asks Failed or
// GetFailure at the end. A failed write (a full disk) ends the writing:
// Close then removes what was written, so no empty or cut file stays under
// the name.
//
// Opened with OpenNew, the file is written under a temporary name beside
// the path and takes the path's name only when Close finds it complete, so
// a writer stopped on the way leaves no cut file under the name, and
// nothing at the name (a link included) is written through. Such a file
// keeps up to 64 kB of what is written before handing it to the system (a
// report of thousands of rows takes a few dozen calls, not hundreds):
// Flush hands everything over, and what a stopped or crashed run leaves
// under the temporary name is what was handed over.
#pragma once

#include <string>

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

    // Replaces what is at the path: written under a temporary name beside
    // it, the file takes the path's name at Close (a file or a link there
    // is replaced, the link itself, never its target; a folder there is a
    // failure). A device or a pipe at the path is written in place. False,
    // with the reason, when the file cannot be created.
    bool Open(LPCSTR path);
    // Writes under a temporary name; Close gives the file the path's name
    // (with bReplace a file or link there is replaced; without, a taken name
    // is numbered "_1", "_2", ...: GetPath then tells the name used). False,
    // with the reason, when the temporary file cannot be created.
    bool OpenNew(LPCSTR path, bool bReplace);
    // Nothing once a write has failed.
    void Write(LPCSTR text);
    // Hands what is written to the system.
    void Flush();
    // False when the file was not open or a write, flush or the close
    // failed; a file that failed is removed (a device such as /dev/full
    // stays). A file opened with OpenNew is given its name here.
    bool Close();
    // Closes a file opened with OpenNew and removes it without giving it
    // its name.
    void Discard();

    // The path the file has (after Close, the name a file opened with
    // OpenNew was given).
    const CString& GetPath() const { return m_strPath; }

    bool IsOpen() const { return m_bOpen; }
    // Opening, a write, flush or close failed.
    bool Failed() const { return !m_strFailure.IsEmpty(); }
    // "<path>: <reason>" of the first failure; empty when none.
    const CString& GetFailure() const { return m_strFailure; }

private:
    void Fail(CException* error);
    // Hands the text kept back to the file.
    void WritePending();

    CStdioFile m_file;
    CString m_strPath;
    // The name written under until Close (OpenNew); empty otherwise.
    CString m_strTemporaryPath;
    bool m_bReplace = false;
    CString m_strFailure;
    bool m_bOpen = false;
    // Text written but not yet handed to the file (OpenNew's files only).
    bool m_bHoldBack = false;
    std::string m_pending;
};
