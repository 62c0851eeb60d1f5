// Writing embedded files into a folder and describing what was written.
#include "EmbeddedFileObjects.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "AcrobatDoc.h"
#include "CancelStatus.h"
#include "HostFileSystem.h"
#include "HostText.h"
#include "KivrelMD5.h"
#include "NewFiles.h"
#include "PathText.h"
#include "host/Host.h"

namespace {

namespace PD = host::PDModel;
namespace Cos = host::Cos;

host::ASAtom Atom(const char* text)
{
    return host::Core::AtomFromText(text);
}

bool IsNullObj(host::CosObj obj)
{
    return Cos::ObjType(obj) == host::kCosNull;
}

// Embedded files are copied in blocks of this size.
const int kCopyBlock = 64 * 1024;

// Extracted PDFs are searched for embedded files at most this many levels
// deep.
const int kMaxNestedPdfDepth = 8;

// Digests of the extracted PDFs being searched right now, outermost first:
// a file embedding a copy of one of them is not searched again.
std::vector<CString> g_nestedDigests;

// Problems of files that were not written, kept until the document whose
// extraction met them takes them into its error list (a nested PDF's
// extraction runs on a document of its own).
CStringArray g_pendingErrors;

class CNestedPdf {
public:
    explicit CNestedPdf(const CString& digest) { g_nestedDigests.push_back(digest); }
    ~CNestedPdf() { g_nestedDigests.pop_back(); }
    CNestedPdf(const CNestedPdf&) = delete;
    CNestedPdf& operator=(const CNestedPdf&) = delete;
};

bool MaySearchNested(const CString& digest)
{
    if (static_cast<int>(g_nestedDigests.size()) >= kMaxNestedPdfDepth)
        return false;
    if (digest.IsEmpty())
        return true;
    for (const CString& ancestor : g_nestedDigests) {
        if (ancestor == digest)
            return false;
    }
    return true;
}

// The first of the name keys whose value is not null.
host::CosObj FirstNameObject(host::CosObj fileSpec)
{
    for (const char* key : {"F", "UF", "DOS", "Mac", "Unix"}) {
        host::CosObj name = Cos::DictGet(fileSpec, Atom(key));
        if (!IsNullObj(name))
            return name;
    }
    return Cos::NullObj();
}

host::CosObj EmbeddedStream(host::CosObj fileSpec)
{
    host::CosObj ef = Cos::DictGet(fileSpec, Atom("EF"));
    if (Cos::ObjType(ef) != host::kCosDict)
        return Cos::NullObj();
    return Cos::DictGet(ef, Atom("F"));
}

// Removes a partly written file (never anything but a regular file: the
// target may be a device).
void RemovePartialFile(const CString& path)
{
    struct stat status {};
    if (::lstat(path, &status) == 0 && S_ISREG(status.st_mode))
        ::unlink(path);
}

// The file name an embedded file is written under: the last component of
// the stored name (a name with folders never reaches another folder), made
// valid.
CString ExtractedFileName(host::CosObj nameObject)
{
    CString name;
    CosStringToHostText(nameObject, name);
    const int separator = std::max(name.ReverseFind('/'), name.ReverseFind('\\'));
    if (separator >= 0)
        name = name.Mid(separator + 1);
    ShortenFileNameKeepingExtension(name, kMaxValidFileNameLength);
    MakeValidFileName(name);
    name.Trim();
    if (name.IsEmpty())
        name = "Doc";
    else if (name[0] == '.')
        name = "Unnamed" + name;
    return name;
}

// Writes every byte of the block to the descriptor; false with errno.
bool WriteBlock(int fd, const char* data, size_t count)
{
    while (count > 0) {
        const ssize_t put = ::write(fd, data, count);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = ENOSPC;
            return false;
        }
        data += put;
        count -= static_cast<size_t>(put);
    }
    return true;
}

// What one stream copy wrote.
struct StreamCopy {
    int64_t written = 0;
    // The digest of the bytes written (32 lower-case digits).
    CString digest;
    // The first bytes written, as many as the PDF test looks at.
    char head[kPdfHeadLength] = {};
    size_t headLength = 0;
    // Why the content ended before its end: the host could not decode the
    // rest. What it decoded is in the file.
    CString damage;
};

