// Runs JavaScript on a document: the work of the host's batch command
// "JavaScript".
#pragma once

#include "host/Types.h"

#include <string>

namespace pdfhost {

// Runs the code with the document as "this". False with a readable reason
// when the script fails or cannot run. The host has no JavaScript engine
// yet: every call fails with "JavaScript is not implemented in this host".
bool RunDocumentScript(host::PDDoc doc, const std::string& code, std::string& error);

}  // namespace pdfhost
