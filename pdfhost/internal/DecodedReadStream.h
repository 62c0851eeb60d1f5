// A host stream over a PDF stream's decoded content, read from the engine
// block by block: a stream that decodes large (a few hundred kilobytes of
// Flate data can hold gigabytes) never lies in memory whole.
#pragma once

#include "internal/HostStream.h"

#include <string>

struct fz_stream;
struct pdf_document;
struct pdf_obj;

namespace pdfhost {

class DecodedReadStream : public HostStream {
public:
    // Opens the stream object of the document; null when the engine cannot
    // open it. The document stays alive while the stream is open.
    static std::unique_ptr<DecodedReadStream> Open(pdf_document* doc, pdf_obj* stream);
    ~DecodedReadStream() override;
    DecodedReadStream(const DecodedReadStream&) = delete;
    DecodedReadStream& operator=(const DecodedReadStream&) = delete;

    // Fills the buffer but at the end. Data that cannot be decoded (an
    // error of a filter, or the engine's warning that the data is cut
    // short or does not match its checksum) ends the content: every byte
    // decoded before it is handed over, then the read that finds the end
    // raises kErrFileIO with the reason, once; reads after that give 0.
    int32_t Read(char* buffer, int32_t count) override;
    host::ASErrorCode Write(const char*, size_t) override;
    bool CanRead() const override { return true; }

private:
    DecodedReadStream(pdf_document* doc, fz_stream* stream) : m_doc(doc), m_stream(stream) {}
    static void NoteWarning(void* user, const char* message);

    pdf_document* m_doc;
    fz_stream* m_stream;
    bool m_ended = false;
    bool m_damageReported = false;
    std::string m_damage;
};

}  // namespace pdfhost
