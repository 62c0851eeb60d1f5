// CMSGFileRecipient: one recipient of an e-mail message file, as the
// message reader keeps it.
#pragma once

#include "mfc/StringW.h"

class CMSGProperty;

const LONG kRecipientTypeTo = 1;
const LONG kRecipientTypeCC = 2;

class CMSGFileRecipient {
public:
    // Takes display name (0x3001), address (0x3003, 0x39FE; 0x403E when it is
    // a valid e-mail address) and recipient type (0x0C15). False for any
    // other identifier.
    bool ApplyProperty(const CMSGProperty& property);

    CStringW m_strDisplayName;
    CStringW m_strAddress;
    // 1 To, 2 CC; other values are kept and not used.
    LONG m_nRecipientType = 0;
};
