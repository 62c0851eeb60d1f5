/*
 * Reads a mail message from a compound storage file into memory and writes its body and
 * attachments as files. Open and ReadStorage both lead to ReadMessageStorage, which walks the
 * elements of one storage: streams become properties, recipient and attachment storages become
 * objects, and an embedded message repeats the walk one level deeper. The code pages are set
 * before the walk, because texts are decoded with them as they are met. Extract works from the
 * members alone, so reading has to come first. Damage to a single element goes into a problem list
 * and the rest is still used.
 */
#include "MSGFile.h"

#include <cctype>
#include <ctime>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "CancelStatus.h"
#include "CompressedRTF.h"
#include "RichText.h"
#include "LongPathFiles.h"
#include "MSGProperty.h"
#include "PathText.h"
#include "internal/ComRef.h"
#include "internal/MessageText.h"
#include "mfc/Exception.h"
#include "mfc/Time.h"
#include "win32/CodePage.h"
#include "win32/StructuredStorage.h"

namespace {

const char16_t kPropertiesStream[] = u"__properties_version1.0";
const char16_t kRecipientPrefix[] = u"__recip_version1.0_";
const char16_t kAttachmentPrefix[] = u"__attach_version1.0_";
const char16_t kEmbeddedMessageStorage[] = u"__substg1.0_3701000D";
const char16_t kPropertyStreamPrefix[] = u"__substg1.0_";

// Header sizes of the fixed-size property stream.
const int kRootPropertiesHeader = 32;
const int kEmbeddedPropertiesHeader = 24;
const int kElementPropertiesHeader = 8;

// Stays below the 255 characters that WriteNewFile accepts for a title, so a long subject cannot
// make the body file fail there.
const int kMaxBodyNameLength = 230;

const DWORD kMessageCodePage = 0x3FFD;
const DWORD kInternetCodePage = 0x3FDE;
const DWORD kRecipientType = 0x0C15;
const DWORD kAttachMethod = 0x3705;
const DWORD kAttachDataObject = 0x3701;
const DWORD kClientSubmitTime = 0x0039;

// 100-nanosecond intervals from 1601 to 1970.
const ULONGLONG kFileTimeOf1970 = 116444736000000000ull;
const char kSentDateFormat[] = "%A, %B %d, %Y %H:%M:%S";

// A file time (UTC) in the form of the submission identifier's date, which
// shows the time in UTC too. Years outside 1972 to 2030 are no dates.
void FormatSubmitTime(ULONGLONG fileTime, CStringW& date)
{
    // The subtraction is unsigned, so an earlier time would wrap to a huge value. A refused time
    // leaves date untouched.
    if (fileTime < kFileTimeOf1970)
        return;
    // File times count 10,000,000 units a second: 130000000000000000 less the 1970 offset, divided
    // by that, is 1355526400, shown as "Friday, December 14, 2012 23:06:40".
    CTime time(static_cast<std::time_t>((fileTime - kFileTimeOf1970) / 10000000ull));
    struct tm parts {};
    if (time.GetGmtTm(&parts) == nullptr || parts.tm_year + 1900 < 1972 || parts.tm_year + 1900 > 2030)
        return;
    date = CStringW(time.FormatGmt(kSentDateFormat));
}

bool StartsWith(const CStringW& text, const char16_t* prefix)
{
    // A text shorter than the prefix compares unequal and gives false; position 0 is valid even
    // for an empty text.
    return text.GetStdString().compare(0, std::char_traits<char16_t>::length(prefix), prefix) == 0;
}

// The Windows code page that holds the characters of an Internet code page:
// the one a message keeps its 8-bit texts in.
UINT WindowsCodePageOf(UINT internetCodePage)
{
    // A code page not listed comes back unchanged: 28592 gives 1250, but 65001 gives 65001. The
    // result is not checked here; ReadCodePages asks whether the system knows it.
    switch (internetCodePage) {
    case 20127:
    case 28591:
    case 28605: return 1252;
    case 28592: return 1250;
    case 20866:
    case 21866:
    case 28595: return 1251;
    case 28597: return 1253;
    case 28599: return 1254;
    case 28598:
    case 38598: return 1255;
    case 28596: return 1256;
    case 28594:
    case 28603: return 1257;
    case 50220:
    case 50221:
    case 50222:
    case 51932:
    case 20932: return 932;
    case 51936:
    case 52936: return 936;
    case 50225:
    case 51949: return 949;
    default: return internetCodePage;
    }
}

// Calls back for every named element of the storage, in the storage's order,
// with its type and listed size.
template <class Visit>
HRESULT ForEachElement(IStorage* storage, Visit visit)
{
    ComRef<IEnumSTATSTG> elements;
    HRESULT hr = storage->EnumElements(0, nullptr, 0, &elements);
    if (FAILED(hr))
        return hr;
    for (;;) {
        STATSTG stat{};
        ULONG fetched = 0;
        hr = elements->Next(1, &stat, &fetched);
        if (FAILED(hr))
            return hr;
        if (hr != S_OK || fetched == 0)
            return S_OK;
        CStringW name(stat.pwcsName != nullptr ? stat.pwcsName : u"");
        // The enumerator allocates the name and the receiver must free it. It is copied and freed
        // before the visit, so a callback that throws leaks nothing.
        CoTaskMemFree(stat.pwcsName);
        if (!name.IsEmpty())
            visit(name, stat.type, stat.cbSize.QuadPart);
    }
}

// Reads one property stream of the storage. A stream that cannot be read is
// named in the problems; a type that carries no value here is no problem.
bool ReadElementProperty(IStorage* storage, const CStringW& element, UINT codePage, CMSGProperty& property,
                         CStringArray& problems)
{
    CString problem;
    if (ReadMessageProperty(storage, element, property, problem, codePage))
        return true;
    // A false result does not always add a problem, so a caller that needs to know compares the
    // size of the list before and after. The property's identifier and type are still used by
    // callers after a failure.
    if (!problem.IsEmpty() && property.m_nType != 0x0007 && property.m_nType != kPropertyTypeTime)
        problems.Add(ProblemText(element, problem));
    return false;
}

// The fixed-size property stream of a storage; empty when it has none.
CByteArray ReadFixedProperties(IStorage* storage)
{
    CByteArray bytes;
    CString error;
    // The result is ignored because the stream is optional. For a message, ReadMessageStorage
    // reads the stream again during its walk and reports a failure there.
    ReadWholeStream(storage, kPropertiesStream, bytes, error);
    return bytes;
}

// Goes over the original characters once, so the ampersand of an entity written here is not
// escaped a second time.
CStringW EscapeHTML(const CStringW& text)
{
    CStringW escaped;
    for (int i = 0; i < text.GetLength(); ++i) {
        switch (text[i]) {
        case u'&': escaped += u"&amp;"; break;
        case u'<': escaped += u"&lt;"; break;
        case u'>': escaped += u"&gt;"; break;
        case u'"': escaped += u"&quot;"; break;
        default: escaped += text[i];
        }
    }
    return escaped;
}

std::string BodyBytes(const CStringW& body, bool withMark)
{
    std::string bytes = withMark ? std::string("\xEF\xBB\xBF") : std::string();
    return bytes + win32::Utf16ToUtf8(body.GetStdString());
}

// Matches "d[d] Mon yyyy hh:mm:ss zone" at the position; end receives the
// position after it.
bool MatchHeaderDate(const std::string& text, std::size_t start, std::size_t& end)
{
    auto digit = [&](std::size_t i) { return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); };
    auto letter = [&](std::size_t i) { return i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])); };
    auto is = [&](std::size_t i, char ch) { return i < text.size() && text[i] == ch; };
    auto zone = [&](std::size_t i) {
        return i < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '+' || text[i] == '-');
    };
    // Tries a two-digit day, then a one-digit day. For "5 Mar 2021 08:15:30 +0100" the first try
    // fails on the blank after the 5 and the second matches. At most one can fit, as the second
    // character is either a digit or a blank.
    for (std::size_t dayDigits = 2; dayDigits >= 1; --dayDigits) {
        std::size_t i = start;
        bool ok = true;
        for (std::size_t k = 0; k < dayDigits && ok; ++k)
            ok = digit(i++);
        ok = ok && is(i++, ' ') && letter(i) && letter(i + 1) && letter(i + 2);
        i += 3;
        ok = ok && is(i++, ' ') && digit(i) && digit(i + 1) && digit(i + 2) && digit(i + 3);
        i += 4;
        ok = ok && is(i++, ' ') && digit(i) && digit(i + 1) && is(i + 2, ':') && digit(i + 3) && digit(i + 4) &&
             is(i + 5, ':') && digit(i + 6) && digit(i + 7);
        i += 8;
        ok = ok && is(i++, ' ') && zone(i);
        if (ok) {
            // The zone takes letters, digits and signs, so both "GMT" and "+0100" are taken whole,
            // and a blank or bracket ends it.
            while (zone(i))
                ++i;
            end = i;
            return true;
        }
    }
    return false;
}

