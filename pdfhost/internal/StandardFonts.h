// The standard 14 fonts: their names, the metrics their font metric files
// publish, and engine descriptors (glyph widths by code) for measuring text
// set in them.
//
// Widths come from the engine's built-in fonts, which keep the standard
// metrics (Helvetica 'A' = 667/1000 em); ascent, descent and the other
// descriptor values come from the table here, so a text box is as tall as
// other readers make it.
#pragma once

#include "internal/MuContext.h"

#include <string>

namespace pdfhost {

struct StandardFontMetrics {
    const char* name;
    int ascent;
    int descent;
    int capHeight;
    int xHeight;
    int italicAngle;
    int stemV;
    int bbox[4];
    int flags;        // font descriptor flags
    bool symbolic;    // Symbol and ZapfDingbats: own encoding, no WinAnsi
};

inline constexpr int kStandardFontCount = 14;

// The index (0 .. 13) of a standard font name, or of a common alternative
// name of one ("Arial,Bold" is Helvetica-Bold); -1 for any other font.
int StandardFontIndex(const std::string& name);
const StandardFontMetrics& StandardFont(int index);

// The engine descriptor of a standard font with an encoding name
// ("WinAnsiEncoding", "MacRomanEncoding", "StandardEncoding"; empty for the
// font's own). Made once per process and kept; the caller does not drop it.
// Raises kErrPDFEngine when the engine cannot make it.
pdf_font_desc* StandardFontDesc(int index, const std::string& encoding);

// Width of a string of one-byte codes in a standard font, in 1/1000 em
// (the sum of the glyph widths).
double StandardTextWidth(int index, const std::string& encoding, const std::string& codes);

}  // namespace pdfhost
