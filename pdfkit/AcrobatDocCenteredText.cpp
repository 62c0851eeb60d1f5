// CAcrobatDoc: one line of text centred on a page or on every page.
#include "AcrobatDoc.h"

#include <cstring>

#include "AcrobatPage.h"
#include "HostText.h"
#include "host/Host.h"
#include "internal/TextDrawing.h"

namespace {

// Builds one line of text as a single page element and adds that element to one page or to every
// page. The crop box of page nPageIndex is read first, then the font, colour space and graphic
// state are made, each host step in a frame that turns a host error into a result. With bAllPages
// the position still comes from that one crop box, so every page gets the text at the same
// coordinates.
const int32_t kColourComponent = 0xE666;  // 0.9

// Adds the text object to the page's content and writes it back.
void AddToPage(host::PDDoc doc, int nPageIndex, host::PDEText textObject, bool bBehind)
{
    CAcrobatPage page;
    page.Attach(host::PDModel::DocAcquirePage(doc, nPageIndex), PageOwnership::Adopt);
    page.AcquireContent();
    // Content is painted in order, so the first element lies behind the rest and the last one on
    // top.
    host::PDFEditWrite::ContentAddElement(page.GetContent(), bBehind ? host::kPDEBeforeFirst : host::kPDEAfterLast,
                                          textObject);
    page.CommitContent();
}

}  // namespace

bool CAcrobatDoc::DrawCenteredText(bool bAllPages, int nPageIndex, LPCSTR text, int nSize, int nRotation,
                                   int nColour, float opacity, bool bBehind)
{
    // Nothing to draw counts as success, even when no document is open.
    if (text == nullptr || *text == '\0')
        return true;
    if (!HasDocument())
        return false;
    const double clampedOpacity = ClampOpacity(opacity);

    host::ASFixedRect cropBox;
    bool havePage = false;
    const host::FrameResult measured = host::RunInFrame([&] {
        CAcrobatPage page;
        page.Attach(host::PDModel::DocAcquirePage(m_pdDoc, nPageIndex), PageOwnership::Adopt);
        havePage = page.GetCropBox(cropBox);
    });
    if (measured.Failed() || !havePage)
        return false;

    host::PDEObjectHolder font;
    if (host::RunInFrame([&] { font.Reset(MakeBaseFont("Times-Roman", host::kNullAtom)); }).Failed())
        return false;
    host::PDEObjectHolder colourSpace;
    const host::FrameResult spaceMade = host::RunInFrame([&] {
        colourSpace.Reset(
            host::PDFEditWrite::ColourSpaceByName(host::Core::AtomFromText(nColour == 0 ? "DeviceGray" : "DeviceRGB")));
    });
    if (spaceMade.Failed())
        return false;
    host::PDEObjectHolder extGState;
    // Without its opacity state the text is drawn opaque.
    host::RunInFrame([&] { extGState.Reset(MakeOpacityState(m_pdDoc, clampedOpacity, 1.0)); });

    int32_t fill[3] = {0, 0, 0};
    // 1, 2 and 3 select red, green and blue: 2 gives {0, 0xE666, 0}. With 0 the array stays zero,
    // which is black in DeviceGray.
    if (nColour >= 1 && nColour <= 3)
        fill[nColour - 1] = kColourComponent;
    host::PDEGraphicState state;
    BuildTextGraphicState(colourSpace.Get(), fill, fill, host::kFixedOne, extGState.Get(), state);

    const double theta = nRotation * kDegreesToRadians;
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    host::PDEObjectHolder textObject;
    const host::FrameResult drawn = host::RunInFrame([&] {
        MakeCenteredText(text, length, font.Get(), nSize, theta, cropBox, state, nullptr, textObject);
        if (bAllPages) {
            const int count = host::PDModel::DocPageCount(m_pdDoc);
            for (int i = 0; i < count; ++i)
                AddToPage(m_pdDoc, i, textObject.Get(), bBehind);
        } else {
            AddToPage(m_pdDoc, nPageIndex, textObject.Get(), bBehind);
        }
    });
    // From the drawing step on, a host error is shown as an alert; false is returned only for
    // failures before it.
    if (drawn.Failed())
        AlertHostError();
    return true;
}
