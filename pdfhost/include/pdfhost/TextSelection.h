// The text selection of the viewer's active view, as a person makes it with
// the viewer's "Select Text" tool. Plug-ins read it through AcroView
// ViewSelectionType and ViewTextSelectionBounds.
#pragma once

#include "host/Types.h"

#include <cstdint>

namespace pdfhost {

// Gives the active view a text selection: the page index (0-based) and the
// selection's bounding rectangle in page space (16.16 points). False, and
// nothing selected, when no view is active or its document has no such
// page. The host must be running.
bool SelectTextInActiveView(int32_t pageIndex, const host::ASFixedRect& bounds);

}  // namespace pdfhost
