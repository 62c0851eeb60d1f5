#include "internal/DocumentSaver.h"

#include "internal/DeflateAhead.h"
#include "internal/DocumentGraph.h"
#include "internal/Errors.h"
#include "internal/HostFile.h"
#include "internal/MuObjects.h"
#include "internal/ProgressReport.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <random>
#include <unistd.h>

namespace pdfhost {

namespace {

// Where the engine's output goes while a document is written: a string
// (for a rewrite that takes the bytes), or the file itself, written as the
// bytes come, so a long document's bytes are never held whole in memory.
struct ByteSink {
    std::string* bytes = nullptr;  // the string, or
    HostFile* file = nullptr;      // the file
    size_t position = 0;           // in the string
    host::ASErrorCode failure = host::kNoError;  // the file's write error
};

void WriteToSink(fz_context* ctx, void* state, const void* data, size_t n)
{
    auto* sink = static_cast<ByteSink*>(state);
    const char* text = static_cast<const char*>(data);
    if (sink->file != nullptr) {
        sink->failure = sink->file->WriteAll(text, n);
        if (sink->failure != host::kNoError)
            fz_throw(ctx, FZ_ERROR_GENERIC, "writing the file failed");
        return;
    }
    bool written = false;
    try {
        std::string& bytes = *sink->bytes;
        // Over what is there (after a seek back), then appended.
        const size_t over = std::min(n, bytes.size() - sink->position);
        bytes.replace(sink->position, over, text, over);
        bytes.append(text + over, n - over);
        sink->position += n;
        written = true;
    } catch (const std::exception&) {
        written = false;  // raised below, outside the handler, as the engine's error
    }
    if (!written)
        fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory for the document's bytes");
}

void SeekInSink(fz_context* ctx, void* state, int64_t offset, int whence)
{
    auto* sink = static_cast<ByteSink*>(state);
    if (sink->file != nullptr) {
        if (::lseek(sink->file->Descriptor(), offset, whence) < 0)
            fz_throw(ctx, FZ_ERROR_GENERIC, "cannot seek in the file");
        return;
    }
    const int64_t size = static_cast<int64_t>(sink->bytes->size());
    const int64_t from = whence == SEEK_END ? size : whence == SEEK_CUR ? static_cast<int64_t>(sink->position) : 0;
    const int64_t to = from + offset;
    if (to < 0 || to > size)
        fz_throw(ctx, FZ_ERROR_GENERIC, "seek outside the document's bytes");
    sink->position = static_cast<size_t>(to);
}

int64_t TellInSink(fz_context* ctx, void* state)
{
    auto* sink = static_cast<ByteSink*>(state);
    if (sink->file == nullptr)
        return static_cast<int64_t>(sink->position);
    const off_t at = ::lseek(sink->file->Descriptor(), 0, SEEK_CUR);
    if (at < 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot tell the position in the file");
    return static_cast<int64_t>(at);
}

// Writes the whole document as PDF into the sink. Raises the file's error
// when writing the file failed, else the engine's as a save error.
void WriteDocument(Document& doc, pdf_write_options& options, int version, ByteSink& sink)
{
    fz_context* ctx = MuCtx();
    pdf_document* pdf = doc.Pdf();
    pdf_obj* trailer = pdf_trailer(ctx, pdf);
    // The engine leaves a new /Encrypt in the live trailer; the document in
    // memory keeps what it had.
    MuObj encrypt = MuObj::Keep(pdf_dict_get(ctx, trailer, PDF_NAME(Encrypt)));
    const int oldVersion = pdf->version;
    pdf->version = version;
    MuFailure failure;
    // Streams deflated ahead go in deflated, for the write only.
    AheadDeflatedStreams deflated(pdf, options);
    bool ok = MuTry(ctx, [&] {
        fz_output* out = fz_new_output(ctx, 64 * 1024, &sink, WriteToSink, nullptr, nullptr);
        out->seek = SeekInSink;
        out->tell = TellInSink;
        fz_try(ctx)
        {
            pdf_write_document(ctx, pdf, out, &options);
            fz_close_output(ctx, out);
        }
        fz_always(ctx)
        {
            fz_drop_output(ctx, out);
        }
        fz_catch(ctx)
        {
            fz_rethrow(ctx);
        }
    }, failure);
    pdf->version = oldVersion;
    MuFailure restoreFailure;
    MuTry(ctx, [&] {
        if (encrypt)
            pdf_dict_put(ctx, trailer, PDF_NAME(Encrypt), encrypt.Get());
        else
            pdf_dict_del(ctx, trailer, PDF_NAME(Encrypt));
    }, restoreFailure);
    if (ok)
        return;
    if (sink.file != nullptr && sink.failure != host::kNoError)
        Raise(sink.failure, sink.file->Path());
    RaiseMuFailure(host::kErrPDFSave, "writing the document", failure);
}

// The whole document as PDF bytes, into `bytes` (emptied first; its room is
// used again).
void WriteToMemory(Document& doc, pdf_write_options& options, int version, std::string& bytes)
{
    bytes.clear();
    ByteSink sink;
    sink.bytes = &bytes;
    WriteDocument(doc, options, version, sink);
}

// The whole document as PDF straight into the file at the path (see
// HostFile: a failed write leaves what was there).
void WriteToFile(Document& doc, pdf_write_options& options, int version, const std::string& path)
{
    std::unique_ptr<HostFile> file;
    // A saved document is an ordinary output: readable as the umask allows.
    host::ASErrorCode error =
        HostFile::Open(path, host::kFileWrite | host::kFileCreate, file, HostFile::NewFileAccess::Shared);
    if (error != host::kNoError)
        Raise(error, path);
    ByteSink sink;
    sink.file = file.get();
    WriteDocument(doc, options, version, sink);
    error = file->Close();
    if (error != host::kNoError)
        Raise(error, path);
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::unique_ptr<HostFile> file;
    // A saved document is an ordinary output: readable as the umask allows.
    host::ASErrorCode error =
        HostFile::Open(path, host::kFileWrite | host::kFileCreate, file, HostFile::NewFileAccess::Shared);
    if (error == host::kNoError)
        error = file->WriteAll(bytes.data(), bytes.size());
    if (error == host::kNoError)
        error = file->Close();
    if (error != host::kNoError)
        Raise(error, path);
}

// Gives a document that has none its permanent identifier (kept by the
// document in memory too).
void EnsureIdentifier(Document& doc)
{
    fz_context* ctx = MuCtx();
    pdf_obj* trailer = pdf_trailer(ctx, doc.Pdf());
    pdf_obj* id = pdf_dict_get(ctx, trailer, PDF_NAME(ID));
    if (pdf_is_array(ctx, id) && pdf_is_string(ctx, pdf_array_get(ctx, id, 0)))
        return;
    // Opening the random device costs more than writing a small document:
    // one serves the whole process.
    static std::random_device random;
    std::string bytes;
    while (bytes.size() < 16) {
        unsigned value = random();
        for (int i = 0; i < 4; ++i, value >>= 8)
            bytes += static_cast<char>(value & 0xFF);
    }
    MuObj array = mu::NewArray(doc.Pdf(), 2);
    mu::ArrayPush(array.Get(), mu::NewString(bytes).Get());
    mu::ArrayPush(array.Get(), mu::NewString(bytes).Get());
    mu::DictPut(trailer, PDF_NAME(ID), array.Get());
}

bool IsNewEncryption(int method)
{
    return method != PDF_ENCRYPT_KEEP && method != PDF_ENCRYPT_NONE;
}

// A linearised save of an unencrypted document hands its objects to the
// linearizer as they are, without writing and reading the file between.
bool CanLinearizeDirectly(Document& doc, const pdf_write_options& options, const PdfRewrite& rewrite)
{
    const PdfRewrite plain;
    return rewrite.linearize && rewrite.objectStreams == plain.objectStreams && rewrite.recompress == plain.recompress &&
           rewrite.compressionLevel == plain.compressionLevel && rewrite.dropMetadata == plain.dropMetadata &&
           options.do_encrypt == PDF_ENCRYPT_NONE && doc.Pdf()->crypt == nullptr;
}

// The linearised bytes from the document's objects into `bytes`; false
// when the linearizer cannot take them so, and the file is written the
// usual way.
bool LinearizeDirectly(Document& doc, int version, std::string& bytes)
{
    try {
        LinearizeGraph(DescribeDocument(doc, version), bytes);
        return true;
    } catch (const host::HostError&) {
        return false;
    }
}

// The memory of the last save's bytes, kept for the next: a split writes
// hundreds of files in a row, and a fresh buffer for each costs its pages
// and the allocator's tidying when it goes. A save taking it leaves none
// for a save it may start in between.
class SpareBuffer {
public:
    static std::string Take() { return std::move(Spare()); }
    static void Return(std::string& bytes)
    {
        if (bytes.capacity() > kKeep)
            return;
        bytes.clear();
        Spare() = std::move(bytes);
    }

private:
    static constexpr size_t kKeep = 16u << 20;
    static std::string& Spare()
    {
        static std::string spare;
        return spare;
    }
};

}  // namespace

void SaveDocument(Document& doc, const SaveRequest& request)
{
    if (request.path.empty())
        RaiseBadParameter("saving", "no path to save to");
    ProgressReport progress(request.monitor, request.monitorClient, 2);

    pdf_write_options options = pdf_default_write_options;
    options.do_compress = 1;
    options.do_compress_images = 1;
    options.do_compress_fonts = 1;
    options.do_garbage = (request.flags & host::kSaveCollectGarbage) != 0 ? 1 : 0;
    int minimumVersion = 0;
    doc.Security().FillWriteOptions(options, &minimumVersion);
    int version = request.version != 0 ? request.version : doc.Pdf()->version;
    version = std::max(version, minimumVersion);

    EnsureIdentifier(doc);
    PdfRewrite rewrite = request.rewrite != nullptr ? *request.rewrite : PdfRewrite();
    if ((request.flags & host::kSaveLinearized) != 0)
        rewrite.linearize = true;
    const bool linearize = rewrite.linearize;
    if (!linearize && request.rewrite == nullptr) {
        // Nothing to do with the bytes afterwards: they go to the file as
        // they are written.
        WriteToFile(doc, options, version, request.path);
        progress.Step(1);
    } else {
        std::string bytes = SpareBuffer::Take();
        const bool rewritten = CanLinearizeDirectly(doc, options, rewrite) && LinearizeDirectly(doc, version, bytes);
        if (!rewritten)
            WriteToMemory(doc, options, version, bytes);
        progress.Step(1);
        if (!rewritten) {
            std::string password = IsNewEncryption(options.do_encrypt) ? std::string(options.upwd_utf8)
                                   : options.do_encrypt == PDF_ENCRYPT_KEEP ? doc.Security().OpenPassword()
                                                                             : std::string();
            bytes = RewritePdf(bytes, password, rewrite);
        }
        WriteFile(request.path, bytes);
        SpareBuffer::Return(bytes);
    }
    progress.Step(2);

    doc.Security().Saved();
    if (request.copy)
        return;
    uint32_t flags = doc.Flags() & ~(host::kDocNeedsSave | host::kDocLinearized);
    if (request.path != doc.Path()) {
        // A file that was to go when the document closes goes now: the
        // document lives in the new file, which stays.
        std::string previous = doc.Path();
        doc.CloseFile();
        doc.SetPath(request.path);
        if ((flags & host::kDocDeleteOnClose) != 0) {
            flags &= ~host::kDocDeleteOnClose;
            if (!previous.empty())
                ::unlink(previous.c_str());
        }
    }
    doc.SetFlags(linearize ? flags | host::kDocLinearized : flags);
    doc.MarkSaved();
}

}  // namespace pdfhost
