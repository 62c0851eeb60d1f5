// What the host's wraps of engine functions offer the rest of the host
// (EngineWraps.cpp). Built without the wraps (MORVANTIS_ENGINE_WRAPS=OFF),
// the engine does its own work and these do nothing.
#pragma once

#include <mupdf/fitz.h>

namespace pdfhost {

// The entries an engine context's store table starts with (the engine's own
// start is 4,096); it doubles as the store fills.
constexpr int kStoreTableStart = 256;

// While one lives on a thread, the text state looks up each font's width,
// glyph and glyph box of a character id once, where it otherwise searches
// them out for every character shown (they depend on the font alone, and
// the box on the size and angle of the text, so a character is placed
// exactly as before). The fonts met are kept until it ends (so no other
// font takes one's place in memory); a few are remembered at a time. For
// one page's run (its words, or its drawing); on a thread that already has
// one, a second does nothing. Made outside the engine's error frames, so it
// ends however the page does.
class CharMetricsMemo {
public:
#if MORVANTIS_ENGINE_WRAPS
    explicit CharMetricsMemo(fz_context* ctx) noexcept;
    ~CharMetricsMemo();
#else
    explicit CharMetricsMemo(fz_context*) noexcept {}
#endif
    CharMetricsMemo(const CharMetricsMemo&) = delete;
    CharMetricsMemo& operator=(const CharMetricsMemo&) = delete;

    struct Fonts;

#if MORVANTIS_ENGINE_WRAPS
private:
    fz_context* m_ctx;
    Fonts* m_fonts;  // null when an outer one serves, or without memory
#endif
};

}  // namespace pdfhost
