// CAcrobatPage: lines of text drawn onto the page.
#include "AcrobatPage.h"

#include "host/Host.h"
#include "internal/TextLineWriter.h"

namespace {

const int kLineFontSize = 12;
const int kLineRenderMode = 2;

}  // namespace

bool CAcrobatPage::DrawTextLines(host::ASFixed x, host::ASFixed y, const CStringArray& lines)
{
    if (!HasPage())
        return false;
    bool ok = false;
    HOST_DURING
        CTextLineWriter writer;
        writer.SetStyle("Helvetica", kLineFontSize, kLineRenderMode, 0);
        AcquireContent();
        writer.Prepare(GetDocument());
        writer.AddLines(x, y, kLineFontSize * host::kFixedOne, lines);
        writer.AddTo(m_pdeContent, host::kPDEAfterLast);
        writer.Release();
        SetContentModified();
        CommitContent();
        ok = true;
    HOST_HANDLER
        ok = false;
        m_bContentModified = false;
        if (m_bContentAcquired)
            ReleaseContent();
    HOST_END_HANDLER
    return ok;
}
