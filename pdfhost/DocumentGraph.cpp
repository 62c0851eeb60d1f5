/*
 * Flattens a PDF document into an ObjectGraph, a run of values in which a container is followed by
 * its contents. The trailer comes first and puts the objects it refers to on a stack; emptying
 * that stack describes them and adds the references they hold, so objects nothing leads to stay
 * undescribed. Names, strings and reals keep offsets into one shared text. Stream bytes stay in
 * engine buffers that the graph's owners keep alive.
 */
#include "internal/DocumentGraph.h"

#include "internal/DeflateAhead.h"
#include "internal/HostImpl.h"
#include "internal/MuContext.h"
#include "internal/MuObjects.h"

#include <cstring>

namespace pdfhost {

namespace {

using Kind = ObjectGraph::Kind;

class Describer {
public:
    Describer(pdf_document* pdf, ObjectGraph& graph)
        : m_ctx(MuCtx()), m_pdf(pdf), m_graph(graph), m_count(pdf_xref_len(m_ctx, pdf))
    {
        m_graph.objects.resize(static_cast<size_t>(m_count));
        m_queued.resize(static_cast<size_t>(m_count));
    }

    // Carries over Root, Info and ID where present, and no other key, such as Size or Prev. With
    // Root 1 0 R, Info 2 0 R and no ID, the values are a dictionary of size 2, /Root, reference 1,
    // /Info, reference 2, and objects 1 and 2 are queued.
    void Trailer()
    {
        pdf_obj* trailer = pdf_trailer(m_ctx, m_pdf);
        static pdf_obj* const kKeys[] = {PDF_NAME(Root), PDF_NAME(Info), PDF_NAME(ID)};
        // An index, not a reference: values grows below and may move in memory before the size is
        // filled in.
        m_graph.trailer = m_graph.values.size();
        Push(Kind::Dictionary, 0, 0);
        uint32_t pairs = 0;
        for (pdf_obj* key : kKeys) {
            pdf_obj* value = pdf_dict_get(m_ctx, trailer, key);
            if (value == nullptr)
                continue;
            Describe(key);
            Describe(value);
            ++pairs;
        }
        m_graph.values[m_graph.trailer].size = pairs;
    }

    // Describes every queued object and those they reach.
    void Objects(CancelAsk* cancel)
    {
        // A document of thousands of pages describes a million objects in
        // seconds: the cancel is asked every so many.
        constexpr unsigned kObjectsBetweenAsks = 512;
        unsigned described = 0;
        // The explicit stack keeps long chains of references from deepening the recursion; only
        // directly nested arrays and dictionaries recurse.
        while (!m_pending.empty()) {
            if (cancel != nullptr && ++described % kObjectsBetweenAsks == 0)
                cancel->Step("saving the document");
            int num = m_pending.back();
            m_pending.pop_back();
            Object(num);
        }
    }

private:
    void Push(Kind kind, uint32_t size, int64_t number)
    {
        ObjectGraph::Value value;
        value.kind = kind;
        value.size = size;
        value.number = number;
        m_graph.values.push_back(value);
    }

    // The number is the offset where the text starts, so it is taken before anything is appended,
    // and the size counts the slash. The name Root, described when the text holds 10 bytes, gives
    // size 5 and number 10.
    void PushText(Kind kind, const char* bytes, size_t size, bool slash = false)
    {
        Push(kind, static_cast<uint32_t>(size + (slash ? 1 : 0)), static_cast<int64_t>(m_graph.text.size()));
        if (slash)
            m_graph.text += '/';
        m_graph.text.append(bytes, size);
    }

