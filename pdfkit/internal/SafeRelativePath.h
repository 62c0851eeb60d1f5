// Relative paths built from document texts (bookmark titles) that must stay
// inside the folder they are later joined to.
#pragma once

#include "mfc/String.h"

// Splits the path at '/' and '\', drops empty, "." and ".." components (so
// no leading separator and no step upwards is left) and joins the rest with
// the separator given. Components keep their text otherwise.
CString MakeSafeRelativePath(const CString& path, char separator);
