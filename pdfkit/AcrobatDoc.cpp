/*
 * Wraps one host document: opens, creates or takes it over, closes it when it is owned, and
 * answers queries about it. Attach, CreateNew and OpenPath each close the former document first
 * and then set the two flags that Close and the destructor go by. Opening, creating and acquiring
 * a page catch host errors in a frame, while queries such as the page count or the version let
 * them reach the caller and give an empty or zero result without a document. The free functions at
 * the end judge a file by its first bytes and read entries of action dictionaries.
 */
#include "AcrobatDoc.h"

#include "CancelStatus.h"

#include "AcrobatPage.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "HostFileSystem.h"
#include "HostText.h"
#include "PathText.h"
#include "host/Host.h"
#include "mfc/File.h"

namespace {

// "%PDF-" and a version: a major version of 1 or 2 and its dot.
const char kPdfSignature[] = "%PDF-";

// Reads seven bytes, so callers must check the length first. "%PDF-1.7" and "%PDF-2.0" pass,
// "%PDF-3.0" does not.
bool IsPdfSignature(const char* bytes)
{
    return std::memcmp(bytes, kPdfSignature, 5) == 0 && (bytes[5] == '1' || bytes[5] == '2') && bytes[6] == '.';
}

}  // namespace

CAcrobatDoc CAcrobatDoc::BorrowFrontDocument()
{
    // With no view in front, or a view without a document, the caller gets an empty wrapper.
    // Otherwise the document is only borrowed and stays open when the wrapper goes.
    host::AVDoc view = host::AcroView::ActiveDocView();
    host::PDDoc doc = host::IsNull(view) ? host::PDDoc{} : host::AcroView::ViewDoc(view);
    if (host::IsNull(doc))
        return CAcrobatDoc();
    return CAcrobatDoc(doc, DocOwnership::Borrow);
}

CAcrobatDoc::CAcrobatDoc(LPCSTR path)
{
    // The result is dropped here; HasDocument tells whether the file was opened.
    OpenPath(path);
}

CAcrobatDoc::CAcrobatDoc(host::PDDoc doc, DocOwnership ownership)
{
    Attach(doc, ownership);
}

CAcrobatDoc::~CAcrobatDoc()
{
    // A borrowed document is left alone. A wrapped one does reach Close, where m_bOwned, being
    // false, keeps it open.
    if (m_bBorrowed)
        return;
    try {
        Close();
    } catch (const host::HostError&) {  // a destructor must not throw; the document is gone either way
    }
}

void CAcrobatDoc::Close()
{
    // The members are cleared before the host call, so a close that raises an error leaves an
    // empty wrapper and the destructor does not close the same document twice.
    host::PDDoc doc = m_pdDoc;
    const bool owned = m_bOwned;
    m_pdDoc = host::PDDoc{};
    m_bOwned = false;
    // Closed by hand: the wrapper's ownership is Adopt, Borrow or Wrap, not a holder's, and a close that
    // fails reaches the caller.
    if (owned && !host::IsNull(doc))
        host::PDModel::DocClose(doc);
}

// The wrapper forgets the document without closing it; if it was owned, closing it becomes the
// caller's duty.
host::PDDoc CAcrobatDoc::Detach()
{
    host::PDDoc doc = m_pdDoc;
    m_pdDoc = host::PDDoc{};
    m_bOwned = false;
    return doc;
}

bool CAcrobatDoc::Attach(host::PDDoc doc, DocOwnership ownership)
{
    // Runs before the new document is stored, so doc must not be the one this wrapper already
    // owns: it would be closed and then kept. If closing raises an error, doc is not taken.
    Close();
    m_pdDoc = doc;
    // Wrap sets neither flag, Borrow and Adopt one each.
    m_bBorrowed = ownership == DocOwnership::Borrow;
    m_bOwned = ownership == DocOwnership::Adopt;
    return true;
}

bool CAcrobatDoc::CreateNew()
{
    Close();
    // A host that cannot make a document leaves the wrapper empty (HasDocument tells).
    if (host::RunInFrame([&] { m_pdDoc = host::PDModel::DocCreate(); }).Failed())
        m_pdDoc = host::PDDoc{};
    m_bOwned = HasDocument();
    // A borrowed mark left from a former document would make the destructor skip Close and leave
    // the new document open.
    if (m_bOwned)
        m_bBorrowed = false;
    return true;
}

bool CAcrobatDoc::Open(LPCSTR path)
{
    return OpenPath(path);
}

bool CAcrobatDoc::OpenPath(LPCSTR path)
{
    Close();
    m_bOwned = false;
    m_bBorrowed = false;
    // A file that is not there, or cannot be read, is no PDF file either.
    if (path == nullptr || !IsPdfFile(path))
        return false;
    host::PDDoc doc{};
    // The frame turns a host error into a result, and doc lives outside it so that the handle
    // survives.
    const host::FrameResult opened = host::RunInFrame([&] {
        host::PathHolder hostPath(host::AcroSupport::PathFromText(
            host::ASFileSys{}, host::Core::AtomFromText("Cstring"), path, host::ASPath{}));
        doc = host::PDModel::DocOpen(hostPath.Get(), host::AcroSupport::DefaultFileSystem(), nullptr, true);
    });
    // A file the host cannot open is just not opened: the host's reason stays its current error. An open the
    // user cancelled is the user's cancel.
    TakeHostCancel(opened);
    if (opened.Failed() || host::IsNull(doc))
        return false;
    // The members are set only after success, so after a failed open the wrapper is empty and owns
    // nothing.
    m_pdDoc = doc;
    m_bOwned = true;
    return true;
}

