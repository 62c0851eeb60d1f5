// The encoded bytes of a document's streams as copies into other documents
// read them (ObjectGrafter): a stream that many outputs of one document take
// (the fonts of a book split into pages) is read from the file twice at
// most, and later copies share the engine's buffer. A stream is kept from
// its second read on, so streams that only one copy takes (the content of
// each page) take no memory. A stream held in memory is shared
// as it is. A cached stream is taken again only while the document still
// holds the same stream object at the same file offset, so an edited or
// replaced stream is read afresh; a stream never read before is always read
// from the file (a file damaged while open shows as damaged there).
// Bytes read before their copy (Peek: content read ahead, or read to learn
// the resources it names) are kept until the copy's Load takes them, at
// most kAheadEntries streams of kAheadBytes in all, the oldest going first.
// Streams are shared, never changed in place: a stream is updated by giving
// it a new buffer.
//
// A copy that is the first of its stream, into a new document, need not hold
// the bytes at all (ShareFile): the copy reads them from the source's file
// when it is written, as the source would. A document made this way holds
// the source's file open until it closes, whatever becomes of the source;
// copies from several files read each from its own (SharedSourceFiles.h). A
// document with a file of its own, files read whole into memory when they
// were opened, encrypted documents and streams changed in the source are
// copied the usual way.
#pragma once

#include "internal/AreaStore.h"
#include "internal/MuContext.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace pdfhost {

class Document;

class RawStreamCache : public AreaState {
public:
    RawStreamCache() = default;
    ~RawStreamCache() override;
    RawStreamCache(const RawStreamCache&) = delete;
    RawStreamCache& operator=(const RawStreamCache&) = delete;

    // The encoded (decrypted) bytes of stream object num of doc, as
    // pdf_load_raw_stream_number gives them; the caller drops the buffer.
    // Raises kErrPDFEngine when the engine cannot read it.
    static fz_buffer* Load(Document& doc, int num);
    // The same bytes ahead of the copy that will Load them, which then takes
    // these; null when the engine cannot read the stream (nothing raised).
    static fz_buffer* Peek(Document& doc, int num);
    // Makes stream object targetNum of target (a copy of stream num of
    // source, its dictionary in place) read its bytes from the source's
    // file, when the rules above allow; false when the caller is to copy
    // the bytes (also when the engine fails here: the copy then meets the
    // failure and reports it).
    static bool ShareFile(Document& source, int num, Document& target, int targetNum);

private:
    struct Entry {
        fz_buffer* bytes = nullptr;
        pdf_obj* dict = nullptr;  // kept: its address names the stream object
        int64_t offset = 0;
        uint64_t order = 0;  // of the bytes read ahead
    };
    // The bytes, or null with the failure filled.
    static fz_buffer* Read(Document& doc, int num, bool ahead, MuFailure& failure);
    // Drops the entry's bytes and dictionary.
    static void Release(Entry& entry);
    void Store(int num, Entry entry);
    void StoreAhead(int num, Entry entry);
    void DropAhead(std::unordered_map<int, Entry>::iterator at);
    void Clear();

    // Bytes kept at most; past it the cache starts again empty.
    static constexpr size_t kCapacity = 64u << 20;
    std::unordered_map<int, Entry> m_entries;
    // Streams read once and not kept.
    std::unordered_set<int> m_seen;
    size_t m_bytes = 0;

    static constexpr size_t kAheadEntries = 64;
    static constexpr size_t kAheadBytes = 16u << 20;
    std::unordered_map<int, Entry> m_ahead;
    std::deque<std::pair<uint64_t, int>> m_aheadOrder;
    uint64_t m_aheadCount = 0;
    size_t m_aheadBytes = 0;
};

}  // namespace pdfhost
