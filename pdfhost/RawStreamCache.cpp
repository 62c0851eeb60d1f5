#include "internal/RawStreamCache.h"

#include "internal/Document.h"

namespace pdfhost {

RawStreamCache::~RawStreamCache()
{
    Clear();
}

void RawStreamCache::Clear()
{
    fz_context* ctx = MuCtx();
    for (auto& [num, entry] : m_entries) {
        fz_drop_buffer(ctx, entry.bytes);
        pdf_drop_obj(ctx, entry.dict);
    }
    m_entries.clear();
    m_bytes = 0;
}

void RawStreamCache::Store(int num, Entry entry)
{
    fz_context* ctx = MuCtx();
    const size_t size = entry.bytes->len;
    if (size > kCapacity) {
        fz_drop_buffer(ctx, entry.bytes);
        pdf_drop_obj(ctx, entry.dict);
        return;
    }
    if (m_bytes + size > kCapacity)
        Clear();
    auto found = m_entries.find(num);
    if (found != m_entries.end()) {
        m_bytes -= found->second.bytes->len;
        fz_drop_buffer(ctx, found->second.bytes);
        pdf_drop_obj(ctx, found->second.dict);
        m_entries.erase(found);
    }
    m_entries.emplace(num, entry);
    m_bytes += size;
}

fz_buffer* RawStreamCache::Load(Document& doc, int num)
{
    fz_context* ctx = MuCtx();
    pdf_document* pdf = doc.Pdf();
    pdf_obj* dict = nullptr;
    fz_buffer* held = nullptr;
    int64_t offset = 0;
    Mu(ctx, "reading a stream", [&] {
        pdf_xref_entry* entry = pdf_cache_object(ctx, pdf, num);
        dict = entry->obj;
        offset = entry->stm_ofs;
        held = fz_keep_buffer(ctx, entry->stm_buf);
    });
    if (held != nullptr)
        return held;

    RawStreamCache& cache = doc.State<RawStreamCache>();
    auto found = cache.m_entries.find(num);
    if (found != cache.m_entries.end() && found->second.dict == dict && found->second.offset == offset)
        return fz_keep_buffer(ctx, found->second.bytes);

    fz_buffer* bytes = nullptr;
    Mu(ctx, "reading a stream", [&] { bytes = pdf_load_raw_stream_number(ctx, pdf, num); });
    if (cache.m_seen.insert(num).second)
        return bytes;
    Entry entry;
    entry.bytes = fz_keep_buffer(ctx, bytes);
    entry.dict = pdf_keep_obj(ctx, dict);
    entry.offset = offset;
    cache.Store(num, entry);
    return bytes;
}

}  // namespace pdfhost
