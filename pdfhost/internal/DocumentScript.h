// Runs JavaScript on a document: the work of the host's batch command
// "JavaScript" and of the forms support's DocRunScript.
#pragma once

#include "host/Types.h"

#include <string>

namespace pdfhost {

// Runs the code with the document as "this" (the object model is in
// ScriptEngine.h). False with a readable reason when the script fails or
// cannot run (a syntax or run-time error, a closed document); a failed
// script also leaves an ERROR line in the transcript.
bool RunDocumentScript(host::PDDoc doc, const std::string& code, std::string& error);

}  // namespace pdfhost
