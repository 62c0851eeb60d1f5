/*
 * Sends mail through Simple MAPI, whose functions are looked up in MAPI32.DLL when the object is
 * created. A send splits the address lists into names, gathers the attachments that exist,
 * resolves each name to a recipient record and passes everything to the library in one call. The
 * records and text buffers must outlive that call, since the message holds only pointers to them.
 * Recipient records come either from the library or from this code, and each kind is released its
 * own way.
 */
#include "Messenger.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A writable copy of a text, as the Simple MAPI records take them.
std::vector<char> Buffer(LPCSTR text)
{
    // A null text becomes a single terminating zero, so the buffer is not empty and its data can
    // be passed as a string.
    std::string value(text != nullptr ? text : "");
    return std::vector<char>(value.c_str(), value.c_str() + value.size() + 1);
}

}  // namespace

CMessenger::CMessenger()
    : m_nMessageFlags(0),
      m_hSession(0),
      m_nSendFlags(MAPI_LOGON_UI),
      m_hLibrary(LoadLibraryA("MAPI32.DLL")),
      m_pfnSendMail(nullptr),
      m_pfnResolveName(nullptr),
      m_pfnFreeBuffer(nullptr),
      m_pfnLogon(nullptr),
      m_pfnLogoff(nullptr)
{
    // The function pointers stay null here, which IsAvailable reports and the sending code checks
    // before using them.
    if (m_hLibrary == nullptr)
        return;
    m_pfnSendMail = reinterpret_cast<LPMAPISENDMAIL>(GetProcAddress(m_hLibrary, "MAPISendMail"));
    m_pfnResolveName = reinterpret_cast<LPMAPIRESOLVENAME>(GetProcAddress(m_hLibrary, "MAPIResolveName"));
    m_pfnFreeBuffer = reinterpret_cast<LPMAPIFREEBUFFER>(GetProcAddress(m_hLibrary, "MAPIFreeBuffer"));
    m_pfnLogon = reinterpret_cast<LPMAPILOGON>(GetProcAddress(m_hLibrary, "MAPILogon"));
    m_pfnLogoff = reinterpret_cast<LPMAPILOGOFF>(GetProcAddress(m_hLibrary, "MAPILogoff"));
}

CMessenger::~CMessenger()
{
    // The function pointers and the library's recipient records depend on the loaded module, so
    // records have to be released before this point.
    if (m_hLibrary != nullptr)
        FreeLibrary(m_hLibrary);
}

bool CMessenger::IsAvailable() const
{
    return m_hLibrary != nullptr && m_pfnSendMail != nullptr && m_pfnResolveName != nullptr &&
           m_pfnFreeBuffer != nullptr && m_pfnLogon != nullptr && m_pfnLogoff != nullptr;
}

bool CMessenger::SplitRecipients(LPCSTR text, CStringArray& names)
{
    CString rest(text);
    for (int separator = rest.FindOneOf(";,"); separator >= 0; separator = rest.FindOneOf(";,")) {
        // Empty pieces are dropped: "a;b,,c" gives three names. Spaces are kept, so "a; b" gives
        // "a" and " b". Names are added to what the array already holds.
        if (separator > 0)
            names.Add(rest.Left(separator));
        rest = rest.Mid(separator + 1);
    }
    if (!rest.IsEmpty())
        names.Add(rest);
    return names.GetSize() > 0;
}

bool CMessenger::ResolveRecipient(LPCSTR name, ULONG recipientClass, Recipient& recipient)
{
    // Cleared first, so that after a false return the record is null and ReleaseRecipient does
    // nothing.
    recipient = Recipient();
    if (!IsAvailable() || name == nullptr || *name == '\0')
        return false;
    std::vector<char> nameBuffer = Buffer(name);
    MapiRecipDesc* resolved = nullptr;
    // Any result other than success, an ambiguous name included, takes the fallback below rather
    // than failing the send.
    if (m_pfnResolveName(m_hSession, 0, nameBuffer.data(), 0, 0, &resolved) == SUCCESS_SUCCESS &&
        resolved != nullptr) {
        recipient.record = resolved;
        recipient.fromLibrary = true;
    } else {
        // The library does not know the name: it travels as it is.
        auto* record = new MapiRecipDesc{};
        // The buffer's size includes the terminating zero, so the copy is a complete string.
        record->lpszName = new char[nameBuffer.size()];
        std::memcpy(record->lpszName, nameBuffer.data(), nameBuffer.size());
        recipient.record = record;
    }
    // Set for both kinds of record, since the resolved one does not know whether the name stood in
    // the To, CC or BCC list.
    recipient.record->ulRecipClass = recipientClass;
    return true;
}

