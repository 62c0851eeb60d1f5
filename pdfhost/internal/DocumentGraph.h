// Describes a document for the linearizer as plain data (see ObjectGraph.h):
// the objects reachable from the trailer's /Root, /Info and /ID, numbered as
// the engine numbers them, streams with their encoded bytes. An object the
// engine cannot load reads as null, as a save would write it.
#pragma once

#include "internal/Document.h"
#include "internal/ObjectGraph.h"

namespace pdfhost {

// version: the header's version x10. Raises kErrPDFEngine when the engine
// fails.
ObjectGraph DescribeDocument(Document& doc, int version);

}  // namespace pdfhost
