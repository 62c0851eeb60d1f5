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

#include <cstdint>
#include <vector>

namespace pdfhost {

struct TextChar {
    int c = 0;                 // the character (Unicode)
    int standard = -1;         // its font's standard-14 index, or -1
    float size = 0;            // the glyph's size on the page (device space)
    fz_point origin{};         // where the glyph starts (device space)
    fz_quad quad{};            // ascender to descender, start to end
};

// Receives each line once it is complete, in reading order. The characters
// are valid until the call returns.
class TextLineSink {
public:
    virtual void Line(const TextChar* chars, size_t count) = 0;

protected:
    ~TextLineSink() = default;
};

// Runs the page's contents (no annotations) through the device, with the
// identity matrix, passing the lines to the sink. Raises the engine's error.
void RunPageTextLines(fz_context* ctx, fz_page* page, TextLineSink& sink);

}  // namespace pdfhost
