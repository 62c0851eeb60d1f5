/*
 * Puts one file-name part into words and carries its settings to and from a cabinet.
 * GetDescription handles the kinds that have more to tell and leaves the rest to
 * GetShortDescription, so those are worded in one place. SaveToCab and LoadFromCab mirror each
 * other: a key renamed or retyped in one must change in the other, or the saved value is lost to
 * its default.
 */
#include "FileNamePart.h"

#include "LengthUnits.h"
#include "NumericHelpers.h"
#include "SettingsCabinet.h"

#include "host/Host.h"

namespace AX = host::ASExtra;

CFileNamePart::CFileNamePart()
{
    m_SearchQuery.m_bUseRegExp = true;
}

CString CFileNamePart::GetDescription() const
{
    CString text;
    switch (m_nFileConstructionMode) {
    case kPartNumber:
        text.Format("Add incrementing number from %d", m_nStartingNumber);
        return text;
    case kPartAreaText:
        // Each edge goes from fixed point to a double before the unit conversion. One decimal is
        // shown, so areas that differ by less can read the same.
        text.Format("Add text from page (%3.1f,%3.1f,%3.1f,%3.1f)",
                    ConvertPointsToPageUnits(ASFixedToDouble(m_rectPage.left)),
                    ConvertPointsToPageUnits(ASFixedToDouble(m_rectPage.right)),
                    ConvertPointsToPageUnits(ASFixedToDouble(m_rectPage.top)),
                    ConvertPointsToPageUnits(ASFixedToDouble(m_rectPage.bottom)));
        return text;
    case kPartSearchText:
        // GetString supplies the plain character pointer that %s needs; a CString object should
        // not go through a variable argument list.
        text.Format("Add text by search: %s", m_SearchQuery.m_strPattern.GetString());
        return text;
    case kPartLetters:
        return "Add auto-incrementing letter";
    default:
        return GetShortDescription();
    }
}

CString CFileNamePart::GetShortDescription() const
{
    CString text;
    switch (m_nFileConstructionMode) {
    case kPartNumber:
        text.Format("Add number from %d", m_nStartingNumber);
        return text;
    case kPartLetters:
        return "Add letter";
    case kPartPageRange:
        return "Add page range";
    case kPartPageLabel:
        return "Add page label";
    case kPartAreaText:
        return "Add text from page";
    case kPartSearchText:
        return "Add text by search";
    case kPartCustomText:
        // The text is shown as entered, with its placeholders unexpanded.
        return "Custom Text: " + m_strCustomText;
    case kPartInputName:
        return "Add original filename";
    default:
        return "Unknown";
    }
}

bool CFileNamePart::SaveToCab(host::ASCab cab) const
{
    AX::CabPutInt(cab, "FileConstructionMode", m_nFileConstructionMode);
    // The edges are stored as doubles, which hold every 16.16 value exactly: 98304 in fixed point
    // is saved as 1.5 and loads as 98304 again.
    AX::CabPutDouble(cab, "PageRectLeft", ASFixedToDouble(m_rectPage.left));
    AX::CabPutDouble(cab, "PageRectRight", ASFixedToDouble(m_rectPage.right));
    AX::CabPutDouble(cab, "PageRectTop", ASFixedToDouble(m_rectPage.top));
    AX::CabPutDouble(cab, "PageRectBottom", ASFixedToDouble(m_rectPage.bottom));
    AX::CabPutInt(cab, "StartingNumber", m_nStartingNumber);
    AX::CabPutInt(cab, "PageNumber", m_nPageNumber);
    AX::CabPutInt(cab, "IncrementBy", m_nIncrementBy);
    AX::CabPutInt(cab, "NumPadWithZeroes", m_nNumPadWithZeroes);
    AX::CabPutBool(cab, "AddSpaceInFront", m_bAddSpaceInFront);
    PutCabText("CustomText", cab, m_strCustomText);
    // If no sub-cabinet can be made, the other settings are still saved and the result is still
    // true. Loading then takes the branch for a missing rule.
    host::ASCab query = AX::CabNew();
    if (!host::IsNull(query)) {
        m_SearchQuery.SaveToCab(query);
        AX::CabPutCab(cab, "SearchQuery", query);
    }
    return true;
}

bool CFileNamePart::LoadFromCab(host::ASCab cab)
{
    m_nFileConstructionMode = AX::CabGetInt(cab, "FileConstructionMode", kPartNumber);
    // A stored kind of 8 or more becomes a number part, so a kind unknown to this code still gives
    // a part that can be used.
    if (m_nFileConstructionMode > kPartLastKind)
        m_nFileConstructionMode = kPartNumber;
    m_rectPage.left = DoubleToASFixed(AX::CabGetDouble(cab, "PageRectLeft", 0.0));
    m_rectPage.right = DoubleToASFixed(AX::CabGetDouble(cab, "PageRectRight", 0.0));
    m_rectPage.top = DoubleToASFixed(AX::CabGetDouble(cab, "PageRectTop", 0.0));
    m_rectPage.bottom = DoubleToASFixed(AX::CabGetDouble(cab, "PageRectBottom", 0.0));
    // The fallbacks for the numbers repeat the member initializers in the class, so an empty
    // cabinet gives the same numbering as a new part. Keep the two in step.
    m_nStartingNumber = GetCabSettingNumber("StartingNumber", cab, 1);
    m_nPageNumber = GetCabSettingNumber("PageNumber", cab, 0);
    m_nIncrementBy = GetCabSettingNumber("IncrementBy", cab, 1);
    m_nNumPadWithZeroes = GetCabSettingNumber("NumPadWithZeroes", cab, 0);
    m_bAddSpaceInFront = AX::CabGetBool(cab, "AddSpaceInFront", false);
    m_strCustomText = GetCabString("CustomText", cab, "");
    host::ASCab query = AX::CabGetCab(cab, "SearchQuery");
    if (!host::IsNull(query)) {
        m_SearchQuery.LoadFromCab(query);
    } else {
        // The object may hold a rule from an earlier load, so the pattern has to be cleared
        // explicitly. The switch is set to the value the constructor gives it.
        m_SearchQuery.m_strPattern.Empty();
        m_SearchQuery.m_bUseRegExp = true;
    }
    return true;
}
