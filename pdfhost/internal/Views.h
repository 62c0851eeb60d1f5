// Document views: documents shown in the viewer's windows (visible or
// hidden). The active view is the visible view opened or activated last.
// A view opened from a file (OpenPathInViewer, OpenFileInView) owns its
// document and closes it with itself; a view opened on a document the
// caller holds (OpenDocView) leaves it open. A document that closes takes
// its views with it.
#pragma once

#include "host/Types.h"

#include <string>

namespace pdfhost {

// Opens the PDF file in a new view that owns the document. Raises the
// opening errors (missing file, not a PDF, ...).
host::AVDoc OpenFileInView(const std::string& path, bool visible);
// The document the view shows; raises for a view that is gone.
host::PDDoc ViewDocument(host::AVDoc view);
// Closes every view (and the documents they own).
void CloseAllViews();
size_t ViewCount();

}  // namespace pdfhost