// Copies the stream's content, block by block (the memory used does not
// grow with the content), into a new file of the run (NewFiles.h) under
// the name the account gives for the path, or its first free numbered form
// (nothing at the name is replaced or written through: a link there counts
// as taken); the path is set to the name used. With bReplace the file is
// written beside and put in place of what is at the name (a file there
// before the run, or a link itself, never its target; never a file of the
// run). Content the host cannot decode to its end keeps what was decoded
// (the decoder may give wrong bytes past the damage before it stops),
// which copy.damage names. False, with the reason and the file removed,
// when it cannot be created, written or closed completely.
bool CopyStreamToFile(CRunFiles& files, host::ASStream content, CString& path, bool bReplace, StreamCopy& copy,
                      CString& error)
{
    const CString target = path;
    CString temporary;
    int fd = -1;
    // The folder is made when the first file cannot be created for want of
    // it: the files after it find it there.
    for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
        if (attempt == 1 && (FolderExists(GetFolderWithoutBackslash(target)) || !CreateParentFolder(target)))
            break;
        path = target;
        if (!bReplace) {
            fd = CreateNewFileNoFollow(files, path, CNewFileRule(), error);
        } else if (CreateTemporaryBeside(target, temporary, error)) {
            path = temporary;
            fd = ::open(temporary, O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) {
                error = target + ": " + std::strerror(errno);
                ::unlink(temporary);
            }
        }
    }
    if (fd < 0) {
        path = target;
        return false;
    }
    // A file created under its name is the run's from the start; one
    // written beside becomes it when it is put in place.
    const auto removePartial = [&] {
        RemovePartialFile(path);
        if (!bReplace)
            files.RemoveWritten(path);
    };
    bool ok = true;
    CKivrelMD5 md5;
    bool hashing = md5.BeginHash();
    // Left uninitialised: every read fills what is used of it.
    std::unique_ptr<char[]> block(new char[kCopyBlock]);
    // Asked between the blocks of a content longer than one, so a file of
    // one block pays nothing for it.
    std::unique_ptr<CCancelPoll> poll;
    for (;;) {
        if (copy.written >= kCopyBlock) {
            if (!poll)
                poll = std::make_unique<CCancelPoll>();
            if (poll->IsCancelled()) {
                ::close(fd);
                removePartial();
                RaiseCanceledByUser();
            }
        }
        int32_t count = 0;
        const host::FrameResult read = host::RunInFrame(
            [&] { count = host::AcroSupport::StreamRead(content, block.get(), kCopyBlock); });
        if (read.Failed()) {
            // The user's cancel ends the whole extraction, after the partial
            // file is gone.
            if (IsCanceledByUser(read.Code())) {
                ::close(fd);
                removePartial();
                RaiseCanceledByUser();
            }
            copy.damage = read.Text();
            if (copy.damage.IsEmpty())
                copy.damage = "the content cannot be read to its end";
            break;
        }
        if (count <= 0)
            break;
        if (!WriteBlock(fd, block.get(), static_cast<size_t>(count))) {
            error = path + ": " + std::strerror(errno);
            ok = false;
            break;
        }
        if (hashing)
            hashing = md5.HashData(block.get(), static_cast<size_t>(count));
        if (copy.headLength < kPdfHeadLength) {
            const size_t taken = std::min(kPdfHeadLength - copy.headLength, static_cast<size_t>(count));
            std::memcpy(copy.head + copy.headLength, block.get(), taken);
            copy.headLength += taken;
        }
        copy.written += count;
    }
    if (::close(fd) != 0 && ok) {
        error = path + ": " + std::strerror(errno);
        ok = false;
    }
    CString placed = target;
    if (ok && bReplace)
        ok = PublishTemporaryFile(files, temporary, placed, CNewFileRule::Numbered(CRunFiles::Numbering::Underscore, true),
                                  error);
    if (!ok) {
        removePartial();
        // The reader knows the file by its own name.
        if (!temporary.IsEmpty())
            error.Replace(temporary, target);
    }
    if (bReplace)
        path = ok ? placed : target;
    BYTE digest[kMD5DigestLength];
    if (ok && hashing && md5.FinishHash(digest))
        FormatDigestHex(digest, copy.digest, false);
    return ok;
}

}  // namespace

void TakePendingExtractionErrors(CStringArray& errors)
{
    errors.Append(g_pendingErrors);
    g_pendingErrors.RemoveAll();
}