// Every element of the storage's child storage can be opened, at most a few
// levels down; each one that cannot is a problem.
void CheckElementsReadable(IStorage* parent, const CStringW& name, int depth, CStringArray& problems)
{
    const int kMaxCheckedDepth = 4;
    ComRef<IStorage> storage;
    HRESULT hr = parent->OpenStorage(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &storage);
    if (FAILED(hr)) {
        problems.Add(ProblemText(name, SystemErrorText(hr)));
        return;
    }
    hr = ForEachElement(storage.Get(), [&](const CStringW& element, DWORD type, ULONGLONG) {
        if (type == STGTY_STORAGE) {
            if (depth < kMaxCheckedDepth)
                CheckElementsReadable(storage.Get(), element, depth + 1, problems);
            return;
        }
        ComRef<IStream> stream;
        const HRESULT opened = OpenPropertyStream(storage.Get(), element, &stream);
        if (FAILED(opened))
            problems.Add(ProblemText(name + u"/" + element, SystemErrorText(opened)));
    });
    if (FAILED(hr))
        problems.Add(ProblemText(name, SystemErrorText(hr)));
}

}  // namespace

// Both code pages start with the same fallback that ReadCodePages uses when a message names none.
CMSGFile::CMSGFile() : m_bWriteRTFBody(false), m_nCodePage(CP_THREAD_ACP), m_nInternetCodePage(CP_THREAD_ACP) {}

