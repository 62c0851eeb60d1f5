#include "internal/Linearizer.h"

#include "internal/Errors.h"
#include "internal/WriterModule.h"

#include "win32/CompanionModule.h"

namespace pdfhost {

void* WriterModuleEntry(const char* module, const char* entry, host::ASErrorCode error)
{
    std::string reason;
    void* address = win32::CompanionEntry(reinterpret_cast<const void*>(&WriterModuleEntry),
                                          module, entry, reason);
    if (address == nullptr)
        Raise(error, reason);
    return address;
}

std::string RewritePdf(const std::string& bytes, const std::string& password, const PdfRewrite& how)
{
    auto rewrite = reinterpret_cast<RewriteEntry>(WriterModuleEntry(kWritersModule, "PdfhostRewrite", host::kErrPDFSave));
    std::string result;
    std::string failure;
    if (!rewrite(bytes, password, how, result, failure))
        Raise(host::kErrPDFSave, std::string(how.linearize ? "linearizing: " : "optimizing: ") + failure);
    return result;
}

void LinearizeGraph(const ObjectGraph& graph, std::string& result)
{
    auto linearize = reinterpret_cast<LinearizeGraphEntry>(
        WriterModuleEntry(kWritersModule, "PdfhostLinearizeGraph", host::kErrPDFSave));
    std::string failure;
    if (!linearize(graph, result, failure))
        Raise(host::kErrPDFSave, "linearizing: " + failure);
}

std::string LinearizePdf(const std::string& bytes, const std::string& password)
{
    PdfRewrite how;
    how.linearize = true;
    return RewritePdf(bytes, password, how);
}

}  // namespace pdfhost
