// CMSGFileAttachment: one attachment of an e-mail message file: a file held
// by value, a reference to a file outside the message, or an embedded
// message, which the attachment owns.
#pragma once

#include <memory>

#include "mfc/Array.h"
#include "mfc/String.h"
#include "mfc/StringW.h"

class CRunFiles;

class CMSGFile;
class CMSGProperty;

// How the attachment is held (the attachment method).
const LONG kAttachByValue = 1;
const LONG kAttachByReference = 2;
const LONG kAttachByReferenceResolve = 3;
const LONG kAttachByReferenceOnly = 4;
const LONG kAttachEmbeddedMessage = 5;
const LONG kAttachOLE = 6;
const LONG kAttachByWebReference = 7;

class CMSGFileAttachment {
public:
    CMSGFileAttachment();
    ~CMSGFileAttachment();
    // Copies take a deep copy of the embedded message.
    CMSGFileAttachment(const CMSGFileAttachment& other);
    CMSGFileAttachment& operator=(const CMSGFileAttachment& other);
    CMSGFileAttachment(CMSGFileAttachment&& other) noexcept;
    CMSGFileAttachment& operator=(CMSGFileAttachment&& other) noexcept;

    // Takes the short name (0x3704), long name (0x3707), data bytes (0x3701),
    // the path of a referenced file (0x3708, 0x370D) and the attachment
    // method (0x3705); accepts display name (0x3001) and rendering (0x3709)
    // without keeping them. False for any other identifier.
    bool ApplyProperty(const CMSGProperty& property);

    // Writes the attachment into the folder (a wide path ending with a
    // separator): an embedded message as a message of its own, a file held
    // by value through SaveData (an empty data stream makes an empty file;
    // an attachment without a name is written as "Unknown"). Every file
    // written is appended to the output files; problems are appended to the
    // problem texts, and an attachment that is not written (its data cannot
    // be read or is not in the message, an OLE object, a message nested too
    // deep) to the failures as well, naming it and why.
    void Extract(CRunFiles& files, const CStringW& folder, CArray<CStringW>& outputFiles, CStringArray& problems,
                 CStringArray& failures);

    // Saves the data under the attachment's name made safe (a path's last
    // part only, characters invalid in file names replaced, never "." or
    // "..", "Unknown" for an empty name, at most 239 characters), made unique
    // in the folder. An existing file is never replaced. True when written
    // (and listed); false, with a problem text (also among the failures),
    // when not.
    bool SaveData(CRunFiles& files, const CStringW& folder, CArray<CStringW>& outputFiles, CStringArray& problems,
                  CStringArray& failures);

    // The embedded message, created on first use; null when there is none.
    CMSGFile* GetEmbeddedMessage() const { return m_pEmbeddedMessage.get(); }
    CMSGFile& CreateEmbeddedMessage();

    CStringW m_strShortName;
    CStringW m_strLongName;
    // The referenced file of an attachment held by reference.
    CStringW m_strPathName;
    CByteArray m_Data;
    // The message holds a data stream (0x3701) for the attachment, and why
    // it could not be read (empty when it was).
    bool m_bHasDataStream = false;
    CString m_strDataProblem;
    // Why the reader left the attachment's content unread (an embedded
    // message nested too deep); empty when it read it.
    CString m_strNotReadReason;
    // 0 when the message does not say.
    LONG m_nAttachMethod = 0;

private:
    std::unique_ptr<CMSGFile> m_pEmbeddedMessage;
};