CMSGFile::~CMSGFile() = default;

CMSGFile::CMSGFile(const CMSGFile& other) = default;

CMSGFile& CMSGFile::operator=(const CMSGFile& other) = default;

CMSGFile::CMSGFile(CMSGFile&& other) noexcept = default;

CMSGFile& CMSGFile::operator=(CMSGFile&& other) noexcept = default;

bool CMSGFile::Open(LPCSTR path, CString& error)
{
    error.Empty();
    m_Problems.RemoveAll();
    CStringW widePath(path != nullptr ? path : "");
    // StgIsStorageFile answers S_FALSE for a file of another kind, which SUCCEEDED would accept;
    // hence the comparison with S_OK.
    if (StgIsStorageFile(widePath) != S_OK) {
        error = "This is not a valid storage file.";
        return false;
    }
    ComRef<IStorage> root;
    HRESULT hr = E_FAIL;
    {
        // The reader of the file's directory takes seconds over thousands of
        // elements: the cancel is asked while it reads.
        std::optional<win32::CStorageOpenCheck> check;
        if (m_pCancelPoll != nullptr)
            check.emplace([this] { return m_pCancelPoll->IsCancelled(); });
        hr = StgOpenStorage(widePath, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root);
    }
    if (FAILED(hr)) {
        // The open may have failed because the cancel check stopped it, so the poll is asked
        // before the failure is reported as an error of the file.
        StepCancel();
        error = SystemErrorText(hr);
        return false;
    }
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    // The size is built from two halves: high 1 and low 5 give 4294967301. A size of 0 means
    // unknown and turns off the comparison with declared stream sizes in ReadAttachment.
    m_nFileBytes = GetFileAttributesExW(widePath, GetFileExInfoStandard, &attributes)
                       ? ULONGLONG(attributes.nFileSizeHigh) << 32 | attributes.nFileSizeLow
                       : 0;
    CStringW name;
    return ReadMessageStorage(root.Get(), 0, name, error, m_Problems);
}

void CMSGFile::StepCancel() const
{
    if (m_pCancelPoll != nullptr)
        m_pCancelPoll->Step();
}

// Reads an open storage as a top-level message: depth 0 selects the 32-byte header and requires at
// least one message element. Unlike Open, it neither clears m_Problems nor sets m_nFileBytes.
bool CMSGFile::ReadStorage(IStorage* storage, CStringW& name, CString& error)
{
    error.Empty();
    return ReadMessageStorage(storage, 0, name, error, m_Problems);
}

void CMSGFile::ReadCodePages(const CByteArray& fixed, int header)
{
    // A code page the system does not know counts as absent. With only an Internet code page of
    // 28592, texts are read in 1250 and binary HTML in 28592. With only a message code page, that
    // one serves both.
    LONG value = 0;
    UINT internet = 0;
    if (FindFixedProperty(fixed, header, kInternetCodePage, value) && IsValidCodePage(static_cast<UINT>(value)))
        internet = static_cast<UINT>(value);
    UINT message = 0;
    if (FindFixedProperty(fixed, header, kMessageCodePage, value) && IsValidCodePage(static_cast<UINT>(value)))
        message = static_cast<UINT>(value);
    if (message == 0 && internet != 0 && IsValidCodePage(WindowsCodePageOf(internet)))
        message = WindowsCodePageOf(internet);
    m_nCodePage = message != 0 ? message : CP_THREAD_ACP;
    m_nInternetCodePage = internet != 0 ? internet : m_nCodePage;
}