int CAcrobatDoc::GetNumPages()
{
    if (!HasDocument())
        return 0;
    return host::PDModel::DocPageCount(m_pdDoc);
}

bool CAcrobatDoc::AcquirePage(CAcrobatPage& page, int nPageIndex)
{
    if (!HasDocument())
        return false;
    // Kept apart from the frame's result because a null page without a host error must count as a
    // failure too. The page wrapper adopts the page and with it the duty to release it.
    bool ok = false;
    const host::FrameResult result = host::RunInFrame([&] {
        host::PDPage pdPage = host::PDModel::DocAcquirePage(m_pdDoc, nPageIndex);
        page.Attach(pdPage, PageOwnership::Adopt);
        ok = !host::IsNull(pdPage);
    });
    return result.Succeeded() && ok;
}

bool CAcrobatDoc::GetPageLabel(int nPageIndex, CString& label)
{
    label.Empty();
    if (!HasDocument())
        return false;
    char buffer[256] = {};
    int32_t length = host::PDModel::DocPageLabelText(m_pdDoc, nPageIndex, buffer, sizeof buffer);
    // The forced zero cuts a label at 255 bytes. The label takes over the buffer's text even when
    // the length is 0 and the result is false.
    buffer[sizeof buffer - 1] = '\0';
    label = buffer;
    return length > 0;
}

CString CAcrobatDoc::GetFilePath()
{
    CString result;
    if (!HasDocument())
        return result;
    // A document that has no file, such as one just created and not yet saved, gives an empty
    // path.
    host::ASFile file = host::PDModel::DocFile(m_pdDoc);
    if (host::IsNull(file))
        return result;
    host::PathHolder path(host::AcroSupport::PathOfFile(file));
    if (path.IsNull())
        return result;
    return TakeHostMemoryText(host::AcroSupport::PathDisplayText(host::ASFileSys{}, path.Get()));
}

CString CAcrobatDoc::GetPath()
{
    // A path stored in the wrapper wins over the path of the host's file. GetFileName and
    // GetFileSize do not look at it and always go by the host's file.
    if (!m_strPath.IsEmpty())
        return m_strPath;
    return GetFilePath();
}

CString CAcrobatDoc::GetFileName(bool bWithExtension)
{
    CString path = GetFilePath();
    // The "::" is needed because the member of the same name hides the free function.
    return bWithExtension ? ::GetFileName(path) : GetFileNameWithoutExtension(path);
}

int64_t CAcrobatDoc::GetFileSize()
{
    if (!HasDocument())
        return 0;
    host::ASFile file = host::PDModel::DocFile(m_pdDoc);
    if (host::IsNull(file))
        return 0;
    return static_cast<int64_t>(host::AcroSupport::FileSize(file));
}

bool CAcrobatDoc::IsWorthKeepingOpenForMerge(LPCSTR path)
{
    host::ASFileSysItemProps props;
    // A missing item or a folder is not worth keeping open; a file of exactly the minimum size is.
    if (!GetFileSystemItemProps(path, &props) || props.type != host::kItemFile)
        return false;
    return ItemFileSize(props) >= kMinMergeInputBytesKeptOpen;
}

int CAcrobatDoc::GetDocFlags()
{
    if (!HasDocument())
        return 0;
    return static_cast<int>(host::PDModel::DocFlags(m_pdDoc));
}

bool CAcrobatDoc::GetPDFVersion(int16_t& major, int16_t& minor)
{
    // Zeroed first, so a caller that ignores the false result reads version 0.0.
    major = 0;
    minor = 0;
    if (!HasDocument())
        return false;
    host::PDModel::DocPDFVersion(m_pdDoc, &major, &minor);
    return true;
}

bool CAcrobatDoc::GetDocumentID(CString& id)
{
    id.Empty();
    if (!HasDocument())
        return false;
    uint8_t buffer[256] = {};
    int32_t count = host::PDModel::DocPermanentID(m_pdDoc, 0, buffer, sizeof buffer);
    // The host's count may exceed the buffer; the limit keeps the loop inside it. With a count of
    // 0 the id stays empty and the result is still true.
    if (count > static_cast<int32_t>(sizeof buffer))
        count = sizeof buffer;
    for (int32_t i = 0; i < count; ++i) {
        CString digits;
        digits.Format("%x", static_cast<unsigned>(buffer[i]));
        id += digits;
    }
    return true;
}

host::CosDoc CAcrobatDoc::GetCosDoc()
{
    if (!HasDocument())
        return host::CosDoc{};
    return host::PDModel::DocCosDoc(m_pdDoc);
}

