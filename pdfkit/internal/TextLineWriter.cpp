/*
 * Writes lines of text as runs of one text element and owns the host objects this takes. SetStyle
 * comes first, then Prepare, which makes the objects and copies the style into the graphics and
 * text states, then AddLines, and AddTo to put the element into a content. A style set after
 * Prepare needs another Prepare to take effect, except the size, which AddLines reads directly.
 */
#include "internal/TextLineWriter.h"

#include "host/Host.h"

namespace {

void ReleaseObject(host::PDEObject& object)
{
    if (host::IsNull(object))
        return;
    // The member is cleared before the host call, so an object whose release raises is not
    // released a second time.
    host::PDEObject released = object;
    object = host::PDEObject{};
    host::PDFEditRead::Release(released);
}

}  // namespace

CTextLineWriter::~CTextLineWriter()
{
    // An exception leaving a destructor would end the program, so a host error stops here.
    try {
        Release();
    } catch (const host::HostError&) {
    }
}

void CTextLineWriter::SetStyle(LPCSTR fontName, int nSize, int nRenderMode, host::ASFixed lineWidth)
{
    m_strFontName = fontName;
    m_nSize = nSize;
    m_nRenderMode = nRenderMode;
    m_lineWidth = lineWidth;
}

void CTextLineWriter::Prepare(host::PDDoc doc)
{
    // Drops the objects of an earlier Prepare, so the writer can be used again for another
    // document.
    Release();
    const host::ASAtom winAnsi = host::Core::AtomFromText("WinAnsiEncoding");
    host::PDEFontAttrs attrs;
    attrs.name = host::Core::AtomFromText(m_strFontName);
    attrs.type = host::Core::AtomFromText("Type1");
    attrs.encoding = winAnsi;
    m_font = host::PDFEditWrite::FontNew(&attrs, sizeof attrs, 0, 255, nullptr, nullptr, winAnsi, nullptr, 0,
                                         nullptr, 0);
    m_colourSpace = host::PDFEditWrite::ColourSpaceByName(host::Core::AtomFromText("DeviceRGB"));
    m_extGState = host::PDFEditWrite::ExtGStateNew(host::PDModel::DocCosDoc(doc));
    host::PDFEditWrite::ExtGStateSetOpacity1(m_extGState, host::kFixedOne);
    host::PDFEditWrite::ExtGStateSetOpacity2(m_extGState, host::kFixedOne);

    m_gstate = host::PDEGraphicState();
    m_gstate.setFlags = 0x8EC;
    m_gstate.fill.space = m_colourSpace;
    m_gstate.stroke.space = m_colourSpace;
    m_gstate.lineWidth = m_lineWidth;
    m_gstate.miterLimit = 10 * host::kFixedOne;
    m_gstate.flatness = host::kFixedOne;
    m_gstate.extGState = m_extGState;

    m_tstate = host::PDETextState();
    m_tstate.setFlags = 4;
    m_tstate.renderMode = m_nRenderMode;
    // The font size stays 1.0 because each run's matrix carries the point size; setting it here
    // too would apply it twice.
    m_tstate.fontSize = host::kFixedOne;
    // Horizontal scale is a percentage, so 100 leaves the widths unchanged.
    m_tstate.hScale = 100 * host::kFixedOne;

    m_text = host::PDFEditWrite::TextNew();
}

void CTextLineWriter::AddLines(host::ASFixed x, host::ASFixed y, host::ASFixed spacing, const CStringArray& lines)
{
    for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
        // Translation, then the size: the run's text space scaled to points.
        host::ASFixedMatrix translation;
        translation.h = x;
        // With y 700 and spacing 14, the baselines are 700, 686 and 672.
        translation.v = y - static_cast<host::ASFixed>(i) * spacing;
        host::ASFixedMatrix scale;
        scale.a = m_nSize * host::kFixedOne;
        scale.d = m_nSize * host::kFixedOne;
        host::ASFixedMatrix matrix;
        host::AcroSupport::MatrixConcat(&matrix, &translation, &scale);
        const CString& line = lines[i];
        host::PDFEditWrite::TextAddRun(m_text, 1, 0, reinterpret_cast<const uint8_t*>(line.GetString()),
                                       line.GetLength(), m_font, &m_gstate, sizeof m_gstate, &m_tstate,
                                       sizeof m_tstate, &matrix, nullptr);
    }
}

void CTextLineWriter::AddTo(host::PDEContent content, int32_t index)
{
    // The writer keeps its own hold on m_text after this, until Release.
    host::PDFEditWrite::ContentAddElement(content, index, m_text);
}

void CTextLineWriter::Release()
{
    ReleaseObject(m_text);
    ReleaseObject(m_colourSpace);
    ReleaseObject(m_font);
    ReleaseObject(m_extGState);
}
