// JavaScript on a document (Forms DocRunScript, the batch command
// "JavaScript"), over MuJS.
//
// The script runs with `this` a small document object:
//   this.numPages            the page count (read-only)
//   this.pageNum             0 (a plain property the script may set)
//   this.info                Title, Author, Subject, Keywords, Creator,
//                            Producer, CreationDate, ModDate present in the
//                            document information, as strings; after the
//                            script (also one that failed) every string
//                            entry it added or changed is written into the
//                            document information (keys up to 127 bytes;
//                            an entry it deleted stays in the document)
//   this.documentFileName    the file's name, "" for a new document
//   this.flattenPages(a, b)  flattens pages a .. b (0-based; no argument:
//                            every page; one: that page); RangeError for
//                            pages outside the document
//   this.getField(name)      the field of that full name, or null:
//                            { name, type, value } where value reads the
//                            field's value as text and, for a text field or
//                            choice, sets it
// and the globals:
//   app.alert(text | {cMsg, nIcon, nType})  the host's alert through the UI
//                            driver, captioned with the host's name; nType 1 OK/Cancel, 2 Yes/No, 3
//                            Yes/No/Cancel; answers 1 OK, 2 Cancel, 3 No,
//                            4 Yes
//   app.viewerVersion, app.platform
//   console.println(text)    a transcript line CONSOLE "text"
//   console.show/hide/clear  nothing
// On a document whose security refuses changes as it was opened (see
// DocumentSecurity::Permits: modify for the information and flattenPages,
// form modify or fill-in for a field's value) setting, deleting or replacing
// this.info or an entry of it, flattenPages and setting a field's value
// throw the host's security error, which the script may catch:
//   NotAllowedError: Security settings prevent access to this property or method.
// A change that reaches this.info past that (a property defined on it
// rather than set) is not written, and ends the script with that error.
// Nothing else: no file, network or process is reachable (the engine's core
// has none and none is added). A script may allocate at most 64 MB and runs
// at most 30 seconds, checked whenever it allocates (the engine has no other
// hook: a loop that never allocates runs until the host's own timeout);
// past either it ends with an error.
//
// A syntax or run-time error ends the script with false, the error's text,
// and a transcript line ERROR script "<file name>": <text>. What the script
// changed before the error stays changed.
#pragma once

#include <string>

namespace pdfhost {

class Document;

class ScriptEngine {
public:
    static bool Run(Document& doc, const std::string& code, std::string& error);
};

}  // namespace pdfhost
