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
    explicit CHostTextBytes(host::ASText text) { m_bytes = host::ASExtra::TextBytes(text, &m_length); }
    ~CHostTextBytes()
    {
        if (m_bytes != nullptr)
            host::AcroSupport::MemFree(m_bytes);
    }
    CHostTextBytes(const CHostTextBytes&) = delete;
    CHostTextBytes& operator=(const CHostTextBytes&) = delete;

    const char* Bytes() const { return m_bytes != nullptr ? m_bytes : ""; }
    int32_t Length() const { return m_bytes != nullptr ? m_length : 0; }

private:
    char* m_bytes = nullptr;
    int32_t m_length = 0;
};

// Adds the text object, wrapped in a container tagged with the group name,
// to the page's content at the index and writes the content back.
void StampPage(host::PDDoc doc, int nPageIndex, host::PDEText textObject, int32_t index, const CString& groupName)
{
    CAcrobatPage page;
    page.Attach(host::PDModel::DocAcquirePage(doc, nPageIndex));
    page.AcquireContent();
    host::PDEContent inner = host::PDFEditWrite::ContentNew();
    host::PDEContainer container{};
    try {
        host::PDFEditWrite::ContentAddElement(inner, index, textObject);
        container = host::PDFEditWrite::ContainerNew(host::Core::AtomFromText(groupName), nullptr, true);
        host::PDFEditWrite::ContainerSetContent(container, inner);
        host::PDFEditWrite::ContentAddElement(page.GetContent(), index, container);
        page.CommitContent();
    } catch (const host::HostError&) {
        ReleasePdeObject(container);
        ReleasePdeObject(inner);
        throw;
    }
    ReleasePdeObject(container);
    ReleasePdeObject(inner);
}

}  // namespace

const char* GetBaseFontName(int nIndex)
{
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

CTextStamp::~CTextStamp()
{
    try {
        ReleaseObjects();
        if (!host::IsNull(m_text))
            host::ASExtra::TextDestroy(m_text);
    } catch (const host::HostError&) {
    }
}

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
        if (host::IsNull(m_text))
            m_text = host::ASExtra::TextNew();
        host::ASExtra::TextCopy(m_text, text);
    } else if (!host::IsNull(m_text)) {
        host::ASExtra::TextMakeEmpty(m_text);
    }
}

bool CTextStamp::IsEmpty() const
{
    return host::IsNull(m_text) || host::ASExtra::TextIsEmpty(m_text);
}

void CTextStamp::ClampOpacities()
{
    m_firstOpacity = ClampOpacity(m_firstOpacity);
    m_secondOpacity = ClampOpacity(m_secondOpacity);
}

host::PDEColorSpace CTextStamp::MakeColourSpace() const
{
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
    m_textState.fontSize = host::kFixedOne;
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
    HOST_DURING
        CAcrobatPage page;
        page.Attach(host::PDModel::DocAcquirePage(doc, nPageIndex));
        havePage = page.GetCropBox(cropBox);
        pageRotation = page.GetRotation();
    HOST_HANDLER
        havePage = false;
    HOST_END_HANDLER
    if (!havePage)
        return false;

    host::PDEFont font{};
    HOST_DURING
        font = MakeBaseFont(GetBaseFontName(m_nFont), host::kNullAtom);
    HOST_HANDLER
        AlertHostError();
        return false;
    HOST_END_HANDLER

    host::PDEColorSpace colourSpace{};
    host::PDEExtGState extGState{};
    host::PDEText textObject{};
    bool ok = false;
    HOST_DURING
        colourSpace = MakeColourSpace();
        ok = true;
    HOST_HANDLER
        AlertHostError();
    HOST_END_HANDLER
    if (ok) {
        HOST_DURING
            extGState = MakeOpacityState(doc, m_firstOpacity, m_secondOpacity);
        HOST_HANDLER
            extGState = host::PDEExtGState{};
            AlertHostError();
        HOST_END_HANDLER
        BuildStates(colourSpace, extGState);

        const double theta = (m_nRotation + pageRotation) * kDegreesToRadians;
        const int32_t index = m_bBehind ? host::kPDEBeforeFirst : host::kPDEAfterLast;
        CString groupName = m_strGroupName;
        if (!bAllPages && groupName.IsEmpty())
            groupName = "Watermark";
        HOST_DURING
            CHostTextBytes bytes(m_text);
            MakeCenteredText(bytes.Bytes(), bytes.Length(), font, m_nSize, theta, cropBox, m_graphicState,
                             &m_textState, textObject);
            if (bAllPages) {
                const int count = host::PDModel::DocPageCount(doc);
                for (int i = 0; i < count; ++i)
                    StampPage(doc, i, textObject, index, groupName);
            } else {
                StampPage(doc, nPageIndex, textObject, index, groupName);
            }
            ok = true;
        HOST_HANDLER
            ok = false;
        HOST_END_HANDLER
    }

    HOST_DURING
        ReleasePdeObject(textObject);
        ReleasePdeObject(colourSpace);
        ReleasePdeObject(font);
        ReleasePdeObject(extGState);
    HOST_HANDLER
    HOST_END_HANDLER
    return ok;
}

