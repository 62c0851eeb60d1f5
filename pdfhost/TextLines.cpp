#include "internal/TextLines.h"

#include "internal/StandardFonts.h"

#include <mupdf/ucdn.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

// The lines a page's text falls into, for the word finder. Every glyph the
// page shows is placed on the page (where it starts, where its advance ends
// it), then either carries on the line of the glyph before it, perhaps
// after a gap that reads as a space, or starts a line of its own. The rules
// are those readers of this engine's text know (the same lines, spaces and
// characters as its structured text), kept in one place:
//
// - A glyph joins the line when it runs the same way (directions within
//   about 2.5 degrees, the same writing mode) and stands less than 0.8 of
//   its size off the line's baseline, measured from where the last glyph
//   ended. Along the baseline, a step back of up to 0.8 sizes, or a step
//   either way of under 0.15, is no gap; a step forward of 0.15 to 0.8
//   sizes is a gap that reads as a space (in horizontal writing, unless a
//   space came last); further either way starts a new line.
// - Right-to-left text (Hebrew, Arabic) never gets a space or a new line
//   from its steps along the baseline: its glyphs are set from the right.
// - The same character drawn again where it ended the last time (bold made
//   by drawing twice) is read once.
// - A glyph's further characters (a ligature's letters after its first, or
//   a code that stands for several characters) sit where the line's last
//   glyph ended, taking no room.
//
// A glyph's size is the square root of the area its matrix gives a unit
// square. Sizes, directions and the ascender and descender vectors are the
// same for every glyph of a span (only the origin moves), so they are
// worked out once a span.