// Returns false only when the elements cannot be listed or a top-level storage holds no message;
// an element that cannot be read becomes a problem and the walk goes on. The problems go to the
// list passed in, so embedded messages report into the list of the outermost one.
bool CMSGFile::ReadMessageStorage(IStorage* storage, int depth, CStringW& name, CString& error,
                                  CStringArray& problems)
{
    STATSTG stat{};
    if (SUCCEEDED(storage->Stat(&stat, STATFLAG_DEFAULT))) {
        name = CStringW(stat.pwcsName != nullptr ? stat.pwcsName : u"");
        CoTaskMemFree(stat.pwcsName);
    }
    CByteArray fixed = ReadFixedProperties(storage);
    // The entries follow the header directly, so the size has to match the kind of storage; with
    // the wrong one every lookup would start off the entry boundaries.
    int header = depth == 0 ? kRootPropertiesHeader : kEmbeddedPropertiesHeader;
    ReadCodePages(fixed, header);
    bool messageElements = false;
    HRESULT hr = ForEachElement(storage, [&](const CStringW& element, DWORD type, ULONGLONG) {
        StepCancel();
        const bool recipientOrAttachment = StartsWith(element, kRecipientPrefix) || StartsWith(element, kAttachmentPrefix);
        if (type == STGTY_STREAM && recipientOrAttachment) {
            // A storage the compound file cannot open is listed as a stream:
            // the recipient or attachment it holds is named, not dropped.
            messageElements = true;
            problems.Add(ProblemText(element, "the element cannot be read."));
            return;
        }
        if (type == STGTY_STREAM && element == CStringW(kPropertiesStream)) {
            messageElements = true;
            // The values were already taken from the stream before the walk. This read only finds
            // out whether it is damaged, and its bytes are dropped.
            CByteArray bytes;
            CString problem;
            if (!ReadWholeStream(storage, element, bytes, problem))
                problems.Add(ProblemText(element, problem));
            return;
        }
        if (type == STGTY_STREAM) {
            messageElements = messageElements || StartsWith(element, kPropertyStreamPrefix);
            // A stream that cannot be read gives its property an empty value.
            CMSGProperty property;
            if (!ReadElementProperty(storage, element, m_nCodePage, property, problems)) {
                // Both forms of the value are cleared, because ApplyProperty takes the text or the
                // bytes depending on the property. An unreadable subject thus ends up empty, and
                // the body file is named "Unknown".
                property.m_strValue.Empty();
                property.m_Value.RemoveAll();
            }
            ApplyProperty(property);
            return;
        }
        bool recipient = StartsWith(element, kRecipientPrefix);
        bool attachment = StartsWith(element, kAttachmentPrefix);
        if (type == STGTY_STORAGE && !recipient && !attachment) {
            // A storage the reader has no use for (the named-property map)
            // still shows a file that is cut or damaged.
            CheckElementsReadable(storage, element, 0, problems);
            return;
        }
        if (type != STGTY_STORAGE)
            return;
        // Set before the open, so a file whose only recipient or attachment cannot be opened is
        // still a message with a problem, not a file without one.
        messageElements = true;
        ComRef<IStorage> sub;
        HRESULT opened = storage->OpenStorage(element, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &sub);
        if (FAILED(opened)) {
            problems.Add(ProblemText(element, SystemErrorText(opened)));
            return;
        }
        if (recipient)
            ReadRecipient(sub.Get(), problems);
        else
            ReadAttachment(sub.Get(), depth, problems);
    });
    if (FAILED(hr)) {
        error = SystemErrorText(hr);
        return false;
    }
    // Only the top level is refused; an embedded storage without message elements is kept as an
    // empty message.
    if (depth == 0 && !messageElements) {
        error = "The file holds no message.";
        return false;
    }
    // Without a submission identifier or transport headers, the time the
    // client sent the message.
    ULONGLONG submitTime = 0;
    // Has to follow the walk, since the streams come in the storage's order and a better source of
    // the date may be the last of them.
    if (m_strSentDate.IsEmpty() && FindFixedPropertyValue(fixed, header, kClientSubmitTime, submitTime))
        FormatSubmitTime(submitTime, m_strSentDate);
    return true;
}

// The recipient is built locally and added only after its whole storage has been listed; if the
// listing fails, the partial recipient is dropped and a problem says so. A property that cannot be
// read is skipped, not applied as an empty value as it is for the message itself.
void CMSGFile::ReadRecipient(IStorage* storage, CStringArray& problems)
{
    CMSGFileRecipient recipient;
    HRESULT hr = ForEachElement(storage, [&](const CStringW& element, DWORD type, ULONGLONG) {
        StepCancel();
        if (type != STGTY_STREAM)
            return;
        if (element == CStringW(kPropertiesStream)) {
            CByteArray fixed = ReadFixedProperties(storage);
            LONG value = 0;
            if (FindFixedProperty(fixed, kElementPropertiesHeader, kRecipientType, value))
                recipient.m_nRecipientType = value;
            return;
        }
        CMSGProperty property;
        if (ReadElementProperty(storage, element, m_nCodePage, property, problems))
            recipient.ApplyProperty(property);
    });
    if (FAILED(hr)) {
        problems.Add(CString("A recipient could not be read: ") + SystemErrorText(hr));
        return;
    }
    m_Recipients.SetSize(m_Recipients.GetSize() + 1);
    m_Recipients[m_Recipients.GetUpperBound()] = std::move(recipient);
}

