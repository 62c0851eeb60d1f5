// CHTMLReportFile: the HTML processing report that long operations leave
// behind: a fixed head with two style blocks, a heading, facts about the run
// (date, user, computer, host version, build date), then sections,
// messages, errors, name/value items, lists and paragraphs.
//
// Every text argument is 8-bit text (UTF-8) and is escaped: letters, digits
// and ?,!+-[]. "'(): stay, every other character becomes "&#N;" with its code
// point. Characters XML does not allow (control characters but TAB, LF and
// CR) are left out, so the report is well-formed XML as well as HTML.
// WriteRaw alone writes its text unchanged.
//
// A report is a file of its run (NewFiles.h): its name is claimed from the
// run's account when it opens, so no other file of the run takes it while
// the report is written, and the report is written beside under a
// temporary name and takes its name when it closes; a report that cannot
// be finished leaves nothing.
//
// The file is written in text mode: every line end reaches it as CR LF.
// Every writer returns false and writes nothing while the report is not
// open, or once a write failed (a full disk): the report keeps the first
// failure's reason and nothing is thrown. IsWritten says, after Close,
// whether the whole report reached its file; a report never opened, or
// one that failed, is not written. The destructor closes an open report,
// tail included.
#pragma once

#include "NewFiles.h"

#include "mfc/Mfc.h"

class CHTMLReportFile : public CStdioFile {
public:
    CHTMLReportFile() = default;
    ~CHTMLReportFile() override;

    // Closes an open report, claims the name the account gives for the path
    // (with the rule's numbering; with its bReplace a file there before the
    // run, or a link itself, gives way) and writes the head; false, with the
    // reason in GetFailure, when no name is free or the file cannot be
    // created.
    bool Open(CRunFiles& files, LPCSTR path, const CNewFileRule& rule, LPCSTR title, LPCSTR heading);
    using CStdioFile::Open;
    // Writes the tail, then closes and gives the file its name; nothing when
    // not open. A report that cannot be finished is removed.
    void Close() override;
    bool IsOpen() const { return m_pStream != nullptr; }
    // True once Close has put the whole report into its file.
    bool IsWritten() const { return m_bWritten; }
    // Why the report was not created or not written whole; empty when
    // nothing failed.
    const CString& GetFailure() const { return m_strFailure; }
    // The report's name (claimed when it opened).
    const CString& GetPath() const { return m_strName; }

    bool WriteRule();
    bool WriteSection(LPCSTR text);
    // No line end follows a message or an error.
    bool WriteMessage(LPCSTR text);
    bool WriteError(LPCSTR text);
    bool WriteNameValue(LPCSTR name, LPCSTR value);
    bool WriteNameNumber(LPCSTR name, int number);
    bool WriteParagraph(LPCSTR text);
    bool WriteOrderedList(const CStringArray& items);
    bool WriteUnorderedList(const CStringArray& items);
    bool WriteRaw(LPCSTR text);

    // The report's escape of a text.
    static CString Escape(LPCSTR text);
    // The host's version as "major.minor"; "0.0" when the host cannot tell.
    static CString HostVersionText();

private:
    bool WriteList(LPCSTR tag, const CStringArray& items);
    // Writes the text unless the report is closed or a write failed; a
    // failure is kept, not thrown.
    bool Put(LPCSTR text);
    static CString FailureText(CException* error);

    bool m_bWritten = false;
    CString m_strFailure;
    // Gives up the claim and the temporary file.
    void Abandon();

    CRunFiles* m_pFiles = nullptr;
    CString m_strName;
    CString m_strTemporaryPath;
};
