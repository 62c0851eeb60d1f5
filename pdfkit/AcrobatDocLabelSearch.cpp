// CAcrobatDoc: page labels read from the text in search areas of each page.
#include "AcrobatDoc.h"

#include "AcrobatPage.h"
#include "CancelStatus.h"
#include "DocumentProgress.h"
#include "HostText.h"
#include "PageLabelSearchSettings.h"
#include "RegularExpression.h"
#include "WordFinder.h"
#include "host/Host.h"

namespace {

const uint16_t kLabelWordFinderFlags = 8;
const char kSearchingText[] = "Searching document text...";
// Follows the page number in the list of pages without a label, to tell an empty area from text
// that does not match.
const char kBlankAreaSuffix[] = " (search area is blank)";

// The matches of the label pattern in an area's text. A label that fills
// the area alone ("7") has no blank around it, which patterns such as
// "\s\d+\s" need: when the text as read has no match, it is tried
// again with a blank at each end.
bool FindLabel(const CRegularExpression& expression, const CString& text, CStringArray& matches)
{
    if (expression.FindAll(text, matches) && matches.GetSize() > 0)
        return true;
    // Whatever the first try left is dropped, so the caller's matches[0] comes from the second try
    // alone.
    matches.RemoveAll();
    // "7" becomes " 7 ", which "\s\d+\s" matches with both blanks; the caller trims them off
    // again.
    return expression.FindAll(" " + text + " ", matches) && matches.GetSize() > 0;
}

}  // namespace

// Labels each page with the first match found in its areas and lists in notFound the pages that
// had none. Finder and pattern are made ready first, so a pattern that does not compile changes no
// label.
bool CAcrobatDoc::CollectTextInSearchAreas(const CPageLabelSearchSettings& settings, CStringArray& notFound)
{
    notFound.RemoveAll();
    if (!HasDocument())
        return false;
    const int pageCount = GetNumPages();
    CWordFinder finder(m_pdDoc, kLabelWordFinderFlags);
    if (!finder.IsValid())
        return false;
    CRegularExpression expression;
    if (!expression.CompileQuery(settings.m_strPattern, true, settings.m_bMatchCase, settings.m_bWholeWord))
        return false;

    const host::FrameResult result = host::RunInFrame([&] {
        CDocumentProgress progress(*this);
        progress.SetDuration(pageCount);
        progress.SetValueAndPump(0);
        progress.SetText(kSearchingText);
        void* cancelClient = nullptr;
        host::HostCancelProc cancel = host::AcroView::AppCancelProc(&cancelClient);

        CStringArray existing;
        if (settings.m_bAppendToExisting) {
            // All labels are read before the first is set: a label set on one page runs on to the
            // pages after it, which would then read a changed label.
            existing.SetSize(pageCount);
            for (int c = 0; c < pageCount; ++c)
                GetPageLabel(c, existing[c]);
        }
        for (int c = 0; c < pageCount; ++c) {
            progress.SetValueAndPump(c + 1);
            // Labels set on earlier pages are not taken back when the user cancels.
            if (cancel != nullptr && cancel(cancelClient))
                RaiseCanceledByUser();

            CAcrobatPage page;
            if (!AcquirePage(page, c))
                continue;
            CTextInAreasRequest request;
            request.wordFinder = finder.Get();
            request.areas.Copy(settings.m_searchAreas);
            // Without any search area the request is not limited to areas.
            request.bUseArea = settings.m_searchAreas.GetSize() > 0;
            request.bAnnotations = true;
            if (!page.GetTextInAreas(request))
                continue;

            CStringArray matches;
            if (FindLabel(expression, request.text, matches)) {
                // Only the first match counts. With prefix "A-" and no suffix, " 7 " gives the
                // label "A-7".
                CString match = matches[0];
                match.Trim();
                CString label = settings.m_strPrefix + match + settings.m_strSuffix;
                // Blanks of the prefix and suffix go too ("No. " and "7" give "No.7"), but those
                // of an existing label stay, since it is put in front afterwards.
                if (settings.m_bRemoveSpaces)
                    label.Remove(' ');
                if (settings.m_bAppendToExisting)
                    label = existing[c] + label;
                SetPageLabel(c, label);
            } else {
                CString number;
                number.Format("%d", c + 1);
                // The page gets its own number, counted from 1, so that it does not run on from
                // the label set on the page before it.
                SetPageLabel(c, number);
                CString areaText = request.text;
                areaText.Trim();
                if (areaText.IsEmpty())
                    number += kBlankAreaSuffix;
                // Added after the label was set, so the blank-area note appears in the list and
                // not in the label.
                notFound.Add(number);
            }
        }
    });
    return result.Succeeded();
}