namespace pdfhost {

namespace {

// In glyph sizes.
constexpr float kTouching = 0.15f;       // a step along the baseline shorter than this is no gap
constexpr float kFarAlong = 0.8f;        // a step along it longer than this starts a line
constexpr float kOffTheBaseline = 0.8f;  // so far across it, or further, starts a line
// The cosine two directions must reach to be one line's.
constexpr float kSameWay = 0.999f;

// --- Plane arithmetic -------------------------------------------------

float Dot(const fz_point& u, const fz_point& v)
{
    return u.x * v.x + u.y * v.y;
}

// How far v stands to the left of u (u a unit vector).
float Across(const fz_point& u, const fz_point& v)
{
    return u.x * v.y - u.y * v.x;
}

// The vector under the matrix's linear part.
fz_point Apply(const fz_matrix& m, float x, float y)
{
    return fz_make_point(x * m.a + y * m.c, x * m.b + y * m.d);
}

fz_point UnitOf(fz_point v)
{
    const float squared = v.x * v.x + v.y * v.y;
    if (squared != 0) {
        const float length = std::sqrt(squared);
        v.x /= length;
        v.y /= length;
    }
    return v;
}

// --- Characters ------------------------------------------------------

// Unicode's space characters (Zs), the tab and the Mongolian vowel
// separator: all read as a plain space.
bool IsBlankCode(int c)
{
    if (c < 0x80)
        return c == ' ' || c == '\t';
    if (c >= 0x2000 && c <= 0x200A)
        return true;
    return c == 0xA0 || c == 0x1680 || c == 0x180E || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The letters of the Latin ligatures U+FB00 to U+FB06, or null.
const char* LigatureLetters(int c)
{
    static const char* const kLetters[] = {"ff", "fi", "fl", "ffi", "ffl", "st", "st"};
    const unsigned index = static_cast<unsigned>(c - 0xFB00);
    return index < sizeof kLetters / sizeof kLetters[0] ? kLetters[index] : nullptr;
}

// --- Reading direction -----------------------------------------------

enum Direction : signed char { kBackward = -1, kUnset = 0, kForward = 1 };

// What a character does to the reading direction, by its bidirectional
// class (Unicode's bidirectional algorithm): a strong class sets it, an
// explicit embedding, override or isolate unsets it (they are not
// followed), and the weak and neutral classes (digits, separators,
// punctuation, marks, white space) leave it.
enum class Turn : signed char { Keep, Forward, Backward, Unset };

Turn TurnOfClass(int bidiClass)
{
    if (bidiClass == UCDN_BIDI_CLASS_L)
        return Turn::Forward;
    if (bidiClass == UCDN_BIDI_CLASS_R || bidiClass == UCDN_BIDI_CLASS_AL)
        return Turn::Backward;
    static const int kExplicit[] = {UCDN_BIDI_CLASS_LRE, UCDN_BIDI_CLASS_LRO, UCDN_BIDI_CLASS_RLE,
                                    UCDN_BIDI_CLASS_RLO, UCDN_BIDI_CLASS_PDF, UCDN_BIDI_CLASS_LRI,
                                    UCDN_BIDI_CLASS_RLI, UCDN_BIDI_CLASS_FSI, UCDN_BIDI_CLASS_PDI};
    for (int explicitClass : kExplicit) {
        if (bidiClass == explicitClass)
            return Turn::Unset;
    }
    return Turn::Keep;
}

// Latin-1's turns, from a table made as the library loads (nearly every
// character read is there, and a table made on first use would be asked
// whether it is made yet at every character).
struct Latin1Turns {
    Turn turns[256];
    Latin1Turns()
    {
        for (int i = 0; i < 256; ++i)
            turns[i] = TurnOfClass(ucdn_get_bidi_class(static_cast<uint32_t>(i)));
    }
};
const Latin1Turns kLatin1Turns;

Turn TurnOf(int c)
{
    if (c >= 0 && c < 256)
        return kLatin1Turns.turns[c];
    return TurnOfClass(ucdn_get_bidi_class(static_cast<uint32_t>(c)));
}

Direction Turned(Direction direction, int c)
{
    switch (TurnOf(c)) {
    case Turn::Forward: return kForward;
    case Turn::Backward: return kBackward;
    case Turn::Unset: return kUnset;
    case Turn::Keep: break;
    }
    return direction;
}

// --- A span's glyphs -------------------------------------------------

// What the glyphs of a span share (see the file's comment).
struct SpanShape {
    int wmode;
    fz_point motion;  // a unit advance on the page: along x, or down y in vertical writing
    fz_point unit;    // the same, of length 1
    float size;
    // The distances of the file's comment at this size.
    float touching;
    float farAlong;
    float offTheBaseline;
    // From a glyph's baseline to its top and bottom, for lines of either
    // writing mode: horizontal lines take the font's ascender and descender,
    // vertical ones a unit to the side.
    fz_point top[2];
    fz_point bottom[2];
    int standard;  // the font's standard-14 index, or -1
};

// The font's standard index (its name without a subset prefix), or -1.
int StandardIndexOf(fz_context* ctx, fz_font* font)
{
    const char* name = font != nullptr ? fz_font_name(ctx, font) : nullptr;
    if (name == nullptr)
        return -1;
    const char* plus = std::strchr(name, '+');
    return StandardFontIndex(plus != nullptr && plus - name == 6 ? plus + 1 : name);
}

SpanShape ShapeOf(fz_context* ctx, const fz_text_span& span, const fz_matrix& glyphToPage, int standard)
{
    const fz_matrix& m = glyphToPage;
    SpanShape shape;
    shape.wmode = span.wmode;
    shape.motion = span.wmode == 0 ? Apply(m, 1, 0) : Apply(m, 0, -1);
    shape.unit = UnitOf(shape.motion);
    shape.size = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    shape.touching = shape.size * kTouching;
    shape.farAlong = shape.size * kFarAlong;
    shape.offTheBaseline = shape.size * kOffTheBaseline;
    shape.top[0] = Apply(m, 0, fz_font_ascender(ctx, span.font));
    shape.bottom[0] = Apply(m, 0, fz_font_descender(ctx, span.font));
    shape.top[1] = Apply(m, 1, 0);
    shape.bottom[1] = Apply(m, 0, 0);
    shape.standard = standard;
    return shape;
}

// --- Lines -----------------------------------------------------------

// Gathers characters into lines and hands them to the sink as they come.
class LineGatherer {
public:
    explicit LineGatherer(TextLineSink& sink) : m_sink(sink) {}

    // A glyph of the span starting at `start`, advancing by `advance`: its
    // character, then the further characters of a ligature.
    void Glyph(const SpanShape& shape, int c, bool ownGlyph, fz_point start, float advance)
    {
        if (c == -1)
            return;  // the rest of a character drawn with several glyphs
        if (const char* letters = LigatureLetters(c)) {
            Place(shape, *letters, ownGlyph, start, advance);
            while (*++letters != '\0')
                Place(shape, *letters, false, start, 0);
            return;
        }
        Place(shape, IsBlankCode(c) ? ' ' : c, ownGlyph, start, advance);
    }

    void Finish()
    {
        if (m_open)
            m_sink.LineEnd();
        m_open = false;
    }

private:
    enum class Fit { Drawn, Joins, JoinsAfterGap, Breaks };

    // How a glyph from `from` to `to` relates to the line so far.
    Fit FitOf(const SpanShape& shape, int c, const fz_point& from, const fz_point& to) const
    {
        if (!m_open || m_lineWmode != shape.wmode || Dot(shape.unit, m_lineUnit) < kSameWay)
            return Fit::Breaks;
        if (std::fabs(to.x - m_pen.x) < FLT_EPSILON && std::fabs(to.y - m_pen.y) < FLT_EPSILON && c == m_last)
            return Fit::Drawn;
        const fz_point step = fz_make_point(from.x - m_pen.x, from.y - m_pen.y);
        if (!(std::fabs(Across(shape.unit, step)) < shape.offTheBaseline))
            return Fit::Breaks;
        if (m_direction == kBackward)
            return Fit::Joins;
        const float along = Dot(shape.unit, step);
        const float reach = std::fabs(along);
        if (reach > shape.farAlong)
            return Fit::Breaks;
        if (along < 0 || reach < shape.touching)
            return Fit::Joins;
        return Fit::JoinsAfterGap;
    }

    void Place(const SpanShape& shape, int c, bool ownGlyph, const fz_point& start, float advance)
    {
        m_direction = Turned(m_direction, c);
        // Where the glyph starts and ends: its origin is its start in
        // horizontal writing, its end in vertical writing.
        const fz_point step = fz_make_point(advance * shape.motion.x, advance * shape.motion.y);
        fz_point from = start;
        fz_point to = start;
        if (shape.wmode == 0) {
            to.x += step.x;
            to.y += step.y;
        } else {
            from.x -= step.x;
            from.y -= step.y;
        }
        if (m_open && !ownGlyph) {
            Emit(shape, c, m_pen, m_pen);
            m_last = c;
            return;
        }
        switch (FitOf(shape, c, from, to)) {
        case Fit::Drawn:
            return;
        case Fit::Breaks:
            Finish();
            m_open = true;
            m_lineUnit = shape.unit;
            m_lineWmode = shape.wmode;
            break;
        case Fit::JoinsAfterGap:
            if (m_last != ' ' && shape.wmode == 0)
                Emit(shape, ' ', m_pen, from);
            break;
        case Fit::Joins:
            break;
        }
        Emit(shape, c, from, to);
        m_last = c;
        m_pen = to;
    }

    void Emit(const SpanShape& shape, int c, const fz_point& from, const fz_point& to)
    {
        const int side = m_lineWmode == 0 ? 0 : 1;
        TextChar ch;
        ch.c = c;
        ch.standard = shape.standard;
        ch.size = shape.size;
        ch.origin = from;
        ch.end = to;
        ch.ascent = shape.top[side];
        ch.descent = shape.bottom[side];
        m_sink.Char(ch);
    }

    TextLineSink& m_sink;
    bool m_open = false;
    fz_point m_lineUnit{};
    int m_lineWmode = 0;
    fz_point m_pen{};      // where the line's last glyph ended
    int m_last = ' ';      // the line's last character
    Direction m_direction = kForward;
};

// --- The device ------------------------------------------------------

// The engine makes and frees the device's record: plain data, the engine's
// part first.
struct LineDevice {
    fz_device base;
    LineGatherer* lines;
    const fz_text* lastText;  // kept, so no other text takes its address
};

// The spans of a text object: each glyph placed on the page and gathered.
void GatherText(fz_context* ctx, LineGatherer& lines, const fz_text* text, const fz_matrix& ctm)
{
    fz_font* lastFont = nullptr;
    int standard = -1;
    for (const fz_text_span* span = text->head; span != nullptr; span = span->next) {
        if (span->len <= 0)
            continue;
        if (span->font != lastFont) {
            lastFont = span->font;
            standard = StandardIndexOf(ctx, lastFont);
        }
        const SpanShape shape = ShapeOf(ctx, *span, fz_concat(span->trm, ctm), standard);
        // A glyph's advance depends on the font and writing mode alone: a
        // few recent ones are kept, by glyph.
        struct KnownAdvance {
            int glyph = -1;
            float advance = 0;
        };
        KnownAdvance known[64];
        for (int i = 0; i < span->len; ++i) {
            const fz_text_item& item = span->items[i];
            const fz_point origin =
                fz_make_point(item.x * ctm.a + item.y * ctm.c + ctm.e, item.x * ctm.b + item.y * ctm.d + ctm.f);
            float advance = 0;
            if (item.gid >= 0) {
                KnownAdvance& slot = known[item.gid & 63];
                if (slot.glyph != item.gid) {
                    slot.glyph = item.gid;
                    slot.advance = fz_advance_glyph(ctx, span->font, item.gid, span->wmode);
                }
                advance = slot.advance;
            }
            lines.Glyph(shape, item.ucs, item.gid >= 0, origin, advance);
        }
    }
}

// Every way of showing text (filled, stroked, clipping or invisible) reads
// it, once: a text object shown twice in a row (filled, then stroked) is
// read the first time.
void ReadText(fz_context* ctx, fz_device* device, const fz_text* text, fz_matrix ctm)
{
    auto& dev = *reinterpret_cast<LineDevice*>(device);
    if (text == dev.lastText)
        return;
    bool outOfMemory = false;
    try {
        GatherText(ctx, *dev.lines, text, ctm);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    if (outOfMemory)
        fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory reading the text of a page");
    fz_drop_text(ctx, dev.lastText);
    dev.lastText = fz_keep_text(ctx, text);
}

void FillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace*, const float*,
              float, fz_color_params)
{
    ReadText(ctx, dev, text, ctm);
}

void StrokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state*, fz_matrix ctm,
                fz_colorspace*, const float*, float, fz_color_params)
{
    ReadText(ctx, dev, text, ctm);
}

void ClipText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect)
{
    ReadText(ctx, dev, text, ctm);
}

void ClipStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state*, fz_matrix ctm,
                    fz_rect)
{
    ReadText(ctx, dev, text, ctm);
}