    void Object(int num)
    {
        pdf_obj* obj = nullptr;
        fz_buffer* data = nullptr;
        bool stream = false;
        Mu(m_ctx, "describing an object", [&] {
            pdf_xref_entry* entry = pdf_cache_object(m_ctx, m_pdf, num);
            obj = pdf_keep_obj(m_ctx, entry->obj);
            stream = entry->stm_ofs != 0 || entry->stm_buf != nullptr;
            data = fz_keep_buffer(m_ctx, entry->stm_buf);
        });
        MuObj held(obj);
        fz_context* ctx = m_ctx;
        auto drop = [ctx](const void* buffer) { fz_drop_buffer(ctx, static_cast<fz_buffer*>(const_cast<void*>(buffer))); };
        std::shared_ptr<const void> owner(data, drop);
        // pdf_is_dict looks through a reference, so an object that is itself only a reference is
        // ruled out separately.
        stream = stream && pdf_is_dict(m_ctx, obj) && !pdf_is_indirect(m_ctx, obj);
        if (stream && data == nullptr) {
            Mu(m_ctx, "reading a stream", [&] { data = pdf_load_raw_stream_number(m_ctx, m_pdf, num); });
            owner.reset(data, drop);
        }

        // This reference stays valid because objects is not resized after the constructor, unlike
        // values.
        ObjectGraph::Object& object = m_graph.objects[static_cast<size_t>(num)];
        object.value = m_graph.values.size();
        if (stream) {
            object.stream = true;
            const bool deflated = Deflate(obj, data, owner, drop);
            unsigned char* bytes = nullptr;
            object.size = fz_buffer_storage(m_ctx, data, &bytes);
            object.data = bytes;
            // The object's data points into the buffer without a copy, so the owner goes along
            // with the graph. Its deleter uses the captured context, which must outlive the graph.
            m_graph.owners.push_back(std::move(owner));
            const size_t at = m_graph.values.size();
            // Length is left out because object.size counts the bytes as they now are. DecodeParms
            // would be taken as parameters of the Filter added below, so it goes too once the
            // stream was compressed here.
            Dictionary(obj, PDF_NAME(Length), deflated ? PDF_NAME(DecodeParms) : nullptr);
            if (deflated) {
                Describe(PDF_NAME(Filter));
                Describe(PDF_NAME(FlateDecode));
                // Dictionary has already set the size to the pairs it wrote, so the added pair is
                // counted here: Type and Length give 1, then 2.
                ++m_graph.values[at].size;
            }
        } else {
            Describe(obj);
        }
    }

    // A stream without filters (but the metadata, which stays readable)
    // goes compressed: `data` becomes the compressed bytes.
    template <class Drop>
    bool Deflate(pdf_obj* dict, fz_buffer*& data, std::shared_ptr<const void>& owner, Drop drop)
    {
        if (pdf_dict_get(m_ctx, dict, PDF_NAME(Filter)) != nullptr ||
            pdf_name_eq(m_ctx, pdf_dict_get(m_ctx, dict, PDF_NAME(Type)), PDF_NAME(Metadata)) || data->len == 0)
            return false;
        fz_buffer* deflated = nullptr;
        // The owner still holds the source, and resetting it may free that buffer, so the reset
        // waits until the compressed one exists.
        fz_buffer* source = data;
        // Content read ahead of its copy may have been deflated already, by
        // the same zlib call at the same level.
        std::string ahead;
        if (Area<DeflateAhead>().Take(source->data, source->len, ahead)) {
            Mu(m_ctx, "compressing a stream", [&] {
                deflated = fz_new_buffer_from_copied_data(
                    m_ctx, reinterpret_cast<const unsigned char*>(ahead.data()), ahead.size());
            });
            data = deflated;
            owner.reset(deflated, drop);
            return true;
        }
        Mu(m_ctx, "compressing a stream", [&] {
            size_t length = 0;
            unsigned char* bytes = fz_new_deflated_data_from_buffer(m_ctx, &length, source, FZ_DEFLATE_DEFAULT);
            fz_try(m_ctx)
            {
                deflated = fz_new_buffer_from_data(m_ctx, bytes, length);
            }
            fz_catch(m_ctx)
            {
                fz_free(m_ctx, bytes);
                fz_rethrow(m_ctx);
            }
        });
        if (deflated == nullptr)
            return false;
        data = deflated;
        owner.reset(deflated, drop);
        return true;
    }

