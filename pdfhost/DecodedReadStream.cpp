#include "internal/DecodedReadStream.h"

#include "internal/Errors.h"
#include "internal/MuContext.h"

#include <algorithm>
#include <cstring>

namespace pdfhost {

std::unique_ptr<DecodedReadStream> DecodedReadStream::Open(pdf_document* doc, pdf_obj* stream)
{
    fz_context* ctx = MuCtx();
    fz_stream* opened = nullptr;
    MuFailure failure;
    if (!MuTry(ctx, [&] { opened = pdf_open_stream(ctx, stream); }, failure) || opened == nullptr)
        return nullptr;
    return std::unique_ptr<DecodedReadStream>(new DecodedReadStream(pdf_keep_document(ctx, doc), opened));
}

DecodedReadStream::~DecodedReadStream()
{
    fz_context* ctx = MuCtx();
    fz_drop_stream(ctx, m_stream);
    pdf_drop_document(ctx, m_doc);
}

void DecodedReadStream::NoteWarning(void* user, const char* message)
{
    auto* self = static_cast<DecodedReadStream*>(user);
    if (self->m_damage.empty())
        self->m_damage = message != nullptr && *message != '\0' ? message : "the data cannot be decoded";
}

int32_t DecodedReadStream::Read(char* buffer, int32_t count)
{
    if (buffer == nullptr || count <= 0)
        return 0;
    fz_context* ctx = MuCtx();
    size_t total = 0;
    if (!m_ended) {
        // The engine reports damaged data as warnings while it decodes, and
        // repeats of one warning only once: the buffered one goes first, so
        // each warning of this stream reaches the note.
        void* quietUser = nullptr;
        fz_warning_cb* quiet = fz_warning_callback(ctx, &quietUser);
        fz_flush_warnings(ctx);
        fz_set_warning_callback(ctx, &NoteWarning, this);
        const size_t wanted = static_cast<size_t>(count);
        while (total < wanted) {
            size_t available = 0;
            MuFailure failure;
            // Only what the filters have decoded is copied: an error of a
            // filter loses none of the bytes decoded before it.
            if (!MuTry(ctx, [&] { available = fz_available(ctx, m_stream, wanted - total); }, failure)) {
                if (m_damage.empty())
                    m_damage = failure.message[0] != '\0' ? failure.message : "the data cannot be decoded";
                m_ended = true;
                break;
            }
            if (available == 0) {
                m_ended = true;
                break;
            }
            const size_t n = std::min(available, wanted - total);
            std::memcpy(buffer + total, m_stream->rp, n);
            m_stream->rp += n;
            total += n;
        }
        fz_flush_warnings(ctx);
        fz_set_warning_callback(ctx, quiet, quietUser);
        if (m_ended && m_damage.empty() && m_stream->error)
            m_damage = "the data cannot be read whole";
    }
    if (total == 0 && m_ended && !m_damage.empty() && !m_damageReported) {
        m_damageReported = true;
        Raise(host::kErrFileIO, "the stream's data is damaged: " + m_damage);
    }
    return static_cast<int32_t>(total);
}

host::ASErrorCode DecodedReadStream::Write(const char*, size_t)
{
    return host::kErrBadFileMode;
}

}  // namespace pdfhost
