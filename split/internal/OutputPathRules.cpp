/*
 * Replaces separators in a copy of the text: "a\b/c" becomes the single name "a_b_c" or the path
 * "a/b/c".
 */
#include "internal/OutputPathRules.h"

namespace splitengine {

CString WithoutSeparators(const CString& text)
{
    CString result = text;
    result.Replace('/', '_');
    result.Replace('\\', '_');
    return result;
}

CString WithForwardSlashes(const CString& path)
{
    CString result = path;
    result.Replace('\\', '/');
    return result;
}

}  // namespace splitengine
