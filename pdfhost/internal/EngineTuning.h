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

// While one lives on a thread, the text state remembers, for each font and
// character id it places, the width the font's metrics give, the glyph the
// id shows and the box the font measured for it, where it otherwise
// searches them out for every character shown. All three depend on the
// font alone, so a character is placed exactly as before. The fonts met
// are kept until it ends (so no other font takes one's place in memory);
// a few are remembered at a time. For one page's run; on a thread that
// already has one, a second does nothing.
class CharMetricsMemo {
public:
    explicit CharMetricsMemo(fz_context* ctx) noexcept;
    ~CharMetricsMemo();
    CharMetricsMemo(const CharMetricsMemo&) = delete;
    CharMetricsMemo& operator=(const CharMetricsMemo&) = delete;

    struct Fonts;

private:
    fz_context* m_ctx;
    Fonts* m_fonts;  // null when an outer one serves, or without memory
};

}  // namespace pdfhost
