// CAcrobatDoc: page labels read from the text in search areas of each page.
#include "AcrobatDoc.h"

#include "AcrobatPage.h"
#include "HostText.h"
#include "PageLabelSearchSettings.h"
#include "RegularExpression.h"
#include "WordFinder.h"
#include "host/Host.h"

namespace {

const uint16_t kLabelWordFinderFlags = 8;
const char kSearchingText[] = "Searching document text...";
const char kCanceledText[] = "Processing has been canceled by user.";
const char kBlankAreaSuffix[] = " (search area is blank)";

// Begins and ends the monitor's operation.
class CProgressOperation {
public:
    CProgressOperation(host::HostProgressMonitor* monitor, void* client, int duration)
        : m_monitor(monitor), m_client(client)
    {
        if (m_monitor == nullptr)
            return;
        if (m_monitor->beginOperation != nullptr)
            m_monitor->beginOperation(m_client);
        if (m_monitor->setDuration != nullptr)
            m_monitor->setDuration(duration, m_client);
        PumpProgressMessages(m_monitor, 0, m_client);
        if (m_monitor->setText != nullptr) {
            host::ASText text = HostTextToASText(kSearchingText);
            m_monitor->setText(text, m_client);
            host::ASExtra::TextDestroy(text);
        }
    }
    ~CProgressOperation()
    {
        if (m_monitor != nullptr && m_monitor->endOperation != nullptr)
            m_monitor->endOperation(m_client);
    }
    CProgressOperation(const CProgressOperation&) = delete;
    CProgressOperation& operator=(const CProgressOperation&) = delete;

private:
    host::HostProgressMonitor* m_monitor;
    void* m_client;
};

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

    host::HostProgressMonitor* monitor = GetProgressMonitor();
    void* monitorClient = GetProgressClientData();
    bool completed = false;
    HOST_DURING
        CProgressOperation operation(monitor, monitorClient, pageCount);
        void* cancelClient = nullptr;
        host::HostCancelProc cancel = host::AcroView::AppCancelProc(&cancelClient);

        CStringArray existing;
        if (settings.m_bAppendToExisting) {
            existing.SetSize(pageCount);
            for (int c = 0; c < pageCount; ++c)
                GetPageLabel(c, existing[c]);
        }
        for (int c = 0; c < pageCount; ++c) {
            PumpProgressMessages(monitor, c + 1, monitorClient);
            if (cancel != nullptr && cancel(cancelClient))
                host::Core::RaiseError(host::AcroSupport::RegisterErrorText(1, kCanceledText));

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
        completed = true;
    HOST_HANDLER
        completed = false;
    HOST_END_HANDLER
    return completed;
}
