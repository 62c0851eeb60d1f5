// Rules that keep split output names where they belong: names made from
// page texts, labels or document information stay file names inside the
// output folder.
#pragma once

#include "mfc/String.h"

namespace splitengine {

// '/' and '\' replaced by '_', so the text is one name.
CString WithoutSeparators(const CString& text);
// '\' replaced by '/' (paths from settings written on Windows).
CString WithForwardSlashes(const CString& path);

}  // namespace splitengine
