/*
 * Reads each name into a fixed buffer whose 16 characters include the terminating zero, so a name
 * longer than 15 characters gives an empty string.
 */
#include "SystemNames.h"

#include "win32/SystemInfo.h"

namespace splitnames {

namespace {

const DWORD kNameBuffer = 16;

}  // namespace

CString UserName()
{
    char buffer[kNameBuffer] = {};
    DWORD size = kNameBuffer;
    return GetUserNameA(buffer, &size) ? CString(buffer) : CString();
}

CString ComputerName()
{
    char buffer[kNameBuffer] = {};
    DWORD size = kNameBuffer;
    return GetComputerNameA(buffer, &size) ? CString(buffer) : CString();
}

}  // namespace splitnames
