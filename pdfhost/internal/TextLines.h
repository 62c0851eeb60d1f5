// The characters of a page in lines, as the engine's structured-text device
// puts them (TextLines.cpp): the same lines, the same characters (its
// spaces put in where glyphs stand apart, ligatures taken apart, blanks
// made spaces) at the same places, read by a device of the host's own that
// keeps only what the word finder uses. The engine's device keeps a block,
// a line and a character record for everything, a reference to the font of
// every character, and the boxes of every line and block; reading a page's
// words took more time in it than in running the page's contents.
#pragma once

#include <mupdf/fitz.h>

namespace pdfhost {

// A character as placed on the page (device space). Its quadrilateral runs
// from its origin to its end, from its descender to its ascender (Quad).
struct TextChar {
    int c = 0;                 // the character (Unicode)
    int standard = -1;         // its font's standard-14 index, or -1
    float size = 0;            // the glyph's size on the page
    fz_point origin{};         // where the glyph starts
    fz_point end{};            // where it ends
    fz_point ascent{};         // from the baseline to the top of the glyph
    fz_point descent{};        // from the baseline to its bottom
};

// The character's quadrilateral: ascender to descender, start to end.
inline fz_quad Quad(const TextChar& ch)
{
    fz_quad quad;
    quad.ll = fz_make_point(ch.origin.x + ch.descent.x, ch.origin.y + ch.descent.y);
    quad.ul = fz_make_point(ch.origin.x + ch.ascent.x, ch.origin.y + ch.ascent.y);
    quad.lr = fz_make_point(ch.end.x + ch.descent.x, ch.end.y + ch.descent.y);
    quad.ur = fz_make_point(ch.end.x + ch.ascent.x, ch.end.y + ch.ascent.y);
    return quad;
}

// Receives the characters of each line in reading order as they are
// placed, then the line's end; nothing is kept of a line once it has
// ended. A character is valid until the call returns.
class TextLineSink {
public:
    virtual void Char(const TextChar& ch) = 0;
    virtual void LineEnd() = 0;

protected:
    ~TextLineSink() = default;
};

// Runs the page's contents (no annotations) through the device, with the
// identity matrix, passing the lines to the sink. Raises the engine's error.
void RunPageTextLines(fz_context* ctx, fz_page* page, TextLineSink& sink);

}  // namespace pdfhost