// Collects one attachment's properties, data and embedded message, and adds it only when the
// listing succeeds. Faults of the file data are kept in the attachment itself, to be told when it
// is written; other faults go straight to the problems.
void CMSGFile::ReadAttachment(IStorage* storage, int depth, CStringArray& problems)
{
    CMSGFileAttachment attachment;
    LONG method = 0;
    // Read ahead of the walk, because the walk needs the method to tell an OLE object from an
    // embedded message, whichever element comes first.
    if (FindFixedProperty(ReadFixedProperties(storage), kElementPropertiesHeader, kAttachMethod, method))
        attachment.m_nAttachMethod = method;
    HRESULT hr = ForEachElement(storage, [&](const CStringW& element, DWORD type, ULONGLONG size) {
        StepCancel();
        if (type == STGTY_STREAM) {
            CMSGProperty property;
            DWORD identifier = 0;
            DWORD propertyType = 0;
            // No stream can be longer than the file that holds it, so a larger declared size is
            // refused without trying to read it: 4,000,000,000 bytes in a file of 20,000, for
            // example. The name is parsed before identifier is compared, as parsing fills it in.
            if (m_nFileBytes != 0 && size > m_nFileBytes && ParsePropertyStreamName(element, identifier, propertyType) &&
                identifier == kAttachDataObject) {
                // The attachment's file cannot be read: named with why.
                attachment.m_bHasDataStream = true;
                attachment.m_strDataProblem.Format("%s: the stream declares %llu bytes, more than the whole file holds "
                                                   "(%llu bytes)",
                                                   Narrow(element).GetString(), static_cast<unsigned long long>(size),
                                                   static_cast<unsigned long long>(m_nFileBytes));
                return;
            }
            const INT_PTR problemsBefore = problems.GetSize();
            const bool read = ReadElementProperty(storage, element, m_nCodePage, property, problems);
            if (property.m_nIdentifier == kAttachDataObject) {
                // The attachment's file: one that cannot be read is named
                // when the attachment is written, not dropped.
                attachment.m_bHasDataStream = true;
                // Moves the problem just added into the attachment, so it is not reported twice.
                // The size check matters: a failure may add nothing, and the last entry would then
                // belong to another element.
                if (!read && problems.GetSize() > problemsBefore) {
                    attachment.m_strDataProblem = problems[problems.GetUpperBound()];
                    problems.RemoveAt(problems.GetUpperBound());
                }
            }
            if (!read)
                return;
            // The data is moved, since it may be large, and does not pass through ApplyProperty,
            // which gets the other properties.
            if (property.m_nIdentifier == kAttachDataObject)
                attachment.m_Data = std::move(property.m_Value);
            else
                attachment.ApplyProperty(property);
            return;
        }
        // An OLE object keeps its own storage under the embedded-message
        // name; it is no message.
        if (type != STGTY_STORAGE || element != CStringW(kEmbeddedMessageStorage) ||
            attachment.m_nAttachMethod == kAttachOLE)
            return;
        // The message being read is at depth, the one inside it at depth + 1. One at exactly
        // kMaxEmbeddedMessageDepth is still read; the limit also bounds the recursion between this
        // method and ReadMessageStorage.
        if (depth + 1 > kMaxEmbeddedMessageDepth) {
            // Named when the attachment is written, as one not written.
            attachment.m_strNotReadReason.Format("a message nested deeper than %d levels is not read.",
                                                 kMaxEmbeddedMessageDepth);
            return;
        }
        ComRef<IStorage> sub;
        HRESULT opened = storage->OpenStorage(element, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &sub);
        if (FAILED(opened)) {
            problems.Add(ProblemText(element, SystemErrorText(opened)));
            return;
        }
        CStringW name;
        CString error;
        CMSGFile& embedded = attachment.CreateEmbeddedMessage();
        // The embedded message does not go through Open, so it is given the file size and the
        // cancel poll here; the size check and cancelling go on working at every level. If its
        // reading fails, the attachment still keeps what was read.
        embedded.m_nFileBytes = m_nFileBytes;
        embedded.m_pCancelPoll = m_pCancelPoll;
        if (!embedded.ReadMessageStorage(sub.Get(), depth + 1, name, error, problems))
            problems.Add(ProblemText(element, error));
    });
    if (FAILED(hr)) {
        problems.Add(CString("An attachment could not be read: ") + SystemErrorText(hr));
        return;
    }
    // Moved in: the data of an attachment may be large.
    m_Attachments.SetSize(m_Attachments.GetSize() + 1);
    m_Attachments[m_Attachments.GetUpperBound()] = std::move(attachment);
}

