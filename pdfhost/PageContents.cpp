/*
 * Keeps the parsed content of pages in per-document state, counted by acquires, and writes changed
 * content back to a page as new streams. Acquire parses a page on the first request and shares
 * that object until Release has been called as often, while Find looks without counting. Write
 * does not touch that table: it compares change stamps, has the writer produce bytes, and replaces
 * the page's Contents and Resources.
 */
#include "internal/PageContents.h"

#include "internal/AreaStore.h"
#include "internal/ContentParser.h"
#include "internal/ContentWriter.h"
#include "internal/Document.h"

#include <map>

namespace pdfhost {

namespace {

struct AcquiredContents : AreaState {
    struct Entry {
        std::shared_ptr<PdeContent> content;
        int acquires = 0;
    };
    std::map<int, Entry> pages;
};

// Drops an engine buffer when it goes.
struct BufferHolder {
    fz_buffer* buffer = nullptr;
    ~BufferHolder() { fz_drop_buffer(MuCtx(), buffer); }
};

}  // namespace

// The reference that comes back is the document's own: the one made by adding the stream is
// dropped here, once its number is known, so callers do not drop the result.
pdf_obj* PageContents::NewStream(Document& doc, const std::string& bytes)
{
    fz_context* ctx = MuCtx();
    pdf_document* pdf = doc.Pdf();
    BufferHolder holder;
    pdf_obj* ref = nullptr;
    Mu(ctx, "writing page content", [&] {
        holder.buffer = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(bytes.data()),
                                                       bytes.size());
        ref = pdf_add_stream(ctx, pdf, holder.buffer, nullptr, 0);
    });
    int num = pdf_to_num(ctx, ref);
    pdf_drop_obj(ctx, ref);
    return doc.IndirectRef(num);
}

std::shared_ptr<PdeContent> PageContents::Acquire(Document& doc, int pageNumber, pdf_obj* page)
{
    AcquiredContents& acquired = doc.State<AcquiredContents>();
    AcquiredContents::Entry& entry = acquired.pages[pageNumber];
    if (!entry.content) {
        try {
            entry.content = ContentParser::ParsePage(doc, page);
        } catch (...) {
            // Without this the empty entry would stay, and Release would find a page that was
            // never acquired.
            acquired.pages.erase(pageNumber);
            throw;
        }
    }
    ++entry.acquires;
    return entry.content;
}

bool PageContents::Release(Document& doc, int pageNumber)
{
    AcquiredContents& acquired = doc.State<AcquiredContents>();
    auto found = acquired.pages.find(pageNumber);
    if (found == acquired.pages.end())
        return false;
    // After two acquires the first release leaves 1 and the entry stays; the second reaches 0 and
    // erases it. Callers still holding the shared pointer keep the content alive.
    if (--found->second.acquires <= 0)
        acquired.pages.erase(found);
    return true;
}

std::shared_ptr<PdeContent> PageContents::Find(Document& doc, int pageNumber)
{
    AcquiredContents& acquired = doc.State<AcquiredContents>();
    auto found = acquired.pages.find(pageNumber);
    return found == acquired.pages.end() ? nullptr : found->second.content;
}

bool PageContents::Write(Document& doc, pdf_obj* page, PdeContent& content)
{
    if (content.LastChange() <= content.m_written)
        return false;
    ContentWriter writer(doc, content.m_scope);
    ContentWriter::Output output = writer.Write(content);
    fz_context* ctx = MuCtx();
    pdf_obj* resources = writer.Resources();
    if (!output.keepsOriginal) {
        pdf_obj* stream = NewStream(doc, output.bytes);
        Mu(ctx, "writing page content", [&] {
            pdf_dict_put(ctx, page, PDF_NAME(Contents), stream);
            pdf_dict_put(ctx, page, PDF_NAME(Resources), resources);
        });
    } else {
        pdf_obj* before = NewStream(doc, output.before);
        pdf_obj* after = NewStream(doc, output.after);
        // Taken from the content, not from the page, whose Contents an earlier Write may have
        // replaced.
        pdf_obj* original = content.m_original;
        Mu(ctx, "writing page content", [&] {
            pdf_obj* array = pdf_dict_put_array(ctx, page, PDF_NAME(Contents), 3);
            pdf_array_push(ctx, array, before);
            // Contents may not nest arrays, so an original array is spread out: three original
            // streams give an array of five.
            if (pdf_is_array(ctx, original)) {
                int n = pdf_array_len(ctx, original);
                for (int i = 0; i < n; ++i)
                    pdf_array_push(ctx, array, pdf_array_get(ctx, original, i));
            } else if (original != nullptr) {
                pdf_array_push(ctx, array, original);
            }
            pdf_array_push(ctx, array, after);
            pdf_dict_put(ctx, page, PDF_NAME(Resources), resources);
        });
    }
    // A fresh stamp, later than the changes just written, makes the next Write return false until
    // something changes again.
    content.m_written = PdeObject::NextStamp();
    return true;
}

}  // namespace pdfhost
