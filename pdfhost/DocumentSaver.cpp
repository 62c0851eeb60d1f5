#include "internal/DocumentSaver.h"

#include "internal/CancelAsk.h"
#include "internal/DeflateAhead.h"
#include "internal/DocumentGraph.h"
#include "internal/DocumentInfo.h"
#include "internal/DocumentOpener.h"
#include "internal/Errors.h"
#include "internal/HostFile.h"
#include "internal/MuObjects.h"
#include "internal/ProgressReport.h"
#include "internal/SharedSourceFiles.h"

#include <algorithm>
#include <random>
#include <unistd.h>

namespace pdfhost {

namespace {

// A repair the engine makes while it writes a document replaces the
// trailer with one made from the file (see RepairBeforeChanges): the
// document information set before would be missing from what is written.
class RepairWatch {
public:
    static constexpr const char* kDropped =
        "the file is damaged, and the repair made while it was written dropped the document information set on it";

    explicit RepairWatch(Document& doc) : m_repairs(doc.Pdf()->repair_attempted)
    {
        if (doc.Pdf()->file != nullptr && m_repairs == 0)
            m_info = InfoEntries(doc);
    }
    bool DroppedInformation(Document& doc) const
    {
        return doc.Pdf()->repair_attempted != m_repairs && InfoEntries(doc) != m_info;
    }

private:
    int m_repairs;
    std::map<std::string, std::string> m_info;
};

// Writes the whole document as PDF bytes into the output that makeOutput
// opens; false with the engine's failure when writing failed.
template <class MakeOutput>
bool WriteDocument(Document& doc, pdf_write_options& options, int version, MakeOutput makeOutput, MuFailure& failure)
{
    fz_context* ctx = MuCtx();
    pdf_document* pdf = doc.Pdf();
    const RepairWatch watch(doc);
    pdf_obj* trailer = pdf_trailer(ctx, pdf);
    // The engine leaves a new /Encrypt in the live trailer; the document in
    // memory keeps what it had.
    MuObj encrypt = MuObj::Keep(pdf_dict_get(ctx, trailer, PDF_NAME(Encrypt)));
    const int oldVersion = pdf->version;
    pdf->version = version;
    // Streams deflated ahead go in deflated, for the write only.
    AheadDeflatedStreams deflated(pdf, options);
    bool ok = MuTry(ctx, [&] {
        fz_output* out = makeOutput(ctx);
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
    if (ok && watch.DroppedInformation(doc)) {
        failure = MuFailure();
        fz_strlcpy(failure.message, RepairWatch::kDropped, sizeof failure.message);
        return false;
    }
    return ok;
}

// A document made of pages of a large file, or opened from one, reads
// their streams from that file when it is written (see RawStreamCache):
// changed in place since it was opened, the file no longer holds them
// where the engine parsed them, and the pages would be written blank or
// broken. Checked before the save and again before its file is kept.
void CheckFileReadFrom(Document& doc)
{
    fz_stream* file = ChangedFileOf(doc.Pdf()->file);
    if (file != nullptr)
        Raise(host::kErrFileIO, FileStreamPath(file) +
                                    ": the file changed since it was opened, so the pages read from it cannot be "
                                    "written");
}

// An engine output into a host file or memory: what the engine writes goes
// on as it comes (into the file, so a large document is never held twice
// in memory), the save's cancel asked with every block.
struct Sink {
    HostFile* file = nullptr;
    std::string* bytes = nullptr;
    CancelAsk* cancel = nullptr;
    int64_t written = 0;
};

// Called by the engine (inside its own error frame): a failed write ends
// the save with the engine's error (the file keeps the code), and so does
// a cancel (the caller sees it asked).
void WriteToSink(fz_context* ctx, void* state, const void* data, size_t size)
{
    Sink* sink = static_cast<Sink*>(state);
    if (sink->cancel != nullptr && sink->cancel->Asked())
        fz_throw(ctx, FZ_ERROR_GENERIC, "the save was cancelled");
    if (sink->file != nullptr) {
        if (sink->file->WriteAll(static_cast<const char*>(data), size) != host::kNoError)
            fz_throw(ctx, FZ_ERROR_GENERIC, "the file cannot be written");
    } else {
        try {
            sink->bytes->append(static_cast<const char*>(data), size);
        } catch (const std::bad_alloc&) {
            fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory");
        }
    }
    sink->written += static_cast<int64_t>(size);
}

int64_t TellSink(fz_context*, void* state)
{
    return static_cast<Sink*>(state)->written;
}

// Writes the whole document into the sink; false with the engine's failure.
bool WriteToSink(Document& doc, pdf_write_options& options, int version, Sink& sink, MuFailure& failure)
{
    return WriteDocument(doc, options, version, [&](fz_context* c) {
        fz_output* out = fz_new_output(c, 256 * 1024, &sink, WriteToSink, nullptr, nullptr);
        out->tell = TellSink;
        return out;
    }, failure);
}

// The whole document as PDF bytes.
std::string WriteToMemory(Document& doc, pdf_write_options& options, int version, CancelAsk& cancel)
{
    std::string bytes;
    Sink sink;
    sink.bytes = &bytes;
    sink.cancel = &cancel;
    MuFailure failure;
    if (!WriteToSink(doc, options, version, sink, failure)) {
        if (cancel.Seen())
            CancelAsk::RaiseCancelled("saving the document");
        CheckFileReadFrom(doc);
        RaiseMuFailure(host::kErrPDFSave, "writing the document", failure);
    }
    return bytes;
}

// Writes the whole document into the file at path (through a sibling
// temporary file, as every write of a file).
void WriteToFile(Document& doc, pdf_write_options& options, int version, const std::string& path, CancelAsk& cancel)
{
    std::unique_ptr<HostFile> file;
    // A saved document is an ordinary output: readable as the umask allows.
    host::ASErrorCode error =
        HostFile::Open(path, host::kFileWrite | host::kFileCreate, file, HostFile::NewFileAccess::Shared);
    if (error != host::kNoError)
        Raise(error, path);
    Sink sink;
    sink.file = file.get();
    sink.cancel = &cancel;
    MuFailure failure;
    if (!WriteToSink(doc, options, version, sink, failure)) {
        // The unfinished file goes with its holder; the target stays as it was.
        if (cancel.Seen())
            CancelAsk::RaiseCancelled("saving the document");
        if (file->Failure() != host::kNoError)
            Raise(file->Failure(), path);
        CheckFileReadFrom(doc);
        RaiseMuFailure(host::kErrPDFSave, "writing the document", failure);
    }
    // The last block is written: a cancel now keeps nothing either.
    cancel.Step("saving the document");
    CheckFileReadFrom(doc);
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
bool LinearizeDirectly(Document& doc, int version, std::string& bytes, CancelAsk& cancel)
{
    try {
        LinearizeGraph(DescribeDocument(doc, version, &cancel), bytes, &cancel);
        return true;
    } catch (const host::HostError& error) {
        if (error.Code() == host::kErrCancelled)
            throw;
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

    CancelAsk cancel(request.cancel, request.cancelClient);
    CheckFileReadFrom(doc);
    RepairBeforeChanges(doc);
    EnsureIdentifier(doc);
    PdfRewrite rewrite = request.rewrite != nullptr ? *request.rewrite : PdfRewrite();
    if ((request.flags & host::kSaveLinearized) != 0)
        rewrite.linearize = true;
    const bool linearize = rewrite.linearize;
    if (!linearize && request.rewrite == nullptr) {
        WriteToFile(doc, options, version, request.path, cancel);
        progress.Step(1);
    } else {
        std::string bytes = SpareBuffer::Take();
        const RepairWatch watch(doc);
        const bool rewritten =
            CanLinearizeDirectly(doc, options, rewrite) && LinearizeDirectly(doc, version, bytes, cancel);
        if (watch.DroppedInformation(doc))
            Raise(host::kErrPDFSave, std::string("writing the document: ") + RepairWatch::kDropped);
        if (!rewritten)
            bytes = WriteToMemory(doc, options, version, cancel);
        progress.Step(1);
        if (!rewritten) {
            std::string password = IsNewEncryption(options.do_encrypt) ? std::string(options.upwd_utf8)
                                   : options.do_encrypt == PDF_ENCRYPT_KEEP ? doc.Security().OpenPassword()
                                                                             : std::string();
            bytes = RewritePdf(bytes, password, rewrite, &cancel);
        }
        CheckFileReadFrom(doc);
        cancel.Step("saving the document");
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