// Returns true when the identifier is known, even if the value was refused and nothing changed.
// Properties arrive in the storage's order, so where several feed one member, the later one
// usually overwrites.
bool CMSGFile::ApplyProperty(const CMSGProperty& property)
{
    switch (property.m_nIdentifier) {
    case 0x0037:
        m_strSubject = property.m_strValue;
        return true;
    case 0x1000:
        m_strBody = property.m_strValue;
        return true;
    case 0x1013:
        // Binary HTML is still undecoded and uses the Internet code page; HTML stored as text was
        // already decoded when the stream was read.
        if (property.m_nType == kPropertyTypeBinary)
            m_strHTMLBody = DecodeMessageText(property.m_Value, m_nInternetCodePage);
        else
            m_strHTMLBody = property.m_strValue;
        return true;
    case 0x0C1A:
        m_strSenderName = property.m_strValue;
        return true;
    case 0x3003:
    case 0x39FE:
        m_strSenderAddress = property.m_strValue;
        return true;
    case 0x0C1F:
    case 0x403E:
    case 0x5D01:
        // These may hold something other than a mail address, such as a directory name with
        // slashes, which must not replace an address already found.
        if (IsValidEmailAddress(property.m_strValue))
            m_strSenderAddress = property.m_strValue;
        return true;
    case 0x0E04:
        m_strDisplayTo = property.m_strValue;
        return true;
    case 0x0047:
        // Overwrites a date found in the headers, while the headers only fill an empty one. The
        // submission date therefore wins whichever stream comes first, and a failed parse leaves
        // the date alone.
        ParseSubmissionDate(property.m_Value, m_strSentDate);
        return true;
    case 0x007D:
        m_strTransportHeaders = property.m_strValue;
        if (m_strSentDate.IsEmpty())
            FindHeaderDate(m_strTransportHeaders, m_strSentDate);
        return true;
    case 0x1009:
        m_CompressedRTF.Copy(property.m_Value);
        return true;
    default:
        return false;
    }
}

CStringW CMSGFile::GetRecipientList(LONG type) const
{
    CStringW list;
    for (INT_PTR i = 0; i < m_Recipients.GetSize(); ++i) {
        const CMSGFileRecipient& recipient = m_Recipients[i];
        // A recipient with neither name nor address is left out; one with only a name "Ann" gives
        // "Ann []". Entries are joined by "; ", with none at either end.
        if (recipient.m_nRecipientType != type ||
            (recipient.m_strDisplayName.IsEmpty() && recipient.m_strAddress.IsEmpty()))
            continue;
        if (!list.IsEmpty())
            list += u"; ";
        list += recipient.m_strDisplayName + u" [" + recipient.m_strAddress + u"]";
    }
    return list;
}

CStringW CMSGFile::GetToText() const
{
    CStringW to = GetRecipientList(kRecipientTypeTo);
    return to.IsEmpty() ? m_strDisplayTo : to;
}

CStringW CMSGFile::GetBodyText() const
{
    return m_strBody.IsEmpty() ? m_strHTMLBody : m_strBody;
}

// Text gets the lines in front; HTML gets them right behind the opening body tag. If that tag, in
// lower case, or its closing bracket is not found, the HTML stays as it is.
void CMSGFile::InsertHeaderBlock(CStringW& body, bool isHTML) const
{
    CStringW to = GetToText();
    CStringW cc = GetRecipientList(kRecipientTypeCC);
    if (!isHTML) {
        body = u"From: " + m_strSenderName + u" [" + m_strSenderAddress + u"]\r\nTo: " + to + u"\r\nCC: " + cc +
               u"\r\nSubject: " + m_strSubject + u"\r\nSent: " + m_strSentDate + u"\r\n\r\n" + body;
        return;
    }
    int tag = body.Find(u"<body");
    if (tag < 0)
        return;
    int close = body.Find(u'>', tag + 1);
    if (close < 0)
        return;
    CStringW address = m_strSenderAddress.IsEmpty() ? CStringW(u"Unknown") : m_strSenderAddress;
    // The values come from the message and are escaped, so that a "<" in a subject shows as text
    // and does not become part of the page.
    CStringW block = u"<div><hr /><strong>From:</strong> " + EscapeHTML(m_strSenderName) + u" [" +
                     EscapeHTML(address) + u"]<br /><strong>To:</strong> " + EscapeHTML(to) +
                     u"<br /><strong>CC:</strong> " + EscapeHTML(cc) + u"<br /><strong>Subject:</strong> " +
                     EscapeHTML(m_strSubject) + u"<br /><strong>Sent:</strong> " + EscapeHTML(m_strSentDate) +
                     u"<hr /><br /></div>";
    // Inserted after the bracket: a tag of six characters at position 20 closes at 25, and the
    // block starts at 26.
    body.Insert(close + 1, block);
}

