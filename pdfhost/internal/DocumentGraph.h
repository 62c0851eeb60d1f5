// Describes a document for the linearizer as plain data (see ObjectGraph.h):
// the objects reachable from the trailer's /Root, /Info and /ID, numbered as
// the engine numbers them, streams with their encoded bytes; a stream
// without a filter (but the metadata) is compressed, as a save compresses
// it. An object the engine cannot load raises kErrPDFEngine.
#pragma once

#include "internal/CancelAsk.h"
#include "internal/Document.h"
#include "internal/ObjectGraph.h"

namespace pdfhost {

// version: the header's version x10. A cancel is asked every so many
// objects (kErrCancelled when it answers true).
ObjectGraph DescribeDocument(Document& doc, int version, CancelAsk* cancel = nullptr);

}  // namespace pdfhost
