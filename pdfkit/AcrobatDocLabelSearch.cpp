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
const char kBlankAreaSuffix[] = " (search area is blank)";

}  // namespace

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
            existing.SetSize(pageCount);
            for (int c = 0; c < pageCount; ++c)
                GetPageLabel(c, existing[c]);
        }
        for (int c = 0; c < pageCount; ++c) {
            progress.SetValueAndPump(c + 1);
            if (cancel != nullptr && cancel(cancelClient))
                RaiseCanceledByUser();

            CAcrobatPage page;
            if (!AcquirePage(page, c))
                continue;
            CTextInAreasRequest request;
            request.wordFinder = finder.Get();
            request.areas.Copy(settings.m_searchAreas);
            request.bUseArea = settings.m_searchAreas.GetSize() > 0;
            request.bAnnotations = true;
            if (!page.GetTextInAreas(request))
                continue;

            CStringArray matches;
            if (expression.FindAll(request.text, matches) && matches.GetSize() > 0) {
                CString match = matches[0];
                match.Trim();
                CString label = settings.m_strPrefix + match + settings.m_strSuffix;
                if (settings.m_bRemoveSpaces)
                    label.Remove(' ');
                if (settings.m_bAppendToExisting)
                    label = existing[c] + label;
                SetPageLabel(c, label);
            } else {
                CString number;
                number.Format("%d", c + 1);
                SetPageLabel(c, number);
                CString areaText = request.text;
                areaText.Trim();
                if (areaText.IsEmpty())
                    number += kBlankAreaSuffix;
                notFound.Add(number);
            }
        }
    });
    return result.Succeeded();
}
