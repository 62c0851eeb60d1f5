// The copy that CopyFile, MoveFile (across file systems) and the shell file
// operations share.
#pragma once

#include <string>

#include "win32/WinTypes.h"

namespace win32_internal {

// Copies the file at source (a POSIX path) to target. The bytes go to a
// temporary sibling of the target that is renamed into place only when
// complete, so a failure leaves no partial target; with noReplace an
// existing target is never replaced (ERROR_FILE_EXISTS). Keeps permissions
// and the last write time. Sets the last error and returns false on failure.
bool CopyRegularFile(const std::string& source, const std::string& target, bool noReplace);

// Renames without ever replacing an existing entry; across file systems a
// file is copied and its source removed. Sets the last error on failure
// (ERROR_ALREADY_EXISTS when the target exists).
bool MoveNoReplace(const std::string& source, const std::string& target);

}  // namespace win32_internal
