// CAcrobatDoc: one line of text centred on a page or on every page.
#include "AcrobatDoc.h"

#include <cstring>

#include "AcrobatPage.h"
#include "HostText.h"
#include "host/Host.h"
#include "internal/TextDrawing.h"

namespace {

const int32_t kColourComponent = 0xE666;  // 0.9

// Adds the text object to the page's content and writes it back.
void AddToPage(host::PDDoc doc, int nPageIndex, host::PDEText textObject, bool bBehind)
{
    CAcrobatPage page;
    page.Attach(host::PDModel::DocAcquirePage(doc, nPageIndex));
    page.AcquireContent();
    host::PDFEditWrite::ContentAddElement(page.GetContent(), bBehind ? host::kPDEBeforeFirst : host::kPDEAfterLast,
                                          textObject);
    page.CommitContent();
}

}  // namespace

bool CAcrobatDoc::DrawCenteredText(bool bAllPages, int nPageIndex, LPCSTR text, int nSize, int nRotation,
                                   int nColour, float opacity, bool bBehind)
{
    if (text == nullptr || *text == '\0')
        return true;
    if (!HasDocument())
        return false;
    const double clampedOpacity = ClampOpacity(opacity);

    host::ASFixedRect cropBox;
    bool havePage = false;
    HOST_DURING
        CAcrobatPage page;
        page.Attach(host::PDModel::DocAcquirePage(m_pdDoc, nPageIndex));
        havePage = page.GetCropBox(cropBox);
    HOST_HANDLER
        havePage = false;
    HOST_END_HANDLER
    if (!havePage)
        return false;

    host::PDEFont font{};
    HOST_DURING
        font = MakeBaseFont("Times-Roman", host::kNullAtom);
    HOST_HANDLER
        return false;
    HOST_END_HANDLER

    host::PDEColorSpace colourSpace{};
    host::PDEExtGState extGState{};
    host::PDEText textObject{};
    HOST_DURING
        colourSpace =
            host::PDFEditWrite::ColourSpaceByName(host::Core::AtomFromText(nColour == 0 ? "DeviceGray" : "DeviceRGB"));
    HOST_HANDLER
        ReleasePdeObject(font);
        return false;
    HOST_END_HANDLER

    HOST_DURING
        extGState = MakeOpacityState(m_pdDoc, clampedOpacity, 1.0);
    HOST_HANDLER
        extGState = host::PDEExtGState{};
    HOST_END_HANDLER

    int32_t fill[3] = {0, 0, 0};
    if (nColour >= 1 && nColour <= 3)
        fill[nColour - 1] = kColourComponent;
    host::PDEGraphicState state;
    BuildTextGraphicState(colourSpace, fill, fill, host::kFixedOne, extGState, state);

    const double theta = nRotation * kDegreesToRadians;
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    HOST_DURING
        MakeCenteredText(text, length, font, nSize, theta, cropBox, state, nullptr, textObject);
        if (bAllPages) {
            const int count = host::PDModel::DocPageCount(m_pdDoc);
            for (int i = 0; i < count; ++i)
                AddToPage(m_pdDoc, i, textObject, bBehind);
        } else {
            AddToPage(m_pdDoc, nPageIndex, textObject, bBehind);
        }
    HOST_HANDLER
        AlertHostError();
    HOST_END_HANDLER

    HOST_DURING
        ReleasePdeObject(textObject);
        ReleasePdeObject(colourSpace);
        ReleasePdeObject(font);
        ReleasePdeObject(extGState);
    HOST_HANDLER
    HOST_END_HANDLER
    return true;
}
