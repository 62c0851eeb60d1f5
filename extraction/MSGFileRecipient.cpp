/*
 * Sorts the properties of one recipient into its name, address and type as they arrive.
 */
#include "MSGFileRecipient.h"

#include "MSGFile.h"
#include "MSGProperty.h"

bool CMSGFileRecipient::ApplyProperty(const CMSGProperty& property)
{
    switch (property.m_nIdentifier) {
    case 0x3001:
        m_strDisplayName = property.m_strValue;
        return true;
    case 0x3003:
    case 0x39FE:
        m_strAddress = property.m_strValue;
        return true;
    case 0x403E:
        // A rejected 0x403E value keeps the earlier address but still counts as taken; the other
        // address properties overwrite it unchecked.
        if (IsValidEmailAddress(property.m_strValue))
            m_strAddress = property.m_strValue;
        return true;
    case 0x0C15:
        m_nRecipientType = static_cast<LONG>(property.m_nValue);
        return true;
    default:
        return false;
    }
}
