#include "internal/SafeRelativePath.h"

CString MakeSafeRelativePath(const CString& path, char separator)
{
    CString result;
    CString component;
    const int length = path.GetLength();
    for (int i = 0; i <= length; ++i) {
        const char ch = i < length ? path[i] : '/';
        if (ch != '/' && ch != '\\') {
            component += ch;
            continue;
        }
        if (!component.IsEmpty() && component != "." && component != "..") {
            if (!result.IsEmpty())
                result += separator;
            result += component;
        }
        component.Empty();
    }
    return result;
}