bool CMSGFile::Extract(CRunFiles& files, LPCSTR folder, CArray<CStringW>& outputFiles)
{
    CStringW wideFolder(folder != nullptr ? folder : "");
    // An empty folder gets no slash: with one, the files would go to the root instead of the
    // current folder. Only the write failures are cleared below; m_Problems keeps what reading
    // found.
    if (!wideFolder.IsEmpty() && wideFolder[wideFolder.GetLength() - 1] != u'/' &&
        wideFolder[wideFolder.GetLength() - 1] != u'\\')
        wideFolder += u'/';
    m_WriteFailures.RemoveAll();
    return ExtractInto(files, wideFolder, outputFiles, m_Problems, m_WriteFailures);
}

// Returns false only when the body file cannot be written, and then the rich text and attachments
// are not tried. Later failures are collected while the rest is still written.
bool CMSGFile::ExtractInto(CRunFiles& files, const CStringW& folder, CArray<CStringW>& outputFiles, CStringArray& problems,
                           CStringArray& failures)
{
    CStringW body = GetBodyText();
    // A message with nothing but an HTML body is HTML even if its tags are incomplete. A text body
    // is examined too, since it may hold a whole page.
    bool isHTML = m_strBody.IsEmpty() && !m_strHTMLBody.IsEmpty() ? true : IsHTMLBody(body);
    // A message whose only body is rich text gets its text as the text
    // body: no reader of the run converts rich text.
    bool damagedRichText = false;
    if (body.IsEmpty() && !m_CompressedRTF.IsEmpty()) {
        CByteArray rtf;
        if (DecodeRTFBody(rtf))
            body = RichTextToPlainText(rtf);
        else
            damagedRichText = true;
        isHTML = false;
    }
    // Needs the final isHTML, so it follows the rich-text step. A message with no body at all
    // still yields a text file with these header lines.
    InsertHeaderBlock(body, isHTML);
    CStringW baseName = MakeSafeFileName(m_strSubject, kMaxBodyNameLength);

    CStringW bodyPath = folder + baseName + (isHTML ? u".htm" : u".txt");
    // A text body is UTF-8 with its mark, an HTML body in the system code
    // page (UTF-8) without one.
    std::string bytes = BodyBytes(body, !isHTML);
    CString error;
    if (!WriteNewFile(files, bodyPath, reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), error)) {
        problems.Add(ProblemText(bodyPath, error));
        return false;
    }
    outputFiles.Add(bodyPath);
    // Reported only after the write, because WriteNewFile may have numbered the name and the
    // problem should show the one in use.
    if (damagedRichText)
        problems.Add(ProblemText(bodyPath, "The compressed RTF body is damaged: the body holds none of its text."));

    if (!m_CompressedRTF.IsEmpty() && m_bWriteRTFBody)
        WriteRTFBody(files, folder + baseName + u".rtf", outputFiles, problems, failures);

    for (INT_PTR i = 0; i < m_Attachments.GetSize(); ++i) {
        StepCancel();
        m_Attachments[i].Extract(files, folder, outputFiles, problems, failures);
    }
    return true;
}

