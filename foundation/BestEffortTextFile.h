// A text file of a run written beside its outputs (an index, a report, a
// log of the run): shared with others, in text mode ("\n" reaches the disk
// as CR LF), never written through a link. Every failure is swallowed and
// remembered: these files are best effort, and the caller asks Failed or
// GetFailure at the end. A failed write (a full disk) ends the writing:
// Close then removes what was written, so no empty or cut file stays under
// the name.
//
// The file takes its name from the run's account (NewFiles.h): it is
// written under a temporary name beside the name and takes it only when
// Close finds it complete, so a writer stopped on the way leaves no cut
// file under the name, and nothing at the name (a link included) is
// written through. Such a file keeps up to 64 kB of what is written before
// handing it to the system (a report of thousands of rows takes a few dozen
// calls, not hundreds): Flush hands everything over, and what a stopped or
// crashed run leaves under the temporary name is what was handed over.
#pragma once

#include <string>

#include "NewFiles.h"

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

    // Opens the file for the name the account gives for the path (with the
    // rule); Close gives it that name, or the next one the account gives
    // when something came to it meanwhile (GetPath then tells the name
    // used). A device or a pipe at a name the rule may replace takes the
    // text in place. False, with the reason, when no name is free or the
    // temporary file cannot be created.
    bool Open(CRunFiles& files, LPCSTR path, const CNewFileRule& rule);
    // Nothing once a write has failed.
    void Write(LPCSTR text);
    // Hands what is written to the system.
    void Flush();
    // False when the file was not open or a write, flush or the close
    // failed; a file that failed is removed (a device such as /dev/full
    // stays). The file is given its name here.
    bool Close();
    // Closes the file and removes it without giving it its name.
    void Discard();

    // The path the file has (after Close, the name it was given).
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
    // The name written under until Close; empty for a device written in
    // place.
    CString m_strTemporaryPath;
    CRunFiles* m_pFiles = nullptr;
    CNewFileRule m_rule;
    CString m_strFailure;
    bool m_bOpen = false;
    // Text written but not yet handed to the file (a file under a temporary
    // name only).
    bool m_bHoldBack = false;
    std::string m_pending;
};
