// Plain HTML laid out by the host itself: a page of headings and lines of
// text and links in Arial, such as the processing cover pages, placed
// glyph by glyph where the engine's HTML layout places them, with the
// engine's own measures of the standard fonts (taken at build time), so
// that no font, shaper or HTML parser of the engine is loaded.
#pragma once

#include <mupdf/fitz.h>

#include <cstddef>
#include <vector>

namespace pdfhost {

// The standard fonts that use the Windows code page (the symbol fonts use
// their own encodings), in the order of the font table.
constexpr const char* kHtmlStandardFonts[] = {
    "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
    "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
};
constexpr int kHtmlStandardFontCount = sizeof kHtmlStandardFonts / sizeof kHtmlStandardFonts[0];

// One glyph as a standard font draws it, in page space (y up).
struct StandardGlyph {
    int font;              // index in kHtmlStandardFonts
    float size;            // points
    float a, b, c, d;      // the text matrix without its size
    float x, y;            // origin
    float advance;         // page-space width along x
    unsigned char code;    // Windows code page
    float red, green, blue;
};

// What a font descriptor says of a standard font as the engine has it.
struct StandardFontDescriptor {
    fz_rect box;  // em
    int flags;    // 1 fixed pitch, 2 serif, 32 non-symbolic, 64 italic
};

// The descriptor of the standard font as the engine's HTML layout has it;
// false for a font the layout never gives.
bool LayoutFontDescriptor(int standard, StandardFontDescriptor& descriptor);

// The glyphs of the one Letter page (612 x 792) the engine's HTML layout
// makes of the file at 11 points, when the file is such a plain page: the
// structure of the processing cover pages (a title, the Arial style, an h1
// heading, then h4 headings, empty paragraphs and lines of links each ended
// by a line break), every character in the Windows code page, every line
// well within the width or broken at a space well past it, and all of it
// well within the page. False for
// anything else, which is for the engine to lay out.
bool LayOutPlainHtml(const char* data, std::size_t size, std::vector<StandardGlyph>& glyphs);

}  // namespace pdfhost