host::CosObj CAcrobatDoc::GetCatalog()
{
    // Gives the Cos null object, which callers can test with ObjEqual like any missing entry.
    if (!HasDocument())
        return host::Cos::NullObj();
    return host::Cos::CosDocRoot(GetCosDoc());
}

host::HostProgressMonitor* CAcrobatDoc::GetProgressMonitor()
{
    // A monitor set on the wrapper wins, and m_pProgressClientData then stays as it is. Otherwise
    // the host supplies the monitor and writes the matching client data, so this call must come
    // before that member is read.
    if (m_pProgressMonitor != nullptr)
        return m_pProgressMonitor;
    return host::AcroView::DocProgressMonitor(&m_pProgressClientData);
}

int16_t CAcrobatDoc::RequestDocPermission(int nOperation)
{
    // -1 is this wrapper's own answer for a missing document; otherwise the host's answer is
    // passed on unchanged. The page and form requests below work alike and differ only in the kind
    // of object they ask about.
    if (!HasDocument())
        return -1;
    return host::PDModel::DocPermRequest(m_pdDoc, host::kPermObjDoc, nOperation, nullptr);
}

int16_t CAcrobatDoc::RequestPagePermission(int nOperation)
{
    if (!HasDocument())
        return -1;
    return host::PDModel::DocPermRequest(m_pdDoc, host::kPermObjPage, nOperation, nullptr);
}

int16_t CAcrobatDoc::RequestFormPermission(int nOperation)
{
    if (!HasDocument())
        return -1;
    return host::PDModel::DocPermRequest(m_pdDoc, host::kPermObjForm, nOperation, nullptr);
}

namespace {

// The first bytes of the file, at most count; empty when it cannot be read.
std::string ReadFileHead(LPCSTR path, UINT count)
{
    if (path == nullptr || *path == '\0')
        return std::string();
    CFile file;
    // Denying nothing to others lets the head be read while another program has the file open.
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return std::string();
    std::string head(count, '\0');
    UINT read = 0;
    try {
        read = file.Read(&head[0], count);
    } catch (...) {
        // A read error counts as an empty file, so callers need not tell the two apart.
        read = 0;
    }
    file.Close();
    // Cut to the bytes really read: a file of 3 bytes gives a text of length 3, which the length
    // tests of the callers then refuse.
    head.resize(read);
    return head;
}

}  // namespace

bool IsPdfFile(LPCSTR path)
{
    // A null path, an unreadable file and a short one all arrive as too few bytes and give false.
    // The signature must stand at the very start of the file.
    const std::string head = ReadFileHead(path, static_cast<UINT>(kPdfHeadLength));
    return IsPdfHead(head.data(), head.size());
}

bool IsPdfHead(const char* bytes, size_t count)
{
    // The length test guards the signature test, so kPdfHeadLength must not fall below 7.
    return bytes != nullptr && count >= kPdfHeadLength && IsPdfSignature(bytes);
}

CString DescribeOtherPdfHeader(LPCSTR path)
{
    // Enough for "%PDF-" and a version of a few digits, with the byte after.
    const std::string head = ReadFileHead(path, 24);
    // Empty means there is nothing to describe: either the file has no PDF header, or it has one
    // that IsPdfFile accepts.
    if (head.size() < 5 || head.compare(0, 5, kPdfSignature) != 0 ||
        (head.size() >= kPdfHeadLength && IsPdfSignature(head.data())))
        return CString();
    // A version is digits, a dot and digits, ended by the header's end of
    // line, a space or a comment; anything else is not shown.
    size_t end = 5;
    while (end < head.size() && std::isdigit(static_cast<unsigned char>(head[end])))
        ++end;
    bool version = end > 5 && end < head.size() && head[end] == '.';
    if (version) {
        // For "%PDF-3.0" and a line end, end stops at the dot at 6, minor becomes 7 and end
        // reaches 8. The three characters from 5 on give "a PDF of version 3.0". For "%PDF-x" end
        // never leaves 5, so no version is reported.
        const size_t minor = ++end;
        while (end < head.size() && std::isdigit(static_cast<unsigned char>(head[end])))
            ++end;
        // At least one digit must follow the dot. A version that runs to the end of the bytes read
        // is accepted as well.
        version = end > minor && (end == head.size() || std::strchr(" \t\r\n%", head[end]) != nullptr);
    }
    if (!version)
        return "headed \"%PDF-\" without a version number";
    return "a PDF of version " + CString(head.data() + 5, static_cast<int>(end) - 5);
}

host::CosObj GetActionDictEntry(host::PDAction action, LPCSTR key)
{
    host::CosObj null = host::Cos::NullObj();
    if (key == nullptr)
        return null;
    host::CosObj dict = host::PDModel::ActionCosObj(action);
    // The type is tested before the lookup, which needs a dictionary. A null key and an unsuitable
    // action both give the Cos null object, so callers have a single value to test for.
    if (host::Cos::ObjEqual(dict, null) || host::Cos::ObjType(dict) != host::kCosDict)
        return null;
    return host::Cos::DictGet(dict, host::Core::AtomFromText(key));
}
