// The user and computer names as the naming code writes them: read into a
// 16-character buffer, empty when they do not fit or cannot be read.
#pragma once

#include "mfc/String.h"

namespace splitnames {

CString UserName();
CString ComputerName();

}  // namespace splitnames
