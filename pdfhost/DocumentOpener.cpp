#include "internal/DocumentOpener.h"

#include "internal/Errors.h"
#include "internal/HostFile.h"

#include "internal/HostImpl.h"
#include "internal/PasswordMemory.h"
#include "internal/PasswordPrompt.h"

#include "win32/Transcript.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace pdfhost {

namespace {

constexpr int kPasswordAttempts = 3;

// The pages left out of the documents opened since TakeLeftOutPages last
// took them.
std::mutex g_leftOutLock;
std::vector<LeftOutPage> g_leftOut;

void NoteLeftOutPages(const std::vector<LeftOutPage>& pages)
{
    if (pages.empty())
        return;
    std::lock_guard<std::mutex> hold(g_leftOutLock);
    for (const LeftOutPage& page : pages) {
        const bool known = std::any_of(g_leftOut.begin(), g_leftOut.end(), [&](const LeftOutPage& other) {
            const bool sameFile = page.identified && other.identified
                                      ? page.file == other.file || (page.digested && other.digested &&
                                                                    page.digest == other.digest)
                                      : page.path == other.path;
            return sameFile && other.place == page.place && other.object == page.object;
        });
        if (!known)
            g_leftOut.push_back(page);
    }
}

// Files up to this size are read whole and parsed from memory: the engine
// seeks back and forth while it opens a file, and through the file system
// every seek costs a read. Larger files are read as the engine needs them,
// in blocks (see WindowStream).
constexpr off_t kReadWholeLimit = 1024 * 1024;
constexpr size_t kWindowSize = 32 * 1024;
// The first block read after a seek: most seeks go to one object, which
// seldom takes more, and a whole window copied for each of them costs more
// than the extra read of the few that do.
constexpr size_t kFirstBlockSize = 4 * 1024;

// A file read in blocks by positioned reads: a seek costs no system call,
// and the read after it fetches a block of 32 kB where the C library's
// stream makes a seek and reads of 4 kB (a book of 350 pages split into
// single pages made 12,000 seeks and 24,000 reads through it). A seek into
// the bytes last read is served from them; every other seek reads afresh
// from the disk, so a file damaged while it is open shows as damaged. The
// read after a seek fetches a block of 4 kB, the reads that go on from
// there whole windows.
struct WindowStream {
    int fd = -1;
    bool afterSeek = true;
    // The file as the stream found it when it was made (see
    // FileStreamChanged), and its path (owned, may be null).
    bool identified = false;
    FileIdentity opened;
    // Bytes were read since FileStreamChanged last found the file as it
    // was: a change after which nothing was read has reached nothing yet.
    bool readSinceCheck = true;
    char* path = nullptr;
    unsigned char window[kWindowSize];
};

// The stream's position (stm->pos) is the file offset of stm->wp, the end of
// the bytes handed out so far.
int NextWindow(fz_context* ctx, fz_stream* stm, size_t)
{
    auto* state = static_cast<WindowStream*>(stm->state);
    const size_t size = state->afterSeek ? kFirstBlockSize : sizeof state->window;
    state->afterSeek = false;
    state->readSinceCheck = true;
    ssize_t got;
    do
        got = ::pread(state->fd, state->window, size, static_cast<off_t>(stm->pos));
    while (got < 0 && errno == EINTR);
    if (got < 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "read error: %s", std::strerror(errno));
    stm->rp = state->window;
    stm->wp = state->window + got;
    stm->pos += got;
    return got == 0 ? EOF : *stm->rp++;
}

void SeekWindow(fz_context* ctx, fz_stream* stm, int64_t offset, int whence)
{
    auto* state = static_cast<WindowStream*>(stm->state);
    int64_t target = offset;
    if (whence == SEEK_CUR) {
        target += stm->pos - (stm->wp - stm->rp);
    } else if (whence == SEEK_END) {
        struct stat st {};
        if (::fstat(state->fd, &st) != 0)
            fz_throw(ctx, FZ_ERROR_GENERIC, "cannot seek: %s", std::strerror(errno));
        target += st.st_size;
    }
    if (target < 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot seek before the start of the file");
    // A seek into the bytes last read keeps them: the engine reads a
    // stream's bytes through a filter that seeks to where the reading
    // stands before every 4 kB, and objects that lie close together in the
    // file are parsed one after the other (a merge of five books made three
    // reads of four less so).
    const int64_t windowStart = stm->pos - (stm->wp - state->window);
    if (target >= windowStart && target <= stm->pos) {
        stm->rp = state->window + (target - windowStart);
        return;
    }
    stm->rp = stm->wp = state->window;
    stm->pos = target;
    state->afterSeek = true;
}

void DropWindow(fz_context* ctx, void* opaque)
{
    auto* state = static_cast<WindowStream*>(opaque);
    ::close(state->fd);
    fz_free(ctx, state->path);
    fz_free(ctx, state);
}

// The file as a stream read through a window; raises when it cannot be
// opened.
fz_stream* OpenWindowStream(fz_context* ctx, const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        Raise(FileErrorFromErrno(errno), path);
    fz_stream* stream = nullptr;
    Mu(ctx, host::kErrPDFBadFile, path.c_str(), [&] { stream = NewFileStream(ctx, fd, path.c_str()); });
    return stream;
}

std::string BaseName(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file as opened for reading: its size and, for a file no larger than
// kReadWholeLimit that kept that size while it was read, its bytes.
struct OpenedFile {
    off_t size = 0;
    fz_buffer* whole = nullptr;  // the caller's to drop
};

// Opens the file once: raises unless the path is a readable regular file
// with a PDF header in its first 1024 bytes; reads a small file whole.
OpenedFile ReadPdfFile(fz_context* ctx, const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        Raise(FileErrorFromErrno(errno), path);
    struct Closing {
        int fd;
        ~Closing() { ::close(fd); }
    } closing{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        Raise(FileErrorFromErrno(errno), path);
    if (S_ISDIR(st.st_mode))
        Raise(host::kErrFileIsFolder, path);
    OpenedFile opened;
    opened.size = st.st_size;
    // The whole file when it is small, else its first 1024 bytes; one byte
    // more shows a file that grew since.
    const size_t wanted = st.st_size <= kReadWholeLimit ? static_cast<size_t>(st.st_size) + 1 : 1024;
    fz_buffer* buffer = nullptr;
    Mu(ctx, host::kErrNoMemory, path.c_str(), [&] { buffer = fz_new_buffer(ctx, std::max<size_t>(wanted, 1)); });
    size_t got = 0;
    bool failed = false;
    while (got < wanted) {
        const ssize_t n = ::read(fd, buffer->data + got, wanted - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failed = true;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    buffer->len = got;
    static const char kHeader[] = "%PDF-";
    const size_t headerLength = sizeof kHeader - 1;
    const size_t searched = std::min<size_t>(got, 1024);
    bool header = false;
    for (size_t i = 0; !header && i + headerLength <= searched; ++i)
        header = std::memcmp(buffer->data + i, kHeader, headerLength) == 0;
    if (!header) {
        fz_drop_buffer(ctx, buffer);
        if (failed)
            Raise(host::kErrFileIO, path);
        Raise(host::kErrPDFBadFile, path + ": no PDF header");
    }
    // A file that did not read whole, or changed its size meanwhile, is read
    // through a window instead.
    if (!failed && st.st_size <= kReadWholeLimit && got == static_cast<size_t>(st.st_size))
        opened.whole = buffer;
    else
        fz_drop_buffer(ctx, buffer);
    return opened;
}

int TryPassword(fz_context* ctx, pdf_document* pdf, const std::string& path, const std::string& password)
{
    int result = 0;
    const char* text = password.c_str();
    Mu(ctx, host::kErrPDFBadFile, path.c_str(), [&] { result = pdf_authenticate_password(ctx, pdf, text); });
    return result;
}

// The password that opened the unchanged file (or a copy of it) earlier in
// this run opens it again without a prompt; else asks until the engine
// accepts one, and keeps that one for the file. Raises on Cancel or after
// the last attempt, saying whether a password was given at all. Returns the
// engine's authentication bits.
int Authenticate(fz_context* ctx, pdf_document* pdf, const std::string& path, const FileIdentity* file,
                 std::string& password)
{
    PasswordMemory& memory = Area<PasswordMemory>();
    if (file != nullptr && memory.Find(path, *file, password)) {
        const int result = TryPassword(ctx, pdf, path, password);
        if (result != 0)
            return result;
        memory.Forget(path, *file);
    }
    bool wrong = false;
    for (int attempt = 1; attempt <= kPasswordAttempts; ++attempt) {
        if (!AskDocumentPassword(BaseName(path), attempt, password)) {
            password.clear();
            Raise(host::kErrPDFNeedPassword,
                  path + (wrong ? ": the password given is wrong" : ": no password was given"));
        }
        const int result = TryPassword(ctx, pdf, path, password);
        if (result != 0) {
            if (file != nullptr)
                memory.Keep(path, *file, password);
            return result;
        }
        wrong = true;
    }
    password.clear();
    Raise(host::kErrPDFNeedPassword, path + ": the password given is wrong");
}

}  // namespace

fz_stream* NewFileStream(fz_context* ctx, int fd, const char* path)
{
    auto* state = static_cast<WindowStream*>(fz_malloc_no_throw(ctx, sizeof(WindowStream)));
    char* name = path != nullptr ? static_cast<char*>(fz_malloc_no_throw(ctx, std::strlen(path) + 1)) : nullptr;
    if (state == nullptr || (path != nullptr && name == nullptr)) {
        fz_free(ctx, state);
        fz_free(ctx, name);
        ::close(fd);
        fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory for a file stream");
    }
    if (name != nullptr)
        std::strcpy(name, path);
    state->fd = fd;
    state->afterSeek = true;
    state->opened = FileIdentity();
    state->identified = ReadFileIdentity(fd, state->opened);
    state->path = name;
    // From here the stream owns the state: a failure drops it.
    fz_stream* stream = fz_new_stream(ctx, state, NextWindow, DropWindow);
    stream->seek = SeekWindow;
    return stream;
}

bool IsFileStream(fz_stream* stream)
{
    return stream != nullptr && stream->next == NextWindow;
}

bool FileStreamChanged(fz_stream* stream)
{
    if (!IsFileStream(stream))
        return false;
    auto* state = static_cast<WindowStream*>(stream->state);
    if (!state->identified || !state->readSinceCheck)
        return false;
    FileIdentity now;
    const bool changed = !ReadFileIdentity(state->fd, now) || now != state->opened;
    // A change is told every time it is asked about.
    state->readSinceCheck = changed;
    return changed;
}

size_t ReadFileStreamAt(fz_stream* stream, int64_t offset, unsigned char* into, size_t length)
{
    if (!IsFileStream(stream) || offset < 0)
        return 0;
    auto* state = static_cast<WindowStream*>(stream->state);
    state->readSinceCheck = true;
    // A range inside the block last read is copied from it: the objects of
    // a page lie close together, and the lexer has often read them already.
    const int64_t blockStart = stream->pos - (stream->wp - state->window);
    if (offset >= blockStart && offset <= stream->pos && length <= static_cast<size_t>(stream->pos - offset)) {
        std::memcpy(into, state->window + (offset - blockStart), length);
        return length;
    }
    // A range that fits a block is read with what follows it, one block,
    // which becomes the stream's: the next object asked for, through the
    // engine's seek or another call here, usually lies right behind.
    if (length <= sizeof state->window) {
        ssize_t got;
        do
            got = ::pread(state->fd, state->window, sizeof state->window, static_cast<off_t>(offset));
        while (got < 0 && errno == EINTR);
        if (got < 0)
            got = 0;
        stream->rp = state->window;
        stream->wp = state->window + got;
        stream->pos = offset + got;
        state->afterSeek = got == 0;
        const size_t served = std::min(length, static_cast<size_t>(got));
        std::memcpy(into, state->window, served);
        return served;
    }
    size_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(state->fd, into + done, length - done, static_cast<off_t>(offset) + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}

std::string FileStreamPath(fz_stream* stream)
{
    if (!IsFileStream(stream))
        return std::string();
    const auto* state = static_cast<const WindowStream*>(stream->state);
    return state->path != nullptr ? state->path : std::string();
}

pdf_document* OpenPdfStream(fz_context* ctx, fz_stream* stream)
{
    pdf_document* pdf = nullptr;
    fz_var(pdf);
    fz_try(ctx)
    {
        pdf = pdf_open_document_with_stream(ctx, stream);
    }
    fz_always(ctx)
    {
        fz_drop_stream(ctx, stream);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
    return pdf;
}

std::unique_ptr<Document> OpenDocumentFile(const std::string& path, bool allowRepair)
{
    FileIdentity before;
    const bool identified = ReadFileIdentity(path, before);
    fz_context* ctx = MuCtx();
    const OpenedFile opened = ReadPdfFile(ctx, path);
    pdf_document* pdf = nullptr;
    if (opened.whole != nullptr) {
        Mu(ctx, host::kErrPDFBadFile, path.c_str(), [&] {
            // The stream holds the bytes for as long as the document lives.
            fz_stream* volatile stream = nullptr;
            fz_try(ctx)
            {
                stream = fz_open_buffer(ctx, opened.whole);
            }
            fz_always(ctx)
            {
                fz_drop_buffer(ctx, opened.whole);
            }
            fz_catch(ctx)
            {
                fz_rethrow(ctx);
            }
            pdf = OpenPdfStream(ctx, stream);
        });
    } else {
        fz_stream* stream = OpenWindowStream(ctx, path);
        Mu(ctx, host::kErrPDFBadFile, path.c_str(), [&] { pdf = OpenPdfStream(ctx, stream); });
    }
    auto doc = std::make_unique<Document>(pdf, path);

    bool encrypted = pdf->crypt != nullptr;
    bool needsPassword = false;
    Mu(ctx, host::kErrPDFBadFile, path.c_str(), [&] { needsPassword = pdf_needs_password(ctx, pdf) != 0; });
    int authentication = 1;
    std::string password;
    if (needsPassword)
        authentication = Authenticate(ctx, pdf, path, identified ? &before : nullptr, password);
    else if (encrypted)
        Mu(ctx, host::kErrPDFBadFile, path.c_str(), [&] { authentication = pdf_authenticate_password(ctx, pdf, ""); });
    int permissions = -1;
    if (encrypted)
        Mu(ctx, path.c_str(), [&] { permissions = pdf_document_permissions(ctx, pdf); });
    doc->Security().SetOpened(encrypted, authentication, permissions);
    doc->Security().SetOpenPassword(password);

    const bool mended = doc->MendPageTree();
    // A page the engine cannot read opens as no page: say which.
    std::vector<LeftOutPage> leftOut;
    FileDigest digest{};
    const bool digested = identified && !doc->UnreadablePages().empty() && ReadFileDigest(path, before, digest);
    for (const auto& [place, number] : doc->UnreadablePages()) {
        leftOut.push_back(LeftOutPage{path, place, number, before, identified, digest, digested});
        win32::Transcript::Instance().Write("pdfhost: warning: " + path + ": " + LeftOutPageText(leftOut.back()));
    }
    int pages = doc->PageCount();
    bool repaired = false;
    bool linearized = false;
    Mu(ctx, path.c_str(), [&] {
        repaired = pdf_was_repaired(ctx, pdf) != 0;
        linearized = pdf_doc_was_linearized(ctx, pdf) != 0;
    });
    if (pages == 0 && (repaired || !pdf_is_dict(ctx, pdf_dict_getp(ctx, pdf_trailer(ctx, pdf), "Root/Pages"))))
        Raise(host::kErrPDFBadFile, path + ": no page could be found");
    if (repaired && !allowRepair)
        Raise(host::kErrPDFBadFile, path + ": the file is damaged");
    if (linearized && !repaired)
        doc->AddFlags(host::kDocLinearized);
    if (!leftOut.empty())
        doc->AddFlags(host::kDocPagesLeftOut);
    // The document is the file's own parse, nothing mended or decrypted in
    // memory, so another parse of the same file gives the same pages.
    FileIdentity after;
    if (identified && !encrypted && !repaired && !mended && ReadFileIdentity(path, after) && after == before)
        doc->SetOpenedFile(before);
    NoteLeftOutPages(leftOut);
    return doc;
}

std::string LeftOutPageText(const LeftOutPage& page)
{
    return "page " + std::to_string(page.place) + " (object " + std::to_string(page.object) +
           ") cannot be read, so the document opens without it: the page is damaged, or it nests objects more "
           "deeply than the PDF engine reads (about 240 levels)";
}

std::vector<LeftOutPage> TakeLeftOutPages()
{
    std::lock_guard<std::mutex> hold(g_leftOutLock);
    std::vector<LeftOutPage> taken;
    taken.swap(g_leftOut);
    return taken;
}

std::string LeftOutPagesReason(const std::vector<LeftOutPage>& pages, const std::string& ownFile)
{
    if (pages.empty())
        return std::string();
    const LeftOutPage& first = pages.front();
    std::string reason = (first.path == ownFile ? std::string() : first.path + ": ") + LeftOutPageText(first);
    if (pages.size() > 1)
        reason += "; " + std::to_string(pages.size()) + " pages were left out in all";
    return reason;
}

std::unique_ptr<Document> CreateNewDocument()
{
    fz_context* ctx = MuCtx();
    pdf_document* pdf = nullptr;
    Mu(ctx, "creating a document", [&] { pdf = pdf_create_document(ctx); });
    auto doc = std::make_unique<Document>(pdf, std::string());
    doc->Security().SetOpened(false, 1, -1);
    return doc;
}

}  // namespace pdfhost
