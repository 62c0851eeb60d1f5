// CSplitCommand::BuildFileNameParts: the automatic name component of one
// split output, from the file-name parts of the naming settings.
#include "SplitCommand.h"

#include "FileNamePlaceholders.h"
#include "NamingDocument.h"
#include "PathText.h"
#include "internal/FileNamePartText.h"

namespace {

// Joins the configured name parts, in their stored order, into the automatic component of one
// output's name. Each part becomes text on its own, from the output's index, its page group or the
// document, and a part with nothing to offer adds an empty string instead of failing the whole
// name.
CString PartText(const CFileNamePart& part, INamingDocument& document, const CGroupOfPageRanges* group,
                 int nOutputIndex)
{
    // Page label, area text and search hit read the group's first page.
    const bool hasPage = group != nullptr && !group->m_arrRanges.IsEmpty();
    // The -1 never reaches a look-up: each case that uses the page tests hasPage first.
    const int page = hasPage ? group->m_arrRanges[0].m_nFirstPage : -1;
    CString text;
    switch (part.m_nFileConstructionMode) {
    case kPartNumber:
        return splitnames::NumberText(part, nOutputIndex);
    case kPartLetters:
        return splitnames::LetterText(nOutputIndex);
    case kPartPageRange:
        return group != nullptr ? group->GetPageRangeText() : CGroupOfPageRanges().GetPageRangeText();
    case kPartPageLabel:
        // A page without a label falls back to the output's 1-based number: index 0 gives "1".
        // Without a page the part stays empty.
        if (hasPage && !document.GetPageLabel(page, text))
            text.Format("%d", nOutputIndex + 1);
        return text;
    case kPartAreaText:
        if (hasPage)
            text = splitnames::AreaText(part, document, page, nOutputIndex);
        return text;
    case kPartSearchText:
        if (hasPage)
            text = splitnames::SearchText(part, document, page);
        return text;
    case kPartCustomText:
        ExpandFileNamePlaceholders(&document, part.m_strCustomText, text);
        return text;
    case kPartInputName:
        return GetFileNameWithoutExtension(document.GetFilePath());
    default:
        return text;
    }
}

}  // namespace

bool CSplitCommand::BuildFileNameParts(INamingDocument& document, int nOutputIndex, CString& text) const
{
    if (!document.HasDocument())
        return false;
    // An index outside the groups gives null, which PartText accepts: number and letter parts need
    // only the index.
    const CGroupOfPageRanges* group =
        nOutputIndex >= 0 && nOutputIndex < m_arrGroups.GetSize() ? &m_arrGroups[nOutputIndex] : nullptr;
    // Appends to text without clearing it, so the caller passes an empty string.
    for (const CFileNamePart& part : m_Settings.m_FilenameSettings.m_arrFileNameParts)
        text += PartText(CFileNamePart(part), document, group, nOutputIndex);
    return true;
}
