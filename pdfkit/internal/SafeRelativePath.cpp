/*
 * Leaves the splitting to RelativePartOf, then swaps '/' for the wanted separator.
 */
#include "internal/SafeRelativePath.h"

#include "RunFiles.h"

CString MakeSafeRelativePath(const CString& path, char separator)
{
    CString result = RelativePartOf(path);
    if (separator != '/')
        result.Replace('/', separator);
    return result;
}
