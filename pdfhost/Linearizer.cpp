#include "internal/Linearizer.h"

#include "internal/Errors.h"
#include "internal/WriterModule.h"

#include "win32/CompanionModule.h"

namespace pdfhost {

void* WriterModuleEntry(const char* entry, host::ASErrorCode error)
{
    std::string reason;
    void* address = win32::CompanionEntry(reinterpret_cast<const void*>(&WriterModuleEntry),
                                          "libpdfhost_writers.so", entry, reason);
    if (address == nullptr)
        Raise(error, reason);
    return address;
}

std::string LinearizePdf(const std::string& bytes, const std::string& password)
{
    auto linearize = reinterpret_cast<LinearizeEntry>(WriterModuleEntry("PdfhostLinearize", host::kErrPDFSave));
    std::string result;
    std::string failure;
    if (!linearize(bytes, password, result, failure))
        Raise(host::kErrPDFSave, "linearizing: " + failure);
    return result;
}

}  // namespace pdfhost
