// Lines of text written into a page's content as one new text element, in a
// standard font with WinAnsiEncoding. Lines are host text; they reach the
// host as they are and the host puts them into the font's encoding, so each
// character is converted exactly once.
#pragma once

#include "host/Records.h"
#include "mfc/Array.h"
#include "mfc/String.h"

class CTextLineWriter {
public:
    CTextLineWriter() = default;
    // Releases the host objects.
    ~CTextLineWriter();
    CTextLineWriter(const CTextLineWriter&) = delete;
    CTextLineWriter& operator=(const CTextLineWriter&) = delete;

    // Font name of the standard 14 ("Helvetica"), size in points, text
    // render mode (0 fill, 2 fill and stroke ...), line width (16.16).
    void SetStyle(LPCSTR fontName, int nSize, int nRenderMode, host::ASFixed lineWidth);
    // Makes the font, colour space, opacity state and the text object for
    // the document (Cos objects go into its Cos document). Raises.
    void Prepare(host::PDDoc doc);
    // Appends one run per line, baselines from (x, y) downwards by the
    // spacing (16.16 points). Raises.
    void AddLines(host::ASFixed x, host::ASFixed y, host::ASFixed spacing, const CStringArray& lines);
    // Adds the text object to the content at the index (kPDEAfterLast,
    // kPDEBeforeFirst). Raises.
    void AddTo(host::PDEContent content, int32_t index);
    // Releases every host object made; safe to call twice.
    void Release();

private:
    CString m_strFontName = "Helvetica";
    int m_nSize = 12;
    int m_nRenderMode = 0;
    host::ASFixed m_lineWidth = host::kFixedOne;
    host::PDEFont m_font{};
    host::PDEColorSpace m_colourSpace{};
    host::PDEExtGState m_extGState{};
    host::PDEText m_text{};
    host::PDEGraphicState m_gstate;
    host::PDETextState m_tstate;
};
