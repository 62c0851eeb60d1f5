#include "TextSearchQuery.h"

#include "SettingsCabinet.h"
#include "internal/CabinetValues.h"

#include "host/Host.h"

namespace AX = host::ASExtra;
using splitcab::FixedToPoints;
using splitcab::PointsToFixed;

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
    AX::CabPutDouble(cab, "AreaLeft", FixedToPoints(m_rectArea.left));
    AX::CabPutDouble(cab, "AreaRight", FixedToPoints(m_rectArea.right));
    AX::CabPutDouble(cab, "AreaTop", FixedToPoints(m_rectArea.top));
    AX::CabPutDouble(cab, "AreaBottom", FixedToPoints(m_rectArea.bottom));
    return true;
}

bool CTextSearchQuery::LoadFromCab(host::ASCab cab)
{
    m_bCombineIntoOneDocumentBasedOnText = AX::CabGetBool(cab, "CombineIntoOneDocumentBasedOnText", false);
    m_bExcludeSeparatorPages = AX::CabGetBool(cab, "ExcludeSeparatorPages", false);
    m_bPrevBreakPage = AX::CabGetBool(cab, "PrevBreakPage", false);
    m_bUseRegExp = AX::CabGetBool(cab, "UseRegExp", false);
    m_bMatchCase = AX::CabGetBool(cab, "MatchCase", false);
    m_bWholeWords = AX::CabGetBool(cab, "WholeWords", false);
    m_bUseAreaFilter = AX::CabGetBool(cab, "UseAreaFilter", false);
    m_rectArea.left = PointsToFixed(AX::CabGetDouble(cab, "AreaLeft", 0.0));
    m_rectArea.right = PointsToFixed(AX::CabGetDouble(cab, "AreaRight", 0.0));
    m_rectArea.top = PointsToFixed(AX::CabGetDouble(cab, "AreaTop", 0.0));
    m_rectArea.bottom = PointsToFixed(AX::CabGetDouble(cab, "AreaBottom", 0.0));
    m_strPattern = GetCabString("Pattern", cab, "");
    return true;
}
