// Password security with the host's "Standard" security handler, from the
// security settings of a split or merge output.
#pragma once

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
