#include "internal/Linearizer.h"

#include "internal/Errors.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace pdfhost {

std::string LinearizePdf(const std::string& bytes, const std::string& password)
{
    std::string result;
    std::string failure;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("document", bytes.data(), bytes.size(), password.c_str());
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.setPreserveEncryption(true);
        writer.setLinearization(true);
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        result.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty())
        Raise(host::kErrPDFSave, "linearizing: " + failure);
    return result;
}

}  // namespace pdfhost
