// Opening PDF files and making new documents.
#pragma once

#include "internal/Document.h"

#include <memory>
#include <string>

namespace pdfhost {

// Opens the file. It must start with a PDF header within its first 1024
// bytes. The engine repairs a damaged file silently; allowRepair false
// refuses one that needed repair. A file that needs a password asks for it
// through the UI driver (AskDocumentPassword, three attempts; the
// authorisation procedure of DocOpen is not called), unless the password
// that opened the unchanged file, or a file of the same bytes, earlier in
// the run opens it (see PasswordMemory). The page tree is
// mended (see Document::MendPageTree); a file in which no page can be found
// is refused. Raises the file errors, kErrPDFBadFile or kErrPDFNeedPassword
// with the path in the detail.
std::unique_ptr<Document> OpenDocumentFile(const std::string& path, bool allowRepair);

// The open file as an engine stream read in blocks by positioned reads; the
// stream owns fd (closed also when this fails). Engine code: call it inside
// fz_try (it throws the engine's errors). Safe on any thread with its own
// context.
fz_stream* NewFileStream(fz_context* ctx, int fd);
// Whether the stream is one NewFileStream made: it reads its file as asked
// and holds no more of it than one block.
bool IsFileStream(fz_stream* stream);
// Parses the stream as a PDF document; the stream is dropped whether this
// succeeds or not. Engine code, as above.
pdf_document* OpenPdfStream(fz_context* ctx, fz_stream* stream);

// A new document with no page, PDF 1.7.
std::unique_ptr<Document> CreateNewDocument();

}  // namespace pdfhost
