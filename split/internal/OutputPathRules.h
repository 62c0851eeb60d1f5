// Rules that keep split output names where they belong: names made from
// page texts, labels or document information stay file names inside the
// output folder, and no output ever takes the input file's place.
#pragma once

#include "mfc/String.h"

namespace splitengine {

// The first n characters of the UTF-8 text (never half a character); empty
// for n <= 0.
CString FirstCharacters(const CString& text, int n);
// '/' and '\' replaced by '_', so the text is one name.
CString WithoutSeparators(const CString& text);
// Splits at '/' and '\', drops empty, "." and ".." components and joins the
// rest with '/': a path that cannot leave the folder it is joined to.
CString SafeRelativePath(const CString& path);
// '\' replaced by '/' (paths from settings written on Windows).
CString WithForwardSlashes(const CString& path);
// Both paths lead to the same file: compared by the real path of their
// folders (links and "." or ".." resolved) and their names, and by device
// and inode when both exist. False when either is empty.
bool IsSameFile(const CString& a, const CString& b);

}  // namespace splitengine
