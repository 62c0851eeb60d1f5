#include "internal/TextLines.h"

#include "internal/EngineMath.h"
#include "internal/StandardFonts.h"

#include <mupdf/ucdn.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

// The device follows the engine's structured-text device step for step, for
// the options the word finder reads with (none): the same arithmetic in the
// same order, so that every character, space and line break falls where the
// engine's device puts it. What it leaves out is what the word finder never
// looks at: blocks, the boxes of lines and blocks, colours, and a reference
// to each character's font (a character carries its font's standard index
// instead).

namespace pdfhost {

namespace {

using engine_math::Concat;
using engine_math::NormalizeVector;
using engine_math::TransformVector;

// How far apart glyphs of a line may stand, in glyph sizes: closer than
// kSpaceDistance is no gap, up to kSpaceMaxDistance a space, more a new
// line. A glyph further than 0.8 sizes off the baseline starts a new line
// (the engine's device tells a new paragraph from a new line there, which
// the word finder does not).
constexpr float kSpaceDistance = 0.15f;
constexpr float kSpaceMaxDistance = 0.8f;

// The standard font a character is set in (its name with any subset prefix
// taken off), or -1.
int StandardIndexOf(fz_context* ctx, fz_font* font)
{
    if (font == nullptr)
        return -1;
    const char* name = fz_font_name(ctx, font);
    if (name == nullptr)
        return -1;
    const char* plus = std::strchr(name, '+');
    if (plus != nullptr && plus - name == 6)
        name = plus + 1;
    return StandardFontIndex(name);
}

// The writing direction a character of a bidirectional class sets: 1 left
// to right, -1 right to left, the current one for weak and neutral
// characters, 0 for embedding and override marks.
int DirectionOfClass(int bidiClass, int current)
{
    switch (bidiClass) {
    case UCDN_BIDI_CLASS_L:
        return 1;
    case UCDN_BIDI_CLASS_R:
    case UCDN_BIDI_CLASS_AL:
        return -1;
    case UCDN_BIDI_CLASS_EN:
    case UCDN_BIDI_CLASS_ES:
    case UCDN_BIDI_CLASS_ET:
    case UCDN_BIDI_CLASS_AN:
    case UCDN_BIDI_CLASS_CS:
    case UCDN_BIDI_CLASS_NSM:
    case UCDN_BIDI_CLASS_BN:
    case UCDN_BIDI_CLASS_B:
    case UCDN_BIDI_CLASS_S:
    case UCDN_BIDI_CLASS_WS:
    case UCDN_BIDI_CLASS_ON:
        return current;
    default:
        return 0;
    }
}

// The direction a character sets, the first 256 characters' from a table
// made once from the engine's classes (2 there for "the current one").
int DirectionOf(int c, int current)
{
    struct Table {
        signed char directions[256];
        Table()
        {
            for (int i = 0; i < 256; ++i)
                directions[i] = static_cast<signed char>(
                    DirectionOfClass(ucdn_get_bidi_class(static_cast<uint32_t>(i)), 2));
        }
    };
    static const Table table;
    if (c >= 0 && c < 256) {
        const int direction = table.directions[c];
        return direction == 2 ? current : direction;
    }
    return DirectionOfClass(ucdn_get_bidi_class(static_cast<uint32_t>(c)), current);
}

// The device: laid out as the engine's devices are (its own record first),
// made and cleared by the engine, so plain data only.
struct LineDevice {
    fz_device super;
    TextLineSink* sink;
    bool haveLine;
    fz_point lineDirection;  // the line's direction of motion, normalised
    int lineWmode;
    fz_point pen;  // where the last glyph ended
    int direction;  // 1, -1 or 0, as DirectionOfClass
    int lastChar;
    const fz_text* lastText;
    fz_font* indexedFont;  // the font whose standard index is held
    int indexOfFont;
};

void EndLine(LineDevice& dev)
{
    if (dev.haveLine)
        dev.sink->LineEnd();
}

// What a span's glyphs share: every glyph's matrix is the span's with the
// glyph's own origin, so its direction, its size and its ascender and
// descender vectors are the same for all of them (worked out once, as the
// engine's device works them out for each).
struct SpanGeometry {
    fz_point direction;  // the direction of motion
    fz_point unit;       // the same, normalised
    float size;
    fz_point ascent[2];   // the top of a glyph from its baseline, by the line's writing mode
    fz_point descent[2];  // its bottom
};

SpanGeometry GeometryOf(fz_context* ctx, fz_font* font, const fz_matrix& trm, int wmode)
{
    SpanGeometry g;
    fz_point dir;
    if (wmode == 0) {
        dir.x = 1;
        dir.y = 0;
    } else {
        dir.x = 0;
        dir.y = -1;
    }
    g.direction = TransformVector(dir, trm);
    g.unit = NormalizeVector(g.direction);
    g.size = std::sqrt(std::fabs(trm.a * trm.d - trm.b * trm.c));
    g.ascent[0] = TransformVector(fz_make_point(0, fz_font_ascender(ctx, font)), trm);
    g.descent[0] = TransformVector(fz_make_point(0, fz_font_descender(ctx, font)), trm);
    g.ascent[1] = TransformVector(fz_make_point(1, 0), trm);
    g.descent[1] = TransformVector(fz_make_point(0, 0), trm);
    return g;
}

void AddCharToLine(LineDevice& dev, const SpanGeometry& g, int c, const fz_point& p, const fz_point& q)
{
    const fz_point& a = g.ascent[dev.lineWmode == 0 ? 0 : 1];
    const fz_point& d = g.descent[dev.lineWmode == 0 ? 0 : 1];
    TextChar ch;
    ch.c = c;
    ch.standard = dev.indexOfFont;
    ch.size = g.size;
    ch.origin = p;
    ch.end = q;
    ch.ascent = a;
    ch.descent = d;
    dev.sink->Char(ch);
}

void StartLine(LineDevice& dev, const fz_point& direction, int wmode)
{
    EndLine(dev);
    dev.haveLine = true;
    dev.lineDirection = direction;
    dev.lineWmode = wmode;
}

// One character (a glyph of -1 follows another in a cluster) whose glyph
// starts at (e, f), placed as the engine's device places it.
void AddChar(LineDevice& dev, const SpanGeometry& g, int c, int glyph, float e, float f, float advance, int wmode)
{
    dev.direction = DirectionOf(c, dev.direction);
    const fz_point& dir = g.direction;
    const fz_point& ndir = g.unit;
    const float size = g.size;

    // p where the glyph starts, q where it ends.
    fz_point p, q;
    if (wmode == 0) {
        p.x = e;
        p.y = f;
        q.x = e + advance * dir.x;
        q.y = f + advance * dir.y;
    } else {
        p.x = e - advance * dir.x;
        p.y = f - advance * dir.y;
        q.x = e;
        q.y = f;
    }

    if (dev.haveLine && glyph < 0) {
        // No motion and no line break inside a cluster.
        AddCharToLine(dev, g, c, dev.pen, dev.pen);
        dev.lastChar = c;
        return;
    }

    bool newLine = true;
    bool addSpace = false;
    if (dev.haveLine && dev.lineWmode == wmode &&
        !(ndir.x * dev.lineDirection.x + ndir.y * dev.lineDirection.y < 0.999f)) {
        // The same glyph again at the same place: bold made by overprinting.
        fz_point delta;
        delta.x = std::fabs(q.x - dev.pen.x);
        delta.y = std::fabs(q.y - dev.pen.y);
        if (delta.x < FLT_EPSILON && delta.y < FLT_EPSILON && c == dev.lastChar)
            return;

        // How far along the baseline, and how far off it, from where the
        // last glyph ended.
        delta.x = p.x - dev.pen.x;
        delta.y = p.y - dev.pen.y;
        const float spacing = ndir.x * delta.x + ndir.y * delta.y;
        const float baseOffset = -ndir.y * delta.x + ndir.x * delta.y;

        if (std::fabs(baseOffset) < size * 0.8f) {
            if (dev.direction >= 0) {
                if (std::fabs(spacing) < size * kSpaceDistance) {
                    newLine = false;
                } else if (std::fabs(spacing) > size * kSpaceMaxDistance) {
                    newLine = true;
                } else if (spacing < 0) {
                    newLine = false;
                } else {
                    if (dev.lastChar != ' ' && wmode == 0)
                        addSpace = true;
                    newLine = false;
                }
            } else {
                // Right to left: no spaces and no columns guessed.
                newLine = false;
            }
        }
    }

    if (newLine || !dev.haveLine)
        StartLine(dev, ndir, wmode);
    if (addSpace)
        AddCharToLine(dev, g, ' ', dev.pen, p);
    AddCharToLine(dev, g, c, p, q);
    dev.lastChar = c;
    dev.pen = q;
}

// A character as shown: ligatures taken apart into their letters, blanks
// made spaces, the continuation of a multi-character glyph left out.
void ShowChar(LineDevice& dev, const SpanGeometry& g, int c, int glyph, float e, float f, float advance, int wmode)
{
    if (c == -1)
        return;
    const char* letters = nullptr;
    switch (c) {
    case 0xFB00: letters = "ff"; break;
    case 0xFB01: letters = "fi"; break;
    case 0xFB02: letters = "fl"; break;
    case 0xFB03: letters = "ffi"; break;
    case 0xFB04: letters = "ffl"; break;
    case 0xFB05:
    case 0xFB06: letters = "st"; break;
    default: break;
    }
    if (letters != nullptr) {
        AddChar(dev, g, letters[0], glyph, e, f, advance, wmode);
        for (const char* letter = letters + 1; *letter != '\0'; ++letter)
            AddChar(dev, g, *letter, -1, e, f, 0, wmode);
        return;
    }
    switch (c) {
    case 0x0009: case 0x0020: case 0x00A0: case 0x1680: case 0x180E: case 0x2000: case 0x2001: case 0x2002:
    case 0x2003: case 0x2004: case 0x2005: case 0x2006: case 0x2007: case 0x2008: case 0x2009: case 0x200A:
    case 0x202F: case 0x205F: case 0x3000:
        c = ' ';
        break;
    default:
        break;
    }
    AddChar(dev, g, c, glyph, e, f, advance, wmode);
}

void ReadSpan(fz_context* ctx, LineDevice& dev, const fz_text_span* span, const fz_matrix& ctm)
{
    if (span->len <= 0)
        return;
    fz_font* font = span->font;
    const int wmode = span->wmode;
    if (font != dev.indexedFont) {
        dev.indexedFont = font;
        dev.indexOfFont = StandardIndexOf(ctx, font);
    }
    // Only the product's linear part is used, which no origin changes.
    const SpanGeometry g = GeometryOf(ctx, font, Concat(span->trm, ctm), wmode);
    // A span shows the same glyphs again and again: the engine is asked for
    // a glyph's advance (always the same for the span's font and mode) the
    // first time.
    struct Advance {
        int gid = -1;
        float advance = 0;
    };
    Advance advances[64];
    for (int i = 0; i < span->len; ++i) {
        const fz_text_item& item = span->items[i];
        // The engine's product of the glyph's matrix and the device's, of
        // which only the origin changes from glyph to glyph.
        const float e = item.x * ctm.a + item.y * ctm.c + ctm.e;
        const float f = item.x * ctm.b + item.y * ctm.d + ctm.f;
        float advance = 0;
        if (item.gid >= 0) {
            Advance& known = advances[item.gid & 63];
            if (known.gid != item.gid) {
                known.advance = fz_advance_glyph(ctx, font, item.gid, wmode);
                known.gid = item.gid;
            }
            advance = known.advance;
        }
        ShowChar(dev, g, item.ucs, item.gid, e, f, advance, wmode);
    }
}

// Every way text is shown (filled, stroked, clipped or invisible) reads it
// once: the same text object shown twice in a row is read the first time.
void ReadText(fz_context* ctx, fz_device* device, const fz_text* text, fz_matrix ctm)
{
    auto& dev = *reinterpret_cast<LineDevice*>(device);
    if (text == dev.lastText)
        return;
    // A span's font lives as long as its text; the index is looked up again
    // for the next text, whose font may be a new one at the same address.
    dev.indexedFont = nullptr;
    bool outOfMemory = false;
    try {
        for (const fz_text_span* span = text->head; span != nullptr; span = span->next)
            ReadSpan(ctx, dev, span, ctm);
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
    auto& dev = *reinterpret_cast<LineDevice*>(device);
    bool outOfMemory = false;
    try {
        EndLine(dev);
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
    auto* dev = reinterpret_cast<LineDevice*>(fz_new_device_of_size(ctx, sizeof(LineDevice)));
    dev->super.close_device = CloseDevice;
    dev->super.drop_device = DropDevice;
    dev->super.fill_text = FillText;
    dev->super.stroke_text = StrokeText;
    dev->super.clip_text = ClipText;
    dev->super.clip_stroke_text = ClipStrokeText;
    dev->super.ignore_text = IgnoreText;
    dev->sink = &sink;
    dev->haveLine = false;
    dev->pen = fz_make_point(0, 0);
    dev->lastChar = ' ';
    dev->direction = 1;
    dev->lastText = nullptr;
    dev->indexedFont = nullptr;
    dev->indexOfFont = -1;
    fz_device* device = &dev->super;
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