void CMessenger::ReleaseRecipient(Recipient& recipient)
{
    if (recipient.record == nullptr)
        return;
    // Memory from MAPIResolveName must go back through MAPIFreeBuffer, while the fallback record
    // and its name came from new.
    if (recipient.fromLibrary) {
        m_pfnFreeBuffer(recipient.record);
    } else {
        delete[] recipient.record->lpszName;
        delete recipient.record;
    }
    // Makes a second release of the same recipient harmless.
    recipient.record = nullptr;
}

bool CMessenger::Send(LPCSTR to, LPCSTR subject, LPCSTR body, const CStringArray& paths)
{
    // Plain paths are wrapped as attachments so that both ways of sending share the code in
    // SendMessage.
    CFileAttachmentArray attachments;
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        CFileAttachment attachment;
        attachment.m_strPath = paths[i];
        attachments.Add(attachment);
    }
    return SendMessage(to, subject, body, attachments);
}

bool CMessenger::SendMessage(LPCSTR to, LPCSTR subject, LPCSTR body, const CFileAttachmentArray& attachments)
{
    if (!IsAvailable())
        return false;
    CStringArray toNames, ccNames, bccNames;
    if (to != nullptr && *to != '\0')
        SplitRecipients(to, toNames);
    if (!m_strCC.IsEmpty())
        SplitRecipients(m_strCC, ccNames);
    if (!m_strBCC.IsEmpty())
        SplitRecipients(m_strBCC, bccNames);
    std::vector<char> subjectBuffer = Buffer(subject);
    std::vector<char> bodyBuffer = Buffer(body);

    // Attachments that name an existing file, by its full path.
    std::vector<std::vector<char>> paths, shownNames;
    std::vector<MapiFileDesc> files;
    // The file records keep raw pointers into these buffers. Reserving room for every attachment
    // means that adding one does not move the earlier ones.
    paths.reserve(static_cast<std::size_t>(attachments.GetSize()));
    shownNames.reserve(static_cast<std::size_t>(attachments.GetSize()));
    for (INT_PTR i = 0; i < attachments.GetSize(); ++i) {
        CString path(attachments[i].m_strPath);
        CString shown(attachments[i].m_strDisplayName);
        path.Trim();
        shown.Trim();
        CFileFind finder;
        // A missing file is left out without failing the send.
        if (path.IsEmpty() || !finder.FindFile(path))
            continue;
        // CFileFind gives a file's path only after FindNextFile has been called, even for the
        // first match.
        finder.FindNextFile();
        paths.push_back(Buffer(finder.GetFilePath()));
        shownNames.push_back(Buffer(shown));
        MapiFileDesc file{};
        // This value tells MAPI that the attachment has no set position in the body text.
        file.nPosition = static_cast<ULONG>(-1);
        file.lpszPathName = paths.back().data();
        // With null the library takes the shown name from the path.
        file.lpszFileName = shown.IsEmpty() ? nullptr : shownNames.back().data();
        files.push_back(file);
    }

    std::vector<Recipient> recipients;
    bool resolved = true;
    const struct {
        const CStringArray& names;
        ULONG recipientClass;
    } groups[] = {{toNames, MAPI_TO}, {ccNames, MAPI_CC}, {bccNames, MAPI_BCC}};
    for (const auto& group : groups) {
        // The first failure stops this loop and keeps the later groups from starting.
        for (INT_PTR i = 0; resolved && i < group.names.GetSize(); ++i) {
            Recipient recipient;
            resolved = ResolveRecipient(group.names[i], group.recipientClass, recipient);
            if (resolved)
                recipients.push_back(recipient);
        }
    }

    bool sent = false;
    if (resolved) {
        // MAPI wants the recipients as one continuous array, so the records are copied. The copies
        // still point to the strings of the originals, which is why these are released only after
        // the send.
        std::vector<MapiRecipDesc> records;
        for (const Recipient& recipient : recipients)
            records.push_back(*recipient.record);
        MapiMessage message{};
        message.lpszSubject = subjectBuffer.data();
        message.lpszNoteText = bodyBuffer.data();
        message.flFlags = m_nMessageFlags;
        message.nRecipCount = static_cast<ULONG>(records.size());
        message.lpRecips = records.empty() ? nullptr : records.data();
        message.nFileCount = static_cast<ULONG>(files.size());
        message.lpFiles = files.empty() ? nullptr : files.data();
        // Without a session the library logs on by itself, and MAPI_LOGON_UI, the initial flag,
        // lets it ask the user. A cancelled send also ends as false.
        sent = m_pfnSendMail(m_hSession, 0, &message, m_nSendFlags, 0) == SUCCESS_SUCCESS;
    }
    // Runs after a failed resolution too, releasing the recipients gathered up to then.
    for (Recipient& recipient : recipients)
        ReleaseRecipient(recipient);
    return sent;
}
