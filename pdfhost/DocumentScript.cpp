#include "internal/DocumentScript.h"

namespace pdfhost {

bool RunDocumentScript(host::PDDoc, const std::string&, std::string& error)
{
    error = "JavaScript is not implemented in this host";
    return false;
}

}  // namespace pdfhost
