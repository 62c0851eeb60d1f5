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
// stream owns fd (closed also when this fails) and keeps the file's path
// (null: none) and its identity as it finds it now. Engine code: call it
// inside fz_try (it throws the engine's errors). Safe on any thread with its
// own context.
fz_stream* NewFileStream(fz_context* ctx, int fd, const char* path = nullptr);
// Whether the stream is one NewFileStream made: it reads its file as asked
// and holds no more of it than one block.
bool IsFileStream(fz_stream* stream);
// Whether the file such a stream reads was changed in place since the
// stream was made (another size or modification time, one fstat): what
// the engine parsed of it then no longer tells where its bytes are, and
// what is still to be read of it reads as cut short or other bytes. A file
// replaced by another under its name is not changed: the stream reads the
// one it opened. False for any other stream.
bool FileStreamChanged(fz_stream* stream);
// The path such a stream was made with; empty when none.
std::string FileStreamPath(fz_stream* stream);
// Parses the stream as a PDF document; the stream is dropped whether this
// succeeds or not. Engine code, as above.
pdf_document* OpenPdfStream(fz_context* ctx, fz_stream* stream);

// A new document with no page, PDF 1.7.
std::unique_ptr<Document> CreateNewDocument();

}  // namespace pdfhost
