// CMessenger: hands an e-mail message with file attachments to the mail
// system through Simple MAPI ("MAPI32.DLL", loaded at run time, so the
// system works without e-mail where no mail library is present). Here the
// library writes the message into the outbox folder or gives it to the
// configured sendmail command (see win32/Mapi.h).
//
// Recipient texts hold names separated by ';' or ','; empty names are
// skipped, the others are taken as they are (not trimmed). Each name is
// resolved by the library (an address, or "Name <address>"); a name it
// cannot resolve travels as a bare name, which the library then refuses.
// Recipients go in order: To, then CC, then BCC. Attachment paths are
// trimmed and looked up; a path that finds no file is left out silently.
// Nothing is shown or logged: the result alone tells success.
#pragma once

#include "mfc/Mfc.h"
#include "win32/Mapi.h"

// One attachment: the file and the name shown for it (empty: the file's own).
struct CFileAttachment {
    CString m_strPath;
    CString m_strDisplayName;
};

typedef CArray<CFileAttachment, const CFileAttachment&> CFileAttachmentArray;

class CMessenger {
public:
    // Loads the mail library and looks up its entry points.
    CMessenger();
    virtual ~CMessenger();
    CMessenger(const CMessenger&) = delete;
    CMessenger& operator=(const CMessenger&) = delete;

    // The library and all five entry points ("MAPISendMail",
    // "MAPIResolveName", "MAPIFreeBuffer", "MAPILogon", "MAPILogoff") are
    // there. Every other operation does nothing (false) when they are not.
    bool IsAvailable() const;

    // Every path becomes an attachment with the file's own name.
    bool Send(LPCSTR to, LPCSTR subject, LPCSTR body, const CStringArray& paths);
    // Builds and sends one message; true when the library reported success.
    // A message without any To recipient is still handed over.
    bool SendMessage(LPCSTR to, LPCSTR subject, LPCSTR body, const CFileAttachmentArray& attachments);

    // Appends the names of a recipient text; true when the list then holds
    // at least one.
    static bool SplitRecipients(LPCSTR text, CStringArray& names);

    // "Name; Name, ..." texts of the copy recipients.
    CString m_strCC;
    CString m_strBCC;
    // Copied into the message record's flags.
    ULONG m_nMessageFlags;
    // The session handed to resolving and sending (0: none).
    LHANDLE m_hSession;
    // The flags of the send call (MAPI_LOGON_UI by default).
    ULONG m_nSendFlags;

private:
    // One resolved recipient and who frees it.
    struct Recipient {
        MapiRecipDesc* record = nullptr;
        bool fromLibrary = false;
    };

    HMODULE m_hLibrary;
    LPMAPISENDMAIL m_pfnSendMail;
    LPMAPIRESOLVENAME m_pfnResolveName;
    LPMAPIFREEBUFFER m_pfnFreeBuffer;
    LPMAPILOGON m_pfnLogon;
    LPMAPILOGOFF m_pfnLogoff;

    // A record for the name with the recipient class; false (nothing made)
    // when the library is missing or the name is empty.
    bool ResolveRecipient(LPCSTR name, ULONG recipientClass, Recipient& recipient);
    void ReleaseRecipient(Recipient& recipient);
};
