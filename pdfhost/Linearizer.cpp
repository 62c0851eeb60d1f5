#include "internal/Linearizer.h"

#include "internal/Errors.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace pdfhost {

namespace {

void DropMetadata(QPDF& pdf)
{
    QPDFObjectHandle root = pdf.getRoot();
    if (root.hasKey("/Metadata"))
        root.removeKey("/Metadata");
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (!info.isDictionary())
        return;
    for (const std::string& key : info.getKeys())
        if (key != "/Title")
            info.removeKey(key);
}

// zlib's level for the streams qpdf compresses; -1 is zlib's default.
class CompressionLevel {
public:
    explicit CompressionLevel(int level) { Pl_Flate::setCompressionLevel(level >= 1 && level <= 9 ? level : -1); }
    ~CompressionLevel() { Pl_Flate::setCompressionLevel(-1); }
    CompressionLevel(const CompressionLevel&) = delete;
    CompressionLevel& operator=(const CompressionLevel&) = delete;
};

}  // namespace

std::string RewritePdf(const std::string& bytes, const std::string& password, const PdfRewrite& how)
{
    std::string result;
    std::string failure;
    try {
        CompressionLevel level(how.compressionLevel);
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("document", bytes.data(), bytes.size(), password.c_str());
        if (how.dropMetadata)
            DropMetadata(pdf);
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.setPreserveEncryption(true);
        writer.setCompressStreams(true);
        if (how.recompress)
            writer.setRecompressFlate(true);
        if (how.objectStreams)
            writer.setObjectStreamMode(qpdf_o_generate);
        writer.setLinearization(how.linearize);
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        result.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty())
        Raise(host::kErrPDFSave, std::string(how.linearize ? "linearizing: " : "optimizing: ") + failure);
    return result;
}

std::string LinearizePdf(const std::string& bytes, const std::string& password)
{
    PdfRewrite how;
    how.linearize = true;
    return RewritePdf(bytes, password, how);
}

}  // namespace pdfhost
