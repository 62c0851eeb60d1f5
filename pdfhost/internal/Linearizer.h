// Rewrites a PDF file linearised ("fast web view"), through qpdf's library:
// the engine's own linearised output does not pass a linearisation check.
// The input is opened with the password given and keeps its encryption.
#pragma once

#include <string>

namespace pdfhost {

// The linearised bytes; raises kErrPDFSave with qpdf's message on failure.
std::string LinearizePdf(const std::string& bytes, const std::string& password);

}  // namespace pdfhost
