/*
 * Runs a script against the open document a handle stands for, reporting an unknown handle through
 * the error text instead of raising.
 */
#include "internal/DocumentScript.h"

#include "internal/DocumentStore.h"
#include "internal/ScriptEngine.h"

namespace pdfhost {

bool RunDocumentScript(host::PDDoc doc, const std::string& code, std::string& error)
{
    error.clear();
    Document* document = Documents().Find(doc);
    if (document == nullptr) {
        error = "the document is not open";
        return false;
    }
    return ScriptEngine::Run(*document, code, error);
}

}  // namespace pdfhost