bool CMSGFile::DecodeRTFBody(CByteArray& rtf) const
{
    // MFC exceptions are thrown as pointers and must be released with Delete. They and a failed
    // allocation count as damage, so a bad body does not end the extraction. Callers use rtf only
    // when the result is true.
    try {
        return DecompressRTF(m_CompressedRTF, rtf);
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    return false;
}

void CMSGFile::WriteRTFBody(CRunFiles& files, const CStringW& path, CArray<CStringW>& outputFiles,
                            CStringArray& problems, CStringArray& failures) const
{
    CByteArray rtf;
    if (!DecodeRTFBody(rtf)) {
        // Damage is recorded as a problem only; a failed write below goes into both lists, with
        // the same text.
        problems.Add(ProblemText(path, "The compressed RTF body is damaged and is not written."));
        return;
    }
    CStringW written = path;
    CString error;
    if (WriteNewFile(files, written, rtf.GetData(), static_cast<std::size_t>(rtf.GetSize()), error)) {
        outputFiles.Add(written);
    } else {
        problems.Add(ProblemText(written, error));
        failures.Add(problems[problems.GetUpperBound()]);
    }
}

bool IsHTMLBody(LPCWSTR body)
{
    CStringW text(body);
    // All three pieces must be present, in lower case, so a text that merely mentions a tag or
    // holds a fragment stays plain text. Their order is not checked.
    return text.Find(u"<html") >= 0 && text.Find(u"</html>") >= 0 && text.Find(u"</body>") >= 0;
}

bool IsValidEmailAddress(LPCWSTR text)
{
    CStringW address(text);
    int at = address.Find(u'@');
    // Covers a missing @ (-1), a leading one (0) and one at the very end. "a@b" passes with the @
    // at 1 of length 3; no dot is required.
    if (at <= 0 || at == address.GetLength() - 1)
        return false;
    return address.FindOneOf(u"()<>,;:\\/\"[] ") < 0;
}

bool ParseSubmissionDate(const CByteArray& bytes, CStringW& date)
{
    std::string text;
    // Bytes outside ASCII become blanks, so they keep their place and cannot pass as digits; the
    // text ends at the first zero byte.
    for (INT_PTR i = 0; i < bytes.GetSize() && bytes[i] != 0; ++i)
        text.push_back(bytes[i] >= 0x80 ? ' ' : static_cast<char>(bytes[i]));
    // Looks for twelve digits and a Z, as yymmddhhmmssZ. "210305081530Z" gives "Friday, March 05,
    // 2021 08:15:30". Adding 13 to start, rather than taking it from the size, avoids unsigned
    // wrap-around on short texts.
    for (std::size_t start = 0; start + 13 <= text.size(); ++start) {
        bool digits = true;
        for (std::size_t k = 0; k < 12 && digits; ++k)
            digits = std::isdigit(static_cast<unsigned char>(text[start + k])) != 0;
        if (!digits || text[start + 12] != 'Z')
            continue;
        int field[6];
        for (int k = 0; k < 6; ++k)
            field[k] = (text[start + 2 * k] - '0') * 10 + (text[start + 2 * k + 1] - '0');
        // Years 00 to 49 fall in the 2000s, the others in the 1900s. With the range check, 72 to
        // 99 and 00 to 30 remain. The first candidate out of range ends the search with false.
        int year = field[0] < 50 ? 2000 + field[0] : 1900 + field[0];
        if (year < 1972 || year > 2030 || field[1] < 1 || field[1] > 12 || field[2] < 1 || field[2] > 31 ||
            field[3] > 24 || field[4] > 60 || field[5] > 60)
            return false;
        std::tm parts{};
        parts.tm_year = year - 1900;
        parts.tm_mon = field[1] - 1;
        parts.tm_mday = field[2];
        parts.tm_hour = field[3];
        parts.tm_min = field[4];
        parts.tm_sec = field[5];
        parts.tm_isdst = -1;
        // mktime reads the fields as local time and Format turns them back to local time, so the
        // digits generally come out as they stood in the identifier. It also carries over days a
        // month lacks: 31 April becomes 1 May.
        std::time_t time = std::mktime(&parts);
        if (time == static_cast<std::time_t>(-1))
            return false;
        date = CStringW(CTime(time).Format(kSentDateFormat));
        return true;
    }
    return false;
}

bool FindHeaderDate(LPCWSTR headers, CStringW& date)
{
    std::string text = win32::Utf16ToUtf8(headers);
    std::string last;
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t end = 0;
        // Keeps the last match. Mail servers put their trace lines above the earlier ones, so
        // dates further down are usually closer to the sending. The search resumes behind a match,
        // and the text keeps the header's own form, zone included.
        if (MatchHeaderDate(text, position, end)) {
            last = text.substr(position, end - position);
            position = end;
        } else {
            ++position;
        }
    }
    if (last.empty())
        return false;
    date = CStringW(last.c_str());
    return true;
}

// The order of steps matters: shorten, replace invalid characters, cut again, then trim. Replacing
// may change the length, and a cut may leave a blank or dot at the end.
CStringW MakeSafeFileName(const CStringW& name, int maxLength)
{
    CStringW safe = name;
    // Shortened first by its title, so a long name keeps its extension; the
    // limit in bytes holds the limit in characters.
    if (maxLength > 0) {
        CString narrow(win32::Utf16ToUtf8(safe.GetStdString()).c_str());
        ShortenFileNameKeepingExtension(narrow, maxLength < kMaxValidFileNameLength ? maxLength : kMaxValidFileNameLength);
        safe = CStringW(win32::Utf8ToUtf16(narrow.GetString()).c_str());
    }
    MakeValidFileNameW(safe);
    if (safe.GetLength() > maxLength) {
        int keep = maxLength;
        // Does not cut a surrogate pair in half: with maxLength 10 and a high surrogate at index
        // 9, only 9 units are kept.
        if (keep > 0 && safe[keep - 1] >= 0xD800 && safe[keep - 1] <= 0xDBFF)
            --keep;
        safe = safe.Left(keep);
    }
    // Windows drops trailing dots and blanks from names; "." and ".." name
    // folders.
    safe.TrimRight(u" .");
    // Reached by an empty subject and by names made only of dots and blanks, so the result is
    // never empty. The substitute has seven characters even when maxLength is smaller.
    if (safe.IsEmpty())
        safe = u"Unknown";
    return safe;
}
