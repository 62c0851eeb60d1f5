/*
 * Hands out the raw, still encoded bytes of a document's streams and keeps some of them, so that a
 * later request need not read the file again. Load and Peek both go through Read, which tries the
 * bytes the engine holds, then those read ahead, then the kept ones, and last the file. The stores
 * and the set of stream numbers already taken belong to the source document's state. ShareFile
 * avoids the reading by pointing a copied stream at its place in the source's file.
 */
#include "internal/RawStreamCache.h"

#include "internal/Document.h"
#include "internal/DocumentOpener.h"
#include "internal/SharedSourceFiles.h"

#include <cstring>

namespace pdfhost {

namespace {

// The stream's bytes read from the file straight into their buffer: a
// stream of an unencrypted file, of a length of its own, whose bytes are
// followed by "endstream" where the length says. Null for any other, which
// the engine reads its own way (and finds the end of where the length is
// wrong).
fz_buffer* ReadAsStored(Document& doc, pdf_obj* dict, int64_t offset)
{
    constexpr int64_t kLargest = int64_t{1} << 30;
    constexpr char kKeyword[] = "endstream";
    constexpr size_t kKeywordLength = sizeof kKeyword - 1;
    // Room for the line end before the keyword, and the keyword.
    constexpr size_t kTail = 4 + kKeywordLength;
    fz_context* ctx = MuCtx();
    pdf_document* pdf = doc.Pdf();
    if (pdf->crypt != nullptr || offset <= 0 || !IsFileStream(pdf->file) || pdf_dict_get(ctx, dict, PDF_NAME(F)) != nullptr)
        return nullptr;
    pdf_obj* length = pdf_dict_get(ctx, dict, PDF_NAME(Length));
    if (!pdf_is_int(ctx, length))
        return nullptr;
    const int64_t size = pdf_to_int64(ctx, length);
    if (size < 0 || size > kLargest)
        return nullptr;
    fz_buffer* buffer = nullptr;
    MuFailure failure;
    if (!MuTry(ctx, [&] { buffer = fz_new_buffer(ctx, static_cast<size_t>(size) + kTail); }, failure))
        return nullptr;
    // Reads the stream and 13 bytes more in one go. With a Length of 100 and a two-byte line end
    // after the data, at moves from 100 to 102 and the keyword is compared at 102 to 110. A file
    // that ends early makes got too small, and the bytes are refused.
    const size_t got = ReadFileStreamAt(pdf->file, offset, buffer->data, static_cast<size_t>(size) + kTail);
    size_t at = static_cast<size_t>(size);
    while (at < got && at < static_cast<size_t>(size) + 4 &&
           (buffer->data[at] == '\r' || buffer->data[at] == '\n' || buffer->data[at] == ' '))
        ++at;
    if (at + kKeywordLength > got || std::memcmp(buffer->data + at, kKeyword, kKeywordLength) != 0) {
        fz_drop_buffer(ctx, buffer);
        return nullptr;
    }
    // The tail stays in the storage but is not counted, so users of the buffer see the stream's
    // bytes alone.
    buffer->len = static_cast<size_t>(size);
    return buffer;
}

}  // namespace

RawStreamCache::~RawStreamCache()
{
    Clear();
    for (auto& [num, entry] : m_ahead)
        Release(entry);
}

// Gives back the two references an entry owns; the totals and the maps are left to the caller.
void RawStreamCache::Release(Entry& entry)
{
    fz_context* ctx = MuCtx();
    fz_drop_buffer(ctx, entry.bytes);
    pdf_drop_obj(ctx, entry.dict);
}

void RawStreamCache::Clear()
{
    for (auto& [num, entry] : m_entries)
        Release(entry);
    m_entries.clear();
    m_bytes = 0;
}

// Takes over the entry's references, whether it is kept or not. When the new bytes would pass the
// limit the whole store is emptied, since no order of age is recorded for it.
void RawStreamCache::Store(int num, Entry entry)
{
    const size_t size = entry.bytes->len;
    if (size > kCapacity) {
        Release(entry);
        return;
    }
    if (m_bytes + size > kCapacity)
        Clear();
    auto found = m_entries.find(num);
    if (found != m_entries.end()) {
        // The total goes down by the length the buffer has now, so a buffer must keep its length
        // while it is stored.
        m_bytes -= found->second.bytes->len;
        Release(found->second);
        m_entries.erase(found);
    }
    m_entries.emplace(num, entry);
    m_bytes += size;
}

void RawStreamCache::DropAhead(std::unordered_map<int, Entry>::iterator at)
{
    m_aheadBytes -= at->second.bytes->len;
    Release(at->second);
    m_ahead.erase(at);
}

void RawStreamCache::StoreAhead(int num, Entry entry)
{
    const size_t size = entry.bytes->len;
    auto found = m_ahead.find(num);
    if (found != m_ahead.end())
        DropAhead(found);
    // Bytes that could never be kept leave the others where they are.
    if (size > kAheadBytes) {
        Release(entry);
        return;
    }
    while (!m_aheadOrder.empty() && (m_ahead.size() >= kAheadEntries || m_aheadBytes + size > kAheadBytes)) {
        auto [order, oldest] = m_aheadOrder.front();
        m_aheadOrder.pop_front();
        // DropAhead leaves pairs behind in the queue, so a pair counts only if the stored entry
        // still has its order number. If stream 7 went in as 3, was taken out and went in again as
        // 9, the pair of 3 and 7 removes nothing.
        auto old = m_ahead.find(oldest);
        if (old != m_ahead.end() && old->second.order == order)
            DropAhead(old);
    }
    entry.order = ++m_aheadCount;
    m_aheadOrder.emplace_back(entry.order, num);
    m_ahead.emplace(num, entry);
    m_aheadBytes += size;
}

// The caller owns a reference to the returned buffer. The first Load of a stream only notes its
// number, the second keeps the bytes and the third finds them, so a stream copied once takes no
// room. After a Peek, the first Load takes the early bytes out of their store instead.
fz_buffer* RawStreamCache::Read(Document& doc, int num, bool ahead, MuFailure& failure)
{
    fz_context* ctx = MuCtx();
    pdf_document* pdf = doc.Pdf();
    pdf_obj* dict = nullptr;
    fz_buffer* held = nullptr;
    int64_t offset = 0;
    if (!MuTry(ctx, [&] {
            pdf_xref_entry* entry = pdf_cache_object(ctx, pdf, num);
            dict = entry->obj;
            offset = entry->stm_ofs;
            held = fz_keep_buffer(ctx, entry->stm_buf);
        }, failure))
        return nullptr;
    if (held != nullptr)
        return held;

    RawStreamCache& cache = doc.State<RawStreamCache>();
    auto early = cache.m_ahead.find(num);
    if (early != cache.m_ahead.end()) {
        // The entry holds a reference to dict, so the address cannot pass to another object while
        // it is stored, and equal pointers mean the same object.
        if (early->second.dict == dict && early->second.offset == offset) {
            if (ahead)
                return fz_keep_buffer(ctx, early->second.bytes);
            // The copy takes the bytes read for it.
            fz_buffer* bytes = fz_keep_buffer(ctx, early->second.bytes);
            cache.DropAhead(early);
            cache.m_seen.insert(num);
            return bytes;
        }
        cache.DropAhead(early);
    }
    auto found = cache.m_entries.find(num);
    if (found != cache.m_entries.end() && found->second.dict == dict && found->second.offset == offset)
        return fz_keep_buffer(ctx, found->second.bytes);

    fz_buffer* bytes = ReadAsStored(doc, dict, offset);
    if (bytes == nullptr && !MuTry(ctx, [&] { bytes = pdf_load_raw_stream_number(ctx, pdf, num); }, failure))
        return nullptr;
    Entry entry;
    entry.offset = offset;
    if (cache.m_seen.count(num) == 0) {
        if (ahead) {
            entry.bytes = fz_keep_buffer(ctx, bytes);
            entry.dict = pdf_keep_obj(ctx, dict);
            cache.StoreAhead(num, entry);
        } else {
            cache.m_seen.insert(num);
        }
        return bytes;
    }
    entry.bytes = fz_keep_buffer(ctx, bytes);
    entry.dict = pdf_keep_obj(ctx, dict);
    cache.Store(num, entry);
    return bytes;
}

fz_buffer* RawStreamCache::Load(Document& doc, int num)
{
    MuFailure failure;
    fz_buffer* bytes = Read(doc, num, false, failure);
    if (bytes == nullptr)
        RaiseMuFailure(host::kErrPDFEngine, "reading a stream", failure);
    return bytes;
}

fz_buffer* RawStreamCache::Peek(Document& doc, int num)
{
    MuFailure failure;
    return Read(doc, num, true, failure);
}

namespace {

// A document whose file is the files its copies' streams are read from.
struct ReadsSharedFiles : AreaState {
    bool shares = false;
};

}  // namespace

bool RawStreamCache::ShareFile(Document& source, int num, Document& target, int targetNum)
{
    fz_context* ctx = MuCtx();
    pdf_document* from = source.Pdf();
    pdf_document* to = target.Pdf();
    // A document with a file of its own reads its own objects from it.
    ReadsSharedFiles& reads = target.State<ReadsSharedFiles>();
    if (&source == &target || from->crypt != nullptr || !IsFileStream(from->file) ||
        (to->file != nullptr && !reads.shares))
        return false;
    // Bytes already read go as they are; a stream copied before is read
    // and kept for the copies to come, as Load does.
    RawStreamCache& cache = source.State<RawStreamCache>();
    if (cache.m_ahead.count(num) != 0 || cache.m_entries.count(num) != 0 || cache.m_seen.count(num) != 0)
        return false;
    bool shared = false;
    MuFailure failure;
    MuTry(ctx, [&] {
        pdf_xref_entry* entry = pdf_cache_object(ctx, from, num);
        if (entry->stm_buf != nullptr || entry->stm_ofs <= 0 || targetNum <= 0 || targetNum >= pdf_xref_len(ctx, to))
            return;
        pdf_xref_entry* copy = pdf_get_xref_entry_no_null(ctx, to, targetNum);
        if (copy->obj == nullptr || copy->stm_buf != nullptr)
            return;
        const int64_t base = ShareSourceFile(ctx, to, from->file);
        if (base < 0)
            return;
        // Offsets in the target count from where the source's file begins there: with a base of
        // 5000, a stream at 120 is found at 5120.
        copy->stm_ofs = base + entry->stm_ofs;
        shared = true;
    }, failure);
    // Remembered so that the next call accepts the target although its file is now set.
    reads.shares = reads.shares || shared;
    if (shared)
        cache.m_seen.insert(num);
    return shared;
}

}  // namespace pdfhost
