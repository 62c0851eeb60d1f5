// Writes a document to a file for PDModel DocSave, DocSaveWithParams and
// DocWriteToPath.
//
// Every save writes the whole file: streams compressed, unused objects left
// out with kSaveCollectGarbage (the live document is never renumbered), the
// document's security as DocumentSecurity decides, and with kSaveLinearized
// the file rewritten linearised. The bytes go to a sibling temporary file
// that replaces the target only once complete, so a failed save leaves an
// existing file as it was (devices such as /dev/full are written in place).
// A save given a cancel procedure asks it between pieces of its work (the
// objects described for the linearizer, every block written): once it
// answers true the save stops and raises kErrCancelled, leaving no file of
// its own and an existing file at the path as it was.
// A document without a permanent identifier gets one at its first save.
// A document marked delete-on-close that is saved under another path leaves
// its previous file, which is removed, and keeps the new one.
#pragma once

#include "internal/Document.h"
#include "internal/Linearizer.h"

#include "host/Records.h"

#include <string>

namespace pdfhost {

struct SaveRequest {
    std::string path;
    uint16_t flags = host::kSaveFull | host::kSaveCollectGarbage;
    // PDF version x10 to write (at least what the encryption needs); 0 keeps
    // the document's.
    int version = 0;
    // A copy: the document keeps its own file and flags.
    bool copy = false;
    host::HostProgressMonitor* monitor = nullptr;
    void* monitorClient = nullptr;
    host::HostCancelProc cancel = nullptr;
    void* cancelClient = nullptr;
    // The optimizer's rewrite of the written file (kSaveLinearized adds
    // linearisation to it); null: none.
    const PdfRewrite* rewrite = nullptr;
};

// Raises the file error of the target (with its path), kErrCancelled or
// kErrPDFSave.
void SaveDocument(Document& doc, const SaveRequest& request);

}  // namespace pdfhost
