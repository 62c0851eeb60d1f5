// What the host tunes in the engine's own work (EngineTuning.cpp).
#pragma once

#include <mupdf/fitz.h>

namespace pdfhost {

// While one lives on a thread, the engine measures a glyph's advance only
// when it asks for that glyph, once, instead of measuring the 256 glyphs
// around it as it otherwise does (laying out a page of HTML asks for a
// few dozen letters of each font). The fonts measured are kept until it
// ends. For work whose fonts stay the same throughout, such as laying out
// one HTML file.
class GlyphAdvanceCache {
public:
    explicit GlyphAdvanceCache(fz_context* ctx);
    ~GlyphAdvanceCache();
    GlyphAdvanceCache(const GlyphAdvanceCache&) = delete;
    GlyphAdvanceCache& operator=(const GlyphAdvanceCache&) = delete;

    struct Entries;

private:
    fz_context* m_ctx;
    Entries* m_entries;
    Entries* m_outer;
};

}  // namespace pdfhost
