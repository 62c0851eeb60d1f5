// The auto-rename's new names: a path for an existing PDF file built from
// file-name parts and the file's own content.
#pragma once

#include "FileNamePart.h"

#include "mfc/Array.h"
#include "mfc/String.h"

class CRunFiles;
class INamingDocumentOpener;

// The new path of the file at position n (0-based) of the rename list: the
// file's folder, the name assembled from the parts (made a valid file name),
// '.', the file's extension (a file without one gets a name ending in '.'),
// then the name the run's account gives the file ("<name>_1.pdf", ... past
// anything on disk and every other file of the run; the file itself does
// not count as taken, so it keeps a name it already bears). Parts that read
// the file (page label, area text, search hit, a custom text with '<') open
// it once through the opener, on page 0; when it does not open they give
// nothing and the next such part tries again. A page range gives nothing.
// False when the account has no name for it (newPath the name unnumbered).
bool BuildFileNameFromParts(int n, LPCSTR inputPath, const CArray<CFileNamePart>& parts, CString& newPath,
                            INamingDocumentOpener& opener, const CRunFiles& files);
