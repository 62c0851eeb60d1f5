/*
 * Writes a text rule to a cabinet as flat keys and reads it back. Flags go through as booleans,
 * the pattern as text and the page area as four doubles, converted from and to fixed numbers on
 * the way. The keys in the two methods have to match, since a key that is not found loads as its
 * default without any error.
 */
#include "TextSearchQuery.h"

#include "NumericHelpers.h"
#include "SettingsCabinet.h"

#include "host/Host.h"

namespace AX = host::ASExtra;

bool CTextSearchQuery::SaveToCab(host::ASCab cab) const
{
    AX::CabMakeEmpty(cab);
    AX::CabPutBool(cab, "CombineIntoOneDocumentBasedOnText", m_bCombineIntoOneDocumentBasedOnText);
    AX::CabPutBool(cab, "ExcludeSeparatorPages", m_bExcludeSeparatorPages);
    AX::CabPutBool(cab, "PrevBreakPage", m_bPrevBreakPage);
    AX::CabPutBool(cab, "UseRegExp", m_bUseRegExp);
    AX::CabPutBool(cab, "MatchCase", m_bMatchCase);
    AX::CabPutBool(cab, "WholeWords", m_bWholeWords);
    PutCabText("Pattern", cab, m_strPattern);
    AX::CabPutBool(cab, "UseAreaFilter", m_bUseAreaFilter);
    // The cabinet holds plain numbers, not raw 16.16 values: a left side of 98304 is written as
    // 98304 / 65536 = 1.5.
    AX::CabPutDouble(cab, "AreaLeft", ASFixedToDouble(m_rectArea.left));
    AX::CabPutDouble(cab, "AreaRight", ASFixedToDouble(m_rectArea.right));
    AX::CabPutDouble(cab, "AreaTop", ASFixedToDouble(m_rectArea.top));
    AX::CabPutDouble(cab, "AreaBottom", ASFixedToDouble(m_rectArea.bottom));
    return true;
}

bool CTextSearchQuery::LoadFromCab(host::ASCab cab)
{
    // Flags and coordinates are assigned even when their keys are absent, so an object that is
    // loaded again keeps none of them from before.
    m_bCombineIntoOneDocumentBasedOnText = AX::CabGetBool(cab, "CombineIntoOneDocumentBasedOnText", false);
    m_bExcludeSeparatorPages = AX::CabGetBool(cab, "ExcludeSeparatorPages", false);
    m_bPrevBreakPage = AX::CabGetBool(cab, "PrevBreakPage", false);
    m_bUseRegExp = AX::CabGetBool(cab, "UseRegExp", false);
    m_bMatchCase = AX::CabGetBool(cab, "MatchCase", false);
    m_bWholeWords = AX::CabGetBool(cab, "WholeWords", false);
    m_bUseAreaFilter = AX::CabGetBool(cab, "UseAreaFilter", false);
    m_rectArea.left = DoubleToASFixed(AX::CabGetDouble(cab, "AreaLeft", 0.0));
    m_rectArea.right = DoubleToASFixed(AX::CabGetDouble(cab, "AreaRight", 0.0));
    m_rectArea.top = DoubleToASFixed(AX::CabGetDouble(cab, "AreaTop", 0.0));
    m_rectArea.bottom = DoubleToASFixed(AX::CabGetDouble(cab, "AreaBottom", 0.0));
    m_strPattern = GetCabString("Pattern", cab, "");
    return true;
}