    void Dictionary(pdf_obj* dict, pdf_obj* skip, pdf_obj* skipToo = nullptr)
    {
        const int length = pdf_dict_len(m_ctx, dict);
        const size_t at = m_graph.values.size();
        Push(Kind::Dictionary, 0, 0);
        uint32_t pairs = 0;
        for (int i = 0; i < length; ++i) {
            pdf_obj* key = pdf_dict_get_key(m_ctx, dict, i);
            // The engine's predefined names are one shared constant each, so comparing pointers
            // finds them. A skipped key takes its value with it, hence pairs are counted instead
            // of taken from length.
            if (!pdf_is_name(m_ctx, key) || key == skip || key == skipToo)
                continue;
            Describe(key);
            Describe(pdf_dict_get_val(m_ctx, dict, i));
            ++pairs;
        }
        m_graph.values[at].size = pairs;
    }

    void Describe(pdf_obj* obj)
    {
        // References come first because the type tests below look through them and would describe
        // the target in place.
        if (pdf_is_indirect(m_ctx, obj)) {
            const int num = pdf_to_num(m_ctx, obj);
            if (num <= 0 || num >= m_count) {
                Push(Kind::Null, 0, 0);
                return;
            }
            if (!m_queued[static_cast<size_t>(num)]) {
                // Marked when queued, not when described, so a cycle such as a page and its Parent
                // ends and no object is queued twice.
                m_queued[static_cast<size_t>(num)] = true;
                m_pending.push_back(num);
            }
            Push(Kind::Reference, 0, num);
        } else if (pdf_is_int(m_ctx, obj)) {
            // Numbers first: most values of a document are.
            Push(Kind::Integer, 0, pdf_to_int64(m_ctx, obj));
        } else if (pdf_is_real(m_ctx, obj)) {
            // The engine's own notation, as a save writes it.
            char buffer[64];
            size_t size = 0;
            char* text = nullptr;
            Mu(m_ctx, "describing a number",
               [&] { text = pdf_sprint_obj(m_ctx, buffer, sizeof buffer, &size, obj, 1, 0); });
            PushText(Kind::Real, text, size);
            if (text != buffer)
                fz_free(m_ctx, text);
        } else if (pdf_is_name(m_ctx, obj)) {
            const char* name = pdf_to_name(m_ctx, obj);
            PushText(Kind::Name, name, std::strlen(name), true);
        } else if (pdf_is_string(m_ctx, obj)) {
            PushText(Kind::String, pdf_to_str_buf(m_ctx, obj), pdf_to_str_len(m_ctx, obj));
        } else if (pdf_is_bool(m_ctx, obj)) {
            Push(Kind::Boolean, 0, pdf_to_bool(m_ctx, obj) ? 1 : 0);
        } else if (pdf_is_array(m_ctx, obj)) {
            const int length = pdf_array_len(m_ctx, obj);
            // Each element yields a value, null included, so the size is known ahead.
            Push(Kind::Array, static_cast<uint32_t>(length), 0);
            for (int i = 0; i < length; ++i)
                Describe(pdf_array_get(m_ctx, obj, i));
        } else if (pdf_is_dict(m_ctx, obj)) {
            Dictionary(obj, nullptr);
        } else {
            Push(Kind::Null, 0, 0);
        }
    }

    fz_context* m_ctx;
    pdf_document* m_pdf;
    ObjectGraph& m_graph;
    const int m_count;
    std::vector<bool> m_queued;
    std::vector<int> m_pending;
};

}  // namespace

// The version is ten times the PDF version: 17 gives "1.7" and 20 gives "2.0". Trailer must run
// before Objects, which would otherwise find an empty stack.
ObjectGraph DescribeDocument(Document& doc, int version, CancelAsk* cancel)
{
    ObjectGraph graph;
    graph.version = std::to_string(version / 10) + "." + std::to_string(version % 10);
    Describer describer(doc.Pdf(), graph);
    describer.Trailer();
    describer.Objects(cancel);
    return graph;
}

}  // namespace pdfhost
