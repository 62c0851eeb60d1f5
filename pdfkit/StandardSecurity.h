// Password security with the host's "Standard" security handler, from the
// security settings of a split or merge output.
#pragma once

#include "mfc/String.h"

class CAcrobatDoc;
class CSecuritySettings;

// Puts the settings' passwords and permissions on the document (128-bit key)
// and marks it for a full save; the security takes effect when the document
// is saved. True without change when the settings ask for no protection.
// Passwords: the "Password" value (or the one the file mapping gives the
// document's file name, when the mapping is on) and the "PermPassword" value,
// each with white space at both ends removed and cut to 255 bytes (never
// inside a character); each counts only when not empty and password
// protection is on. False, with the document unchanged, when neither
// password counts; false on a host error (the handler may then be set).
bool ApplyStandardSecurity(CAcrobatDoc& document, const CSecuritySettings& settings);

// Whether ApplyStandardSecurity can carry the settings to a document saved
// under the file name (the name the file mapping looks up): true when the
// settings ask for no protection or a password counts. Nothing is opened.
bool CanApplyStandardSecurity(const CSecuritySettings& settings, LPCSTR outputFileName);
// Why security the settings ask for cannot be applied, naming the
// restricted permissions by their settings keys ("CanPrint, CanCopy") and
// the missing "PasswordProtect" or password.
CString DescribeSecurityConflict(const CSecuritySettings& settings);
