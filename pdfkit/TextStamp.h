// CTextStamp: a text drawn onto pages as new page content, either as one
// line centred on a page's crop box (DrawOnPages: a watermark or a cover
// title) or as a block of lines from a point (Prepare, DrawLines).
//
// The stamp is set in a base-14 font (GetBaseFontName), with a fill and a
// stroke colour in one colour space (the fill colour's flag: 1 RGB, else
// grey), two opacities through an extended graphics state, a text render
// mode, a line width, a rotation (degrees, counter-clockwise) and a size in
// points; DrawOnPages groups it in a marked-content container named
// m_strGroupName.
//
// Ownership: the stamp owns its text object (a host text) and the host
// page-content objects Prepare makes, in holders; ReleaseObjects releases the
// latter, the destructor both. Opacities are clamped to 0 .. 1 (above 0.999 counts
// as 1) before use and stored back.
#pragma once

#include <cstdint>

#include "ColorValue.h"
#include "host/HostHolders.h"
#include "host/Records.h"
#include "host/Types.h"
#include "mfc/Array.h"
#include "mfc/String.h"

// The base-14 font names by index: 0 "Times-Roman" .. 13 "ZapfDingbats";
// null for any other index.
const char* GetBaseFontName(int nIndex);

class CTextStamp {
public:
    // Both colours RGB black, no text, SetDefaults(96).
    CTextStamp();
    CTextStamp(const CTextStamp&) = delete;
    CTextStamp& operator=(const CTextStamp&) = delete;

    // Opacities 1.0, render mode 1, rotation 45, the size, font 0, not
    // behind, line width 1.0, group name "Watermark".
    void SetDefaults(int nSize);
    // Copies the host text into the stamp's own text (made when missing);
    // null empties the stamp's text. Raises a host error.
    void SetText(host::ASText text);
    // No text object, or an empty one.
    bool IsEmpty() const;

    // Draws the text centred on the crop box of the page at the index, on
    // that page or on every page of the document (all pages centred by that
    // one crop box), turned by the stamp's rotation plus the page's own
    // rotation so it keeps its angle as displayed. True for an empty stamp.
    // False when the font cannot be made (its error is shown) or a host
    // error ends the drawing; pages already stamped keep the stamp. An
    // opacity failure is shown and the stamp drawn opaque.
    bool DrawOnPages(host::PDDoc doc, int nPageIndex, bool bAllPages);

    // Makes the font (WinAnsiEncoding), colour space, opacity state and an
    // empty text object for the document, and the text matrix for (0, 0).
    // False on a host error (its text is dropped).
    bool Prepare(host::PDDoc doc);
    // The text matrix: translation (x, y) (16.16 points) turned by the
    // stamp's rotation, scaled by its size.
    void SetPosition(host::ASFixed x, host::ASFixed y);
    // Prepare, then one run per line (host text, which the host puts into
    // the font's WinAnsi encoding) with
    // baselines spacing points apart from (x, y) downwards, the text object
    // added to the page content (before its first element when behind is
    // set, else after the last) and the content set into the page. The
    // caller releases the content. ReleaseObjects in every case; true when
    // no host error occurred.
    bool DrawLines(host::PDDoc doc, host::PDPage page, host::PDEContent content, host::ASFixed x, host::ASFixed y,
                   double spacing, const CStringArray& lines);
    // Releases the text object, colour space, font and opacity state.
    void ReleaseObjects();

    host::ASText GetText() const { return m_text.Get(); }
    const host::ASFixedMatrix& GetTextMatrix() const { return m_textMatrix; }

    double m_firstOpacity = 1.0;
    double m_secondOpacity = 1.0;
    CColorValue m_fillColor;
    CColorValue m_strokeColor;
    int32_t m_nRenderMode = 1;
    int32_t m_nRotation = 45;
    int32_t m_nSize = 96;
    int32_t m_nFont = 0;
    bool m_bBehind = false;
    host::ASFixed m_lineWidth = host::kFixedOne;
    CString m_strGroupName = "Watermark";

private:
    void ClampOpacities();
    host::PDEColorSpace MakeColourSpace() const;
    void BuildStates(host::PDEColorSpace colourSpace, host::PDEExtGState extGState);

    host::TextHolder m_text;
    host::PDEObjectHolder m_textObject;
    host::PDEObjectHolder m_colourSpace;
    host::PDEObjectHolder m_font;
    host::PDEObjectHolder m_extGState;
    host::PDDoc m_doc{};
    host::PDEFontAttrs m_fontAttributes;
    host::PDETextState m_textState;
    host::PDEGraphicState m_graphicState;
    host::ASFixedMatrix m_textMatrix;
};
