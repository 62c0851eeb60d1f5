// The built-in bitmap font: 5 x 7 glyphs of printable ASCII in a cell 6
// pixels wide and 10 high. Never included outside platform/win32.
#pragma once

namespace win32 {

const int kGlyphCellWidth = 6;
const int kGlyphCellHeight = 10;
const int kGlyphAscent = 8;

// The glyph's seven rows of five columns, '#' for a set pixel, rows
// separated by '|'; null for a character without a glyph.
const char* GlyphRows(unsigned char c);
// The first cell row of the glyph: 1, or 3 for the glyphs that reach
// below the baseline.
int GlyphTop(unsigned char c);

}  // namespace win32