bool CTextStamp::Prepare(host::PDDoc doc)
{
    ReleaseObjects();
    m_doc = doc;
    ClampOpacities();
    bool ok = false;
    HOST_DURING
        const host::ASAtom winAnsi = host::Core::AtomFromText("WinAnsiEncoding");
        m_fontAttributes = host::PDEFontAttrs();
        m_fontAttributes.name = host::Core::AtomFromText(GetBaseFontName(m_nFont) != nullptr ? GetBaseFontName(m_nFont)
                                                                                              : "");
        m_fontAttributes.type = host::Core::AtomFromText("Type1");
        m_fontAttributes.encoding = winAnsi;
        m_font = MakeBaseFont(GetBaseFontName(m_nFont), winAnsi);
        m_colourSpace = MakeColourSpace();
        m_extGState = MakeOpacityState(doc, m_firstOpacity, m_secondOpacity);
        BuildStates(m_colourSpace, m_extGState);
        SetPosition(0, 0);
        m_textObject = host::PDFEditWrite::TextNew();
        ok = true;
    HOST_HANDLER
        ok = false;
    HOST_END_HANDLER
    return ok;
}

void CTextStamp::SetPosition(host::ASFixed x, host::ASFixed y)
{
    m_textMatrix = MakeTextMatrix(x, y, m_nRotation * kDegreesToRadians, m_nSize);
}

bool CTextStamp::DrawLines(host::PDDoc doc, host::PDPage page, host::PDEContent content, host::ASFixed x,
                           host::ASFixed y, double spacing, const CStringArray& lines)
{
    bool ok = false;
    HOST_DURING
        if (host::IsNull(m_text))
            m_text = host::ASExtra::TextNew();
        if (Prepare(doc)) {
            for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
                SetPosition(x, y - DoubleToASFixed(static_cast<double>(i) * spacing));
                // Host text goes to the host as it is: the host puts it into
                // the font's WinAnsi encoding, one conversion per character.
                const CString& line = lines[i];
                host::PDFEditWrite::TextAddRun(m_textObject, 1, 0, reinterpret_cast<const uint8_t*>(line.GetString()),
                                               line.GetLength(), m_font, &m_graphicState, sizeof m_graphicState,
                                               &m_textState, sizeof m_textState, &m_textMatrix, nullptr);
            }
            host::PDFEditWrite::ContentAddElement(content, m_bBehind ? host::kPDEBeforeFirst : host::kPDEAfterLast,
                                                  m_textObject);
            host::PagePDEContent::PageContentSet(page, host::GetExtensionId());
            host::PDModel::PageContentsChanged(page);
            ok = true;
        }
    HOST_HANDLER
        ok = false;
    HOST_END_HANDLER
    HOST_DURING
        ReleaseObjects();
    HOST_HANDLER
    HOST_END_HANDLER
    return ok;
}

void CTextStamp::ReleaseObjects()
{
    ReleasePdeObject(m_textObject);
    ReleasePdeObject(m_colourSpace);
    ReleasePdeObject(m_font);
    ReleasePdeObject(m_extGState);
}