bool ExtractEmbeddedFileToFolder(CRunFiles& files, host::CosObj stream, host::CosObj nameObject, LPCSTR folder, bool bUnique,
                                 LPCSTR description, CEmbeddedFileInfo& record, bool bRecurse)
{
    const CString name = ExtractedFileName(nameObject);
    record.m_strFileName = name;
    if (Cos::ObjType(stream) != host::kCosStream) {
        g_pendingErrors.Add("The embedded file \"" + name + "\" has no content to extract.");
        return false;
    }
    host::StreamHolder content;
    const host::FrameResult opened = host::RunInFrame([&] { content.Reset(Cos::StreamOpenRead(stream, 2)); });
    if (opened.Failed() || content.IsNull()) {
        CString text = "The embedded file \"" + name + "\" cannot be read: its content cannot be opened";
        if (opened.Failed() && *opened.Text() != '\0')
            text += CString(": ") + opened.Text();
        g_pendingErrors.Add(text);
        return false;
    }
    CString path = folder != nullptr ? folder : "";
    if (!path.IsEmpty() && !IsPathSeparator(path[path.GetLength() - 1]))
        path += '/';
    path += name;

    // With bUnique the create itself takes the first free numbered name.
    StreamCopy copy;
    CString error;
    const bool written = CopyStreamToFile(files, content.Get(), path, !bUnique, copy, error);
    content.Release();
    if (written && !copy.damage.IsEmpty() && copy.written == 0) {
        // A stream with no bytes at all under a filter (as some writers
        // store an empty file) holds an empty file, not a damaged one.
        int64_t encoded = -1;
        host::RunInFrame([&] { encoded = static_cast<int64_t>(Cos::StreamLength(stream)); });
        if (encoded == 0)
            copy.damage.Empty();
    }
    if (!written) {
        CString text;
        text.Format("The embedded file \"%s\" cannot be written: %s", name.GetString(), error.GetString());
        g_pendingErrors.Add(text);
        return false;
    }
    record.m_strName = path;
    record.m_strDescription = description != nullptr ? description : "";
    record.m_strMD5 = copy.digest;
    record.SetHeadFromBytes(copy.head, copy.headLength);
    // The file is written: what its parameters say cannot lose it.
    host::RunInFrame([&] { ReadEmbeddedFileParams(stream, record); });
    record.m_nSize = copy.written;
    if (!copy.damage.IsEmpty()) {
        // Kept as far as it could be decoded, and named as incomplete.
        CString text;
        text.Format("The embedded file \"%s\" is incomplete: %s; the %lld bytes its content decodes to are written "
                    "as %s",
                    name.GetString(), copy.damage.GetString(), static_cast<long long>(copy.written),
                    path.GetString());
        g_pendingErrors.Add(text);
        return true;
    }

    CAcrobatDoc document;
    if (bRecurse && record.IsPdf() && document.OpenPath(path)) {
        record.SetPropertyNumber("Number of Pages", document.GetNumPages());
        CString id;
        document.GetDocumentID(id);
        record.m_strDocumentID = id;
        record.SetProperty("Document ID", id);
        if (MaySearchNested(record.m_strMD5)) {
            CNestedPdf nested(record.m_strMD5);
            document.ExtractChildEmbeddedFiles(files, folder, bRecurse, record.m_arrChildren);
            // What the nested extraction could not write is the outer
            // document's problem too.
            for (INT_PTR i = 0; i < document.GetErrors().GetSize(); ++i)
                g_pendingErrors.Add(document.GetErrors()[i]);
        }
        document.Close();
    }
    return true;
}

bool ExtractFromFileAttachment(CRunFiles& files, host::CosObj annot, LPCSTR folder, bool bUnique, bool bRecurse,
                               CEmbeddedFileInfo& record)
{
    if (Cos::ObjType(annot) != host::kCosDict || !Cos::DictKnown(annot, Atom("FS")))
        return false;
    host::CosObj fileSpec = Cos::DictGet(annot, Atom("FS"));
    if (Cos::ObjType(fileSpec) != host::kCosDict)
        return false;
    host::CosObj stream = EmbeddedStream(fileSpec);
    host::CosObj name = FirstNameObject(fileSpec);
    host::CosObj item = Cos::DictGet(annot, Atom("CI"));
    if (Cos::ObjType(item) == host::kCosDict)
        Cos::DictEnum(item, &CollectCollectionItemProperties, &record);
    const CString description = GetCosDictText(annot, "Contents");
    return ExtractEmbeddedFileToFolder(files, stream, name, folder, bUnique, description, record, bRecurse);
}

bool ExtractFromFileSpec(CRunFiles& files, host::CosObj fileSpec, LPCSTR folder, bool bUnique, bool bRecurse, CEmbeddedFileInfo& record)
{
    if (Cos::ObjType(fileSpec) != host::kCosDict || !Cos::DictKnown(fileSpec, Atom("EF")))
        return false;
    host::CosObj stream = EmbeddedStream(fileSpec);
    host::CosObj name = FirstNameObject(fileSpec);
    host::CosObj item = Cos::DictGet(fileSpec, Atom("CI"));
    if (Cos::ObjType(item) == host::kCosDict)
        Cos::DictEnum(item, &CollectCollectionItemProperties, &record);
    const CString description = GetCosDictText(fileSpec, "Desc");
    return ExtractEmbeddedFileToFolder(files, stream, name, folder, bUnique, description, record, bRecurse);
}

bool ExtractEmbeddedFileFromObject(CRunFiles& files, host::CosObj object, LPCSTR folder, bool bUnique, bool bRecurse,
                                   CEmbeddedFileInfo& record)
{
    if (Cos::ObjType(object) != host::kCosDict)
        return false;
    if (Cos::DictKnown(object, Atom("FS")))
        return ExtractFromFileAttachment(files, object, folder, bUnique, bRecurse, record);
    if (Cos::DictKnown(object, Atom("EF")))
        return ExtractFromFileSpec(files, object, folder, bUnique, bRecurse, record);
    return false;
}
