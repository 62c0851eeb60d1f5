/*
 * Draws a text onto PDF pages as new page content, by two separate paths. DrawOnPages measures one
 * page, makes its own font, colour space and opacity state in local holders, builds a single
 * centred text object and has StampPage put it on the page or pages. DrawLines goes through
 * Prepare, which fills the member holders, then adds one run per line and releases them again.
 * Both paths share BuildStates, which must run after the colour space and opacity state exist, and
 * both clamp the opacities before using them. Host calls that may raise an error run inside
 * RunInFrame.
 */
#include "TextStamp.h"

#include "AcrobatPage.h"
#include "HostText.h"
#include "NumericHelpers.h"
#include "host/Host.h"
#include "internal/TextDrawing.h"

namespace {

const char* const kBaseFontNames[] = {
    "Times-Roman", "Times-Bold",           "Times-Italic",   "Times-BoldItalic", "Helvetica",
    "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique", "Courier",   "Courier-Bold",
    "Courier-Oblique", "Courier-BoldOblique", "Symbol",      "ZapfDingbats",
};

const uint32_t kTextStateSetFlags = 4;

// The host text's bytes, freed with the holder.
class CHostTextBytes {
public:
    explicit CHostTextBytes(host::ASText text) : m_bytes(host::ASExtra::TextBytes(text, &m_length)) {}

    const char* Bytes() const { return m_bytes.IsNull() ? "" : m_bytes.Get(); }
    int32_t Length() const { return m_bytes.IsNull() ? 0 : m_length; }

private:
    // Must stay declared before m_bytes. Members are initialised in declaration order, so the zero
    // is set first and TextBytes then stores the real length; the other way round, the zero would
    // overwrite it.
    int32_t m_length = 0;
    host::MemHolder m_bytes;
};

// Adds the text object, wrapped in a container tagged with the group name,
// to the page's content at the index and writes the content back.
void StampPage(host::PDDoc doc, int nPageIndex, host::PDEText textObject, int32_t index, const CString& groupName)
{
    CAcrobatPage page;
    page.Attach(host::PDModel::DocAcquirePage(doc, nPageIndex), PageOwnership::Adopt);
    page.AcquireContent();
    host::PDEObjectHolder inner(host::PDFEditWrite::ContentNew());
    // The inner content is new and empty, so the index makes no difference here; it matters when
    // the container is added to the page's content below.
    host::PDFEditWrite::ContentAddElement(inner.Get(), index, textObject);
    host::PDEObjectHolder container(
        host::PDFEditWrite::ContainerNew(host::Core::AtomFromText(groupName), nullptr, true));
    host::PDFEditWrite::ContainerSetContent(container.Get(), inner.Get());
    host::PDFEditWrite::ContentAddElement(page.GetContent(), index, container.Get());
    // The container has to be complete and in the page's content by now, since this writes the
    // content back to the page.
    page.CommitContent();
}

}  // namespace

const char* GetBaseFontName(int nIndex)
{
    // Taken from the array itself, so the range check follows the table: 14 names allow 0 to 13.
    const int count = static_cast<int>(sizeof kBaseFontNames / sizeof kBaseFontNames[0]);
    if (nIndex < 0 || nIndex >= count)
        return nullptr;
    return kBaseFontNames[nIndex];
}

CTextStamp::CTextStamp()
{
    m_fillColor.m_nColorSpace = kColorSpaceRGB;
    m_strokeColor.m_nColorSpace = kColorSpaceRGB;
    SetDefaults(96);
}

// Leaves the text and both colours as they are, so a stamp in use can be reset without losing
// them.
void CTextStamp::SetDefaults(int nSize)
{
    m_firstOpacity = 1.0;
    m_secondOpacity = 1.0;
    m_nRenderMode = 1;
    m_nRotation = 45;
    m_nSize = nSize;
    m_nFont = 0;
    m_bBehind = false;
    m_lineWidth = host::kFixedOne;
    m_strGroupName = "Watermark";
}

