// The files a new document's copied streams are read from when it is
// written (see RawStreamCache::ShareFile), as the one stream the engine
// reads a document's file through. The first source's file is the
// document's file as it is; once a second source's file joins, the
// document's file becomes a stream over all of them, each file at an offset
// of its own (the first at 0, far apart: no file reaches the next one's), so
// a copied stream is found at its offset in its source's file plus its
// file's. The stream reads each file through that file's own stream (a
// file stream of DocumentOpener.h), handing out the bytes that stream read.
#pragma once

#include "internal/MuContext.h"

#include <cstdint>

namespace pdfhost {

// The offset at which the document's file shows the bytes of the file
// stream `source` (kept), made the document's file or joined to it: 0 when
// the document has no file yet or reads that one; -1, nothing changed, when
// the document reads a file of another kind or as many files as it can.
// Engine code: call it inside fz_try.
int64_t ShareSourceFile(fz_context* ctx, pdf_document* doc, fz_stream* source);

// The file stream of a document's file that was changed in place since it
// was opened (FileStreamChanged): the file itself, or one of the files it
// reads for ShareSourceFile; null when none was.
fz_stream* ChangedFileOf(fz_stream* file);

}  // namespace pdfhost
