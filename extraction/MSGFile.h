// CMSGFile: one e-mail message file (the compound-file message format), read
// from its structured storage, and written out as plain files: a body file
// (HTML or text, with a block of From, To, CC, Subject and Sent lines put
// into it), an RTF file when asked, and one file per attachment; an embedded
// message is written the same way into the same folder.
//
// Use: construct, Open, then Extract any number of times. Problems met along
// the way (an element that could not be read, a file that could not be
// written) are collected as texts in GetProblems; Open fails only when the
// file is no message file at all.
//
// Text properties stored as 8-bit text are read in the message's code page
// (its own code-page property, else the Windows code page of its Internet
// code page, else the system code page).
#pragma once

#include "MSGFileAttachment.h"
#include "MSGFileRecipient.h"
#include "mfc/Array.h"
#include "mfc/String.h"
#include "mfc/StringW.h"

struct IStorage;
class CCancelPoll;
class CMSGProperty;

// Embedded messages are read to this depth (the root message is depth 0);
// deeper ones are left out with a problem text.
const int kMaxEmbeddedMessageDepth = 16;

class CMSGFile {
public:
    CMSGFile();
    ~CMSGFile();
    CMSGFile(const CMSGFile& other);
    CMSGFile& operator=(const CMSGFile& other);
    CMSGFile(CMSGFile&& other) noexcept;
    CMSGFile& operator=(CMSGFile&& other) noexcept;

    // Reads the message file. False with the reason in error: "This is not a
    // valid storage file." for a file that is not a compound file, the system
    // text of the failure when it cannot be opened or enumerated, and "The
    // file holds no message." for a compound file without message elements.
    bool Open(LPCSTR path, CString& error);

    // Writes the message into the folder (a path ending with a separator):
    // the body file "<subject>.htm" or "<subject>.txt" ("Unknown" without a
    // subject; made unique with 1, 2, ... before the extension; a message
    // whose only body is rich text has the text of it there), then the RTF
    // body "<subject>.rtf" (with WriteRTFBody on), then the attachments. Every file written is appended to
    // the output files; nothing is ever replaced. False only when the body
    // file could not be written (no free name, no file); problems with the
    // other files are in GetProblems.
    bool Extract(CRunFiles& files, LPCSTR folder, CArray<CStringW>& outputFiles);

    // Reads one message storage (root or embedded) into the record; the
    // storage's own name (for the root, the file path) goes to name. False
    // with the reason in error when its elements cannot be enumerated.
    bool ReadStorage(IStorage* storage, CStringW& name, CString& error);

    // Stores one property by its identifier; false for one it does not take.
    bool ApplyProperty(const CMSGProperty& property);

    // "<display name> [<address>]" of each recipient of the type (1 To, 2 CC)
    // with a name or an address, separated by "; ".
    CStringW GetRecipientList(LONG type) const;
    // The To line: the To recipients, or display-To without them.
    CStringW GetToText() const;
    // Puts the header block into the body: directly after the "<body ...>"
    // tag of an HTML body (nothing without "<body"), in front of a text body.
    void InsertHeaderBlock(CStringW& body, bool isHTML) const;
    // The body written: the text body, or the HTML body without one.
    CStringW GetBodyText() const;

    // Asked between the elements Open reads and the files Extract writes,
    // embedded messages' too (null, as made: never). A cancel it reports
    // ends Open or Extract with the user's cancel raised to the caller's
    // frame (RaiseCanceledByUser). Not owned; it must outlive the calls.
    void SetCancelPoll(CCancelPoll* poll) { m_pCancelPoll = poll; }

    // Problems of the last Open and Extract.
    const CStringArray& GetProblems() const { return m_Problems; }
    // The problems of the last Extract that are files not written (a full
    // disk, a folder that refuses): each is among the problems too.
    const CStringArray& GetWriteFailures() const { return m_WriteFailures; }

    CStringW m_strSubject;
    CStringW m_strBody;
    // The HTML body (0x1013), written when the message has no text body.
    CStringW m_strHTMLBody;
    CStringW m_strSenderName;
    CStringW m_strSenderAddress;
    CStringW m_strDisplayTo;
    // Formatted for display.
    CStringW m_strSentDate;
    CStringW m_strTransportHeaders;
    CByteArray m_CompressedRTF;
    // Write the RTF body even when the message has another body.
    bool m_bWriteRTFBody;
    CArray<CMSGFileRecipient> m_Recipients;
    CArray<CMSGFileAttachment> m_Attachments;

private:
    friend class CMSGFileAttachment;

    // 8-bit text of this message, and the HTML body's bytes.
    UINT m_nCodePage;
    UINT m_nInternetCodePage;
    CByteArray m_HTMLBodyBytes;
    CStringArray m_Problems;
    CStringArray m_WriteFailures;
    // The size of the file the message is read from; 0 when unknown (a
    // storage the caller opened).
    ULONGLONG m_nFileBytes = 0;
    CCancelPoll* m_pCancelPoll = nullptr;

    void StepCancel() const;

    bool ReadMessageStorage(IStorage* storage, int depth, CStringW& name, CString& error, CStringArray& problems);
    void ReadRecipient(IStorage* storage, CStringArray& problems);
    void ReadAttachment(IStorage* storage, int depth, CStringArray& problems);
    void ReadCodePages(const CByteArray& fixed, int header);
    bool ExtractInto(CRunFiles& files, const CStringW& folder, CArray<CStringW>& outputFiles, CStringArray& problems,
                     CStringArray& failures);
    // The rich text of the compressed RTF body; false when it is damaged.
    bool DecodeRTFBody(CByteArray& rtf) const;
    void WriteRTFBody(CRunFiles& files, const CStringW& path, CArray<CStringW>& outputFiles, CStringArray& problems,
                      CStringArray& failures) const;
};

// A body is HTML when it holds "<html", "</html>" and "</body>" (case
// sensitive).
bool IsHTMLBody(LPCWSTR body);
// True when the first '@' is neither the first nor the last character and
// the text holds none of ( ) < > , ; : \ / " [ ] or a blank.
bool IsValidEmailAddress(LPCWSTR text);
// The sent date from a submission identifier: its first twelve digits
// followed by 'Z' (YYMMDDhhmmss, years 1972 to 2030) as local time,
// formatted "%A, %B %d, %Y %H:%M:%S". False, date unchanged, without one.
bool ParseSubmissionDate(const CByteArray& bytes, CStringW& date);
// The last date of the form "5 Jan 2010 10:20:30 +0100" in the header text.
// False, date unchanged, without one.
bool FindHeaderDate(LPCWSTR headers, CStringW& date);
// The name made a safe file name: characters invalid in file names
// replaced, trailing dots and blanks dropped, "Unknown" when nothing is
// left, cut to maxLength characters (and 240 bytes as UTF-8) by shortening
// the title, so the extension stays.
CStringW MakeSafeFileName(const CStringW& name, int maxLength);
