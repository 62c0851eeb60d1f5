// CAcrobatPage: lines of text drawn onto the page.
#include "AcrobatPage.h"

#include "TextStamp.h"
#include "host/Host.h"

namespace {

const int kLineFontSize = 12;
const int kLineRenderMode = 2;
const int kLineFont = 4;  // Helvetica
const double kLineSpacing = 12.0;

}  // namespace

bool CAcrobatPage::DrawTextLines(host::ASFixed x, host::ASFixed y, const CStringArray& lines)
{
    if (!AcquireContent())
        return false;
    CTextStamp stamp;
    stamp.m_nRenderMode = kLineRenderMode;
    stamp.m_nRotation = 0;
    stamp.m_nSize = kLineFontSize;
    stamp.m_nFont = kLineFont;
    stamp.m_secondOpacity = 1.0;
    stamp.m_lineWidth = 0;
    const bool drawn = stamp.DrawLines(GetDocument(), m_pdPage, m_pdeContent, x, y, kLineSpacing, lines);
    bool committed = false;
    const host::FrameResult result = host::RunInFrame([&] { committed = CommitContent(); });
    // Content that cannot be written back is given back unwritten; the result says the lines are not there.
    if (result.Failed()) {
        m_bContentModified = false;
        if (m_bContentAcquired)
            ReleaseContent();
    }
    return drawn && result.Succeeded() && committed;
}
