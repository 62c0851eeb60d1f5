// Stream content deflated ahead on worker threads, for the saves that will
// write it.
//
// A save compresses every stream that has no /Filter, on the host's one
// thread. When pages are copied one after the other (a split into single
// pages), the content of the pages to come is read ahead (ReadContentAhead)
// and a copy of its bytes handed to a small pool of workers, which deflate it
// with plain zlib, exactly as the engine's writer does (compress() at the
// default level). The workers hold no engine objects: a job is its own copy
// of the bytes and the result. Just before a save writes a document,
// AheadDeflatedStreams takes, for each stream the writer would deflate, the
// result made from exactly the stream's bytes (found by a hash, accepted
// only after comparing every byte, so an edited stream is never written
// with another's result) and hands the writer the stream deflated, as the
// writer would have deflated it (filtered even when that is no shorter);
// afterwards the document holds its own dictionary and bytes again, whether
// the write succeeded or not.
//
// A job no worker has started when its result is wanted is taken back (the
// writer deflates the stream itself); one being deflated is waited for. A
// worker that fails leaves the writer to deflate. At most kMaxJobs jobs of
// kMaxBytes in all are kept; the oldest go first. The workers start on the
// first offer and stop with the host. MORVANTIS_DEFLATE_THREADS sets their
// number (0: none, nothing is read or deflated ahead); by default one less
// than the processor's threads, at most 2, none on one thread.
#pragma once

#include "internal/AreaStore.h"
#include "internal/MuContext.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pdfhost {

class DeflatePool;
struct DeflateJob;
class Document;

class DeflateAhead : public AreaState {
public:
    DeflateAhead();
    ~DeflateAhead() override;
    DeflateAhead(const DeflateAhead&) = delete;
    DeflateAhead& operator=(const DeflateAhead&) = delete;

    static constexpr size_t kMaxJobs = 64;
    static constexpr size_t kMaxBytes = 32u << 20;

    // Whether workers deflate ahead; starts them on the first call.
    bool Enabled();
    // Keeps a copy of the bytes for the workers (nothing when there are none
    // or the bytes are too large to keep); Submit hands them what was
    // offered since the last Submit.
    void Offer(const unsigned char* data, size_t size);
    void Submit();
    // The deflated form of exactly these bytes when a worker made it (or is
    // making it: then this waits); false otherwise. A result is taken once.
    bool Take(const unsigned char* data, size_t size, std::string& deflated);
    // Whether any job is kept.
    bool HasJobs() const;
    // Results taken so far.
    uint64_t Used() const { return m_used; }

    // The bytes deflated as the engine's writer deflates a stream; false
    // when zlib fails.
    static bool Deflate(const unsigned char* data, size_t size, std::string& deflated);

private:
    std::unique_ptr<DeflatePool> m_pool;
    std::vector<std::shared_ptr<DeflateJob>> m_offered;
    bool m_poolRefused = false;
    uint64_t m_used = 0;
};

// Notes that pages [start, start + count) of source were copied into another
// document. When they follow the pages copied from it before, the content
// streams of the next pages (unfiltered ones, up to a size) are read now
// through RawStreamCache, which keeps them for the copies to come, and
// offered to the workers.
void ReadContentAhead(Document& source, int start, int count);

// For the life of the object, the streams of the document that the writer
// would deflate with the options, and that a worker has deflated, hold their
// deflated form (a dictionary copy with /Filter /FlateDecode, the deflated
// bytes); the destructor puts back each stream's own dictionary and bytes.
class AheadDeflatedStreams {
public:
    AheadDeflatedStreams(pdf_document* pdf, const pdf_write_options& options);
    ~AheadDeflatedStreams();
    AheadDeflatedStreams(const AheadDeflatedStreams&) = delete;
    AheadDeflatedStreams& operator=(const AheadDeflatedStreams&) = delete;

    size_t Count() const { return m_swapped.size(); }

private:
    struct Swapped {
        int num = 0;
        pdf_obj* ownDict = nullptr;
        fz_buffer* ownBytes = nullptr;
        pdf_obj* deflatedDict = nullptr;
        fz_buffer* deflatedBytes = nullptr;
    };
    pdf_document* m_pdf;
    std::vector<Swapped> m_swapped;
};

}  // namespace pdfhost