void IgnoreText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm)
{
    ReadText(ctx, dev, text, ctm);
}

void CloseDevice(fz_context* ctx, fz_device* device)
{
    bool outOfMemory = false;
    try {
        reinterpret_cast<LineDevice*>(device)->lines->Finish();
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    if (outOfMemory)
        fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory reading the text of a page");
}

void DropDevice(fz_context* ctx, fz_device* device)
{
    auto& dev = *reinterpret_cast<LineDevice*>(device);
    fz_drop_text(ctx, dev.lastText);
    dev.lastText = nullptr;
}

}  // namespace

void RunPageTextLines(fz_context* ctx, fz_page* page, TextLineSink& sink)
{
    LineGatherer lines(sink);
    auto* dev = reinterpret_cast<LineDevice*>(fz_new_device_of_size(ctx, sizeof(LineDevice)));
    dev->base.close_device = CloseDevice;
    dev->base.drop_device = DropDevice;
    dev->base.fill_text = FillText;
    dev->base.stroke_text = StrokeText;
    dev->base.clip_text = ClipText;
    dev->base.clip_stroke_text = ClipStrokeText;
    dev->base.ignore_text = IgnoreText;
    dev->lines = &lines;
    dev->lastText = nullptr;
    fz_device* device = &dev->base;
    fz_try(ctx)
    {
        fz_run_page_contents(ctx, page, device, fz_identity, nullptr);
        fz_close_device(ctx, device);
    }
    fz_always(ctx)
    {
        fz_drop_device(ctx, device);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

}  // namespace pdfhost
