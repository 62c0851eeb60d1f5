// The HTML pages the host lays out itself (pdfhost/PlainHtmlLayout.cpp): any
// bytes are either left to the engine or laid out within the page, each
// glyph a character of the Windows code page in one of the two fonts.
#include "FuzzCheck.h"

#include "internal/PlainHtmlLayout.h"

#include <cstdint>
#include <vector>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<pdfhost::StandardGlyph> glyphs;
    if (!pdfhost::LayOutPlainHtml(reinterpret_cast<const char*>(data), size, glyphs)) {
        Check(glyphs.size() < size + 1, "a page left to the engine holds no more glyphs than bytes");
        return 0;
    }
    Check(!glyphs.empty(), "a laid-out page draws text");
    for (const pdfhost::StandardGlyph& glyph : glyphs) {
        Check(glyph.font == 0 || glyph.font == 1, "a glyph is in Helvetica or Helvetica-Bold");
        Check(glyph.code >= 0x20, "a glyph is a printable character");
        Check(glyph.x >= 33 && glyph.x + glyph.advance <= 612 - 33 + 0.01f, "a glyph is within the width");
        Check(glyph.y > 33 && glyph.y < 792 - 33, "a glyph is within the page's height");
        Check(glyph.size == 11 || glyph.size == 22, "a glyph is 11 or 22 points");
    }
    return 0;
}