void CTextStamp::SetText(host::ASText text)
{
    if (!host::IsNull(text)) {
        if (m_text.IsNull())
            m_text.Reset(host::ASExtra::TextNew());
        host::ASExtra::TextCopy(m_text.Get(), text);
    } else if (!m_text.IsNull()) {
        // The text object is kept and only emptied, which is why IsEmpty tests both for a missing
        // object and for an empty one.
        host::ASExtra::TextMakeEmpty(m_text.Get());
    }
}

bool CTextStamp::IsEmpty() const
{
    return m_text.IsNull() || host::ASExtra::TextIsEmpty(m_text.Get());
}

void CTextStamp::ClampOpacities()
{
    m_firstOpacity = ClampOpacity(m_firstOpacity);
    m_secondOpacity = ClampOpacity(m_secondOpacity);
}

host::PDEColorSpace CTextStamp::MakeColourSpace() const
{
    // The fill colour alone decides; the stroke colour's value is used in the same space, whatever
    // its own flag says.
    const char* name = m_fillColor.m_nColorSpace == kColorSpaceRGB ? "DeviceRGB" : "DeviceGray";
    return host::PDFEditWrite::ColourSpaceByName(host::Core::AtomFromText(name));
}

void CTextStamp::BuildStates(host::PDEColorSpace colourSpace, host::PDEExtGState extGState)
{
    BuildTextGraphicState(colourSpace, m_fillColor.m_nValue, m_strokeColor.m_nValue, m_lineWidth, extGState,
                          m_graphicState);
    m_textState = host::PDETextState();
    m_textState.setFlags = kTextStateSetFlags;
    m_textState.renderMode = m_nRenderMode;
    // The font size stays at 1.0 because the point size travels separately, as m_nSize, into the
    // text matrix. Setting it here too would scale the text twice.
    m_textState.fontSize = host::kFixedOne;
    // Horizontal scaling is a percentage, so this is the normal width, 100.0 in 16.16.
    m_textState.hScale = 100 * host::kFixedOne;
}

bool CTextStamp::DrawOnPages(host::PDDoc doc, int nPageIndex, bool bAllPages)
{
    if (IsEmpty())
        return true;
    ClampOpacities();

    host::ASFixedRect cropBox;
    int pageRotation = 0;
    bool havePage = false;
    const host::FrameResult measured = host::RunInFrame([&] {
        CAcrobatPage page;
        page.Attach(host::PDModel::DocAcquirePage(doc, nPageIndex), PageOwnership::Adopt);
        havePage = page.GetCropBox(cropBox);
        pageRotation = page.GetRotation();
    });
    // havePage covers a page that gives no crop box without raising an error. Unlike a failure to
    // make the font, this one shows no alert.
    if (measured.Failed() || !havePage)
        return false;

    // Held outside the frames, because the objects made in one frame are used in later ones.
    host::PDEObjectHolder font;
    host::PDEObjectHolder colourSpace;
    const host::FrameResult made = host::RunInFrame([&] {
        font.Reset(MakeBaseFont(GetBaseFontName(m_nFont), host::kNullAtom));
        colourSpace.Reset(MakeColourSpace());
    });
    if (made.Failed()) {
        AlertHostError();
        return false;
    }
    host::PDEObjectHolder extGState;
    // Without its opacity state the stamp is drawn opaque; the alert tells why.
    if (host::RunInFrame([&] { extGState.Reset(MakeOpacityState(doc, m_firstOpacity, m_secondOpacity)); }).Failed())
        AlertHostError();
    BuildStates(colourSpace.Get(), extGState.Get());

    // Worked out once, from the page at nPageIndex: a stamp rotation of 45 on a page turned by 90
    // gives 135 degrees, about 2.356 radians.
    const double theta = (m_nRotation + pageRotation) * kDegreesToRadians;
    // Page content is painted in order, so an element before the first lies beneath the rest and
    // one after the last lies on top.
    const int32_t index = m_bBehind ? host::kPDEBeforeFirst : host::kPDEAfterLast;
    CString groupName = m_strGroupName;
    if (!bAllPages && groupName.IsEmpty())
        groupName = "Watermark";
    host::PDEObjectHolder textObject;
    const host::FrameResult drawn = host::RunInFrame([&] {
        CHostTextBytes bytes(m_text.Get());
        MakeCenteredText(bytes.Bytes(), bytes.Length(), font.Get(), m_nSize, theta, cropBox, m_graphicState,
                         &m_textState, textObject);
        if (bAllPages) {
            const int count = host::PDModel::DocPageCount(doc);
            for (int i = 0; i < count; ++i)
                StampPage(doc, i, textObject.Get(), index, groupName);
        } else {
            StampPage(doc, nPageIndex, textObject.Get(), index, groupName);
        }
    });
    return drawn.Succeeded();
}

