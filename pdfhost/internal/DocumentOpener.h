// Opening PDF files and making new documents.
#pragma once

#include "internal/Document.h"
#include "internal/FileDigest.h"
#include "internal/FileIdentity.h"

#include <memory>
#include <string>
#include <vector>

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
// one it opened. False for any other stream. A file found as it was is
// looked at again only once bytes were read from it since: until then a
// change can have reached nothing read of it.
bool FileStreamChanged(fz_stream* stream);
// Reads up to length bytes of the file such a stream reads, from the offset,
// into the caller's memory; how many it read (fewer at the end of the file
// or on an error, 0 for any other stream). A range within the stream's
// block is copied from it; one that fits a block is read with the bytes
// after it, which become the stream's block and position, as a seek and a
// read of the engine would leave them; a longer one is read straight into
// the caller's memory, the stream left as it was.
size_t ReadFileStreamAt(fz_stream* stream, int64_t offset, unsigned char* into, size_t length);
// The path such a stream was made with; empty when none.
std::string FileStreamPath(fz_stream* stream);
// Parses the stream as a PDF document; the stream is dropped whether this
// succeeds or not. Engine code, as above.
pdf_document* OpenPdfStream(fz_context* ctx, fz_stream* stream);

// A new document with no page, PDF 1.7.
std::unique_ptr<Document> CreateNewDocument();

// A page the engine cannot read, which OpenDocumentFile left out of the
// document it opened from the file.
struct LeftOutPage {
    std::string path;
    int place = 0;   // 1-based, among the pages of the file
    int object = 0;  // the page's object number
    // The file as it was found when opened, and its digest, when they
    // could be read: the same file reached by another path, or a copy of
    // its bytes, holds the same page.
    FileIdentity file;
    bool identified = false;
    FileDigest digest{};
    bool digested = false;
};
// "page 3 (object 7) cannot be read, so the document opens without it: ..."
std::string LeftOutPageText(const LeftOutPage& page);
// The pages left out of the documents opened since the last call (each page
// of each file once, in the order met: a file by its identity or its bytes
// when they could be read, else by its path), and forgets them. A run that opened a
// document without a page of its file did not do all of its work on it.
std::vector<LeftOutPage> TakeLeftOutPages();
// Why a run that met such pages is not done: the first page, named as
// "PATH: TEXT" (only TEXT when PATH is ownFile, the file the run was
// given), and how many were left out when more than one. Empty when none.
std::string LeftOutPagesReason(const std::vector<LeftOutPage>& pages, const std::string& ownFile = std::string());

}  // namespace pdfhost