bool CTextStamp::Prepare(host::PDDoc doc)
{
    // Drops what an earlier Prepare made, so the stamp can be prepared again for another document.
    ReleaseObjects();
    m_doc = doc;
    ClampOpacities();
    const host::FrameResult result = host::RunInFrame([&] {
        const host::ASAtom winAnsi = host::Core::AtomFromText("WinAnsiEncoding");
        m_fontAttributes = host::PDEFontAttrs();
        // An index outside the font table gives an empty name here instead of passing null to
        // AtomFromText.
        m_fontAttributes.name = host::Core::AtomFromText(GetBaseFontName(m_nFont) != nullptr ? GetBaseFontName(m_nFont)
                                                                                              : "");
        m_fontAttributes.type = host::Core::AtomFromText("Type1");
        m_fontAttributes.encoding = winAnsi;
        m_font.Reset(MakeBaseFont(GetBaseFontName(m_nFont), winAnsi));
        m_colourSpace.Reset(MakeColourSpace());
        m_extGState.Reset(MakeOpacityState(doc, m_firstOpacity, m_secondOpacity));
        BuildStates(m_colourSpace.Get(), m_extGState.Get());
        SetPosition(0, 0);
        m_textObject.Reset(host::PDFEditWrite::TextNew());
    });
    return result.Succeeded();
}

void CTextStamp::SetPosition(host::ASFixed x, host::ASFixed y)
{
    m_textMatrix = MakeTextMatrix(x, y, m_nRotation * kDegreesToRadians, m_nSize);
}

bool CTextStamp::DrawLines(host::PDDoc doc, host::PDPage page, host::PDEContent content, host::ASFixed x,
                           host::ASFixed y, double spacing, const CStringArray& lines)
{
    bool ok = false;
    const host::FrameResult result = host::RunInFrame([&] {
        if (m_text.IsNull())
            m_text.Reset(host::ASExtra::TextNew());
        // Prepare catches host errors in its own frame, so its failure arrives here only as false
        // and leaves ok unset.
        if (Prepare(doc)) {
            for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
                // Each offset is computed from the line's index, not added to the last one, so
                // 16.16 rounding does not build up. With a spacing of 14, the third line (i = 2)
                // sits 28 points below y. The matrix must be set before the run that uses it is
                // added.
                SetPosition(x, y - DoubleToASFixed(static_cast<double>(i) * spacing));
                // Host text goes to the host as it is: the host puts it into
                // the font's WinAnsi encoding, one conversion per character.
                const CString& line = lines[i];
                host::PDFEditWrite::TextAddRun(m_textObject.Get(), 1, 0,
                                               reinterpret_cast<const uint8_t*>(line.GetString()), line.GetLength(),
                                               m_font.Get(), &m_graphicState, sizeof m_graphicState, &m_textState,
                                               sizeof m_textState, &m_textMatrix, nullptr);
            }
            host::PDFEditWrite::ContentAddElement(content, m_bBehind ? host::kPDEBeforeFirst : host::kPDEAfterLast,
                                                  m_textObject.Get());
            // The element must already be in the content when it is set into the page; the host is
            // told of the change last.
            host::PagePDEContent::PageContentSet(page, host::GetExtensionId());
            host::PDModel::PageContentsChanged(page);
            ok = true;
        }
    });
    // Outside the frame, so the objects are released after a host error as well.
    ReleaseObjects();
    return result.Succeeded() && ok;
}

// The stamp's own text stays. Prepare has to run again before the released objects are needed, as
// DrawLines does itself.
void CTextStamp::ReleaseObjects()
{
    m_textObject.Release();
    m_colourSpace.Release();
    m_font.Release();
    m_extGState.Release();
}
