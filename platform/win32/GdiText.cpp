// Text in the built-in bitmap font: the glyphs painted into the font's
// cells, metrics, and text laid out in a rectangle.
#include "win32/GdiDraw.h"

#include "internal/BitmapFont.h"
#include "internal/GdiObjects.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace win32_gdi;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Whether the glyph's pixel at (column, row) of the 6 x 10 glyph cell is set;
// characters without a glyph show a hollow box.
bool GlyphPixel(const std::string& character, int column, int row)
{
    // The sixth column is the gap between characters.
    if (column >= 5)
        return false;
    auto c = static_cast<unsigned char>(character[0]);
    // Only one-byte characters are looked up; a longer UTF-8 sequence goes straight to the box.
    const char* rows = character.size() == 1 ? win32::GlyphRows(c) : nullptr;
    if (rows == nullptr)
        return row >= 2 && row <= 7 && (row == 2 || row == 7 || column == 0 || column == 4);
    int glyphRow = row - win32::GlyphTop(c);
    if (glyphRow < 0 || glyphRow >= 7)
        return false;
    // Each glyph row takes six characters of the string, of which the first five are pixels.
    return rows[glyphRow * 6 + column] == '#';
}

// One line of output, with one string per character cell. The field underlined is the index in
// chars of the mnemonic, or -1 for none, and must be adjusted whenever chars is cut.
struct Line {
    std::vector<std::string> chars;
    int underlined = -1;
};

// Splits the text into the lines DrawText shows.
std::vector<Line> LayOut(const char* text, int length, UINT format, int maxWidth, int cellWidth)
{
    std::vector<std::string> all = Characters(text, length);
    // Starts with one line, so empty text still counts as one line high.
    std::vector<Line> lines(1);
    bool prefix = (format & DT_NOPREFIX) == 0;
    for (size_t i = 0; i < all.size(); ++i) {
        std::string c = all[i];
        if ((format & DT_SINGLELINE) == 0 && (c == "\n" || c == "\r")) {
            // A carriage return and line feed together make one break, not two.
            if (c == "\r" && i + 1 < all.size() && all[i + 1] == "\n")
                ++i;
            lines.emplace_back();
            continue;
        }
        if (c == "\t")
            c = " ";
        // A doubled ampersand gives one literal ampersand. A single one is dropped and marks the
        // character after it, whose index is the present size: "A&B" gives A and B with underlined
        // = 1. A later mark in the same line replaces an earlier one.
        if (prefix && c == "&") {
            if (i + 1 < all.size() && all[i + 1] == "&") {
                ++i;
            } else {
                lines.back().underlined = static_cast<int>(lines.back().chars.size());
                continue;
            }
        }
        lines.back().chars.push_back(c);
    }
    if ((format & DT_WORDBREAK) == 0 || (format & DT_SINGLELINE) != 0 || maxWidth <= 0)
        return lines;
    // Break at blanks so that each line fits the width; a word longer than
    // the width is cut.
    size_t fit = static_cast<size_t>(std::max(1, maxWidth / std::max(1, cellWidth)));
    std::vector<Line> wrapped;
    for (const Line& line : lines) {
        Line rest = line;
        while (rest.chars.size() > fit) {
            // The search starts at the first character that no longer fits, so a word that fills
            // the line exactly stays whole. With fit 7, "hello world" steps back from index 7 to
            // the blank at 5 and splits into "hello" and "world".
            size_t cut = fit;
            while (cut > 0 && rest.chars[cut] != " ")
                --cut;
            if (cut == 0)
                cut = fit;
            Line head;
            head.chars.assign(rest.chars.begin(), rest.chars.begin() + static_cast<long>(cut));
            head.underlined = rest.underlined < static_cast<int>(cut) ? rest.underlined : -1;
            // The blank at the break is dropped. The mnemonic's index goes with its character, to
            // the head unchanged or to the tail less skip.
            size_t skip = cut < rest.chars.size() && rest.chars[cut] == " " ? cut + 1 : cut;
            Line tail;
            tail.chars.assign(rest.chars.begin() + static_cast<long>(skip), rest.chars.end());
            tail.underlined = rest.underlined >= static_cast<int>(skip) ? rest.underlined - static_cast<int>(skip) : -1;
            wrapped.push_back(head);
            rest = tail;
        }
        wrapped.push_back(rest);
    }
    return wrapped;
}

// A negative count means the text ends at its null. Null text has length 0 whatever the count,
// which matches the empty string DrawTextA passes in its place.
int Length(LPCSTR text, int c)
{
    if (text == nullptr)
        return 0;
    return c < 0 ? static_cast<int>(std::strlen(text)) : c;
}

}  // namespace

namespace win32_gdi {

std::vector<std::string> Characters(const char* text, int length)
{
    std::vector<std::string> characters;
    for (int i = 0; i < length;) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of a UTF-8 sequence; a stray continuation byte counts as
        // a character of its own. The next line clips a sequence cut off by the end of the text,
        // so nothing past length is read.
        int bytes = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        bytes = std::min(bytes, length - i);
        characters.emplace_back(text + i, static_cast<std::size_t>(bytes));
        i += bytes;
    }
    return characters;
}

void PaintText(DeviceContext* dc, int x, int y, const std::vector<std::string>& characters, COLORREF color,
               bool opaque)
{
    const Font* font = dc->s.font;
    int w = font->cellWidth;
    int h = font->cellHeight;
    // The glyph's five columns fill the cell but its last column; each cell
    // row samples one of the glyph cell's ten rows.
    int inkWidth = std::max(w - 1, 1);
    bool bold = font->description.lfWeight >= FW_SEMIBOLD;
    bool underline = font->description.lfUnderline != 0;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        int left = x + static_cast<int>(i) * w;
        if (opaque)
            FillArea(dc, RECT{left, y, left + w, y + h}, dc->s.backgroundColor);
        // Blanks stop here, after their background has been filled.
        if (characters[i] == " " || characters[i].empty())
            continue;
        for (int row = 0; row < h; ++row) {
            // At a cell height of 20 each glyph row is used twice, and pixel row 13 samples glyph
            // row 6. Columns work the same way: an ink width of 10 maps 0 to 9 onto glyph columns
            // 0 to 4.
            int glyphRow = row * win32::kGlyphCellHeight / h;
            for (int column = 0; column < inkWidth; ++column) {
                if (!GlyphPixel(characters[i], column * 5 / inkWidth, glyphRow))
                    continue;
                PutPixel(dc, left + column, y + row, color);
                // Bold repeats each pixel one column to the right, but not beyond the ink, so the
                // gap to the next character stays open.
                if (bold && column + 1 < inkWidth)
                    PutPixel(dc, left + column + 1, y + row, color);
            }
        }
        if (underline)
            FillArea(dc, RECT{left, y + h - 1, left + w, y + h}, color);
    }
}

}  // namespace win32_gdi

BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm)
{
    Lock lock(TheRegistry().mutex);
    DeviceContext* dc = Find<DeviceContext>(hdc, Kind::DeviceContext);
    if (dc == nullptr || lptm == nullptr)
        return FALSE;
    const Font* font = dc->s.font;
    *lptm = TEXTMETRICA{};
    lptm->tmHeight = font->cellHeight;
    lptm->tmAscent = font->cellHeight * win32::kGlyphAscent / win32::kGlyphCellHeight;
    // Taken as the remainder, so ascent and descent add up to the height even when the ascent was
    // rounded down.
    lptm->tmDescent = lptm->tmHeight - lptm->tmAscent;
    lptm->tmAveCharWidth = font->cellWidth;
    lptm->tmMaxCharWidth = font->cellWidth;
    lptm->tmWeight = font->description.lfWeight == 0 ? FW_NORMAL : font->description.lfWeight;
    lptm->tmFirstChar = 0x20;
    lptm->tmLastChar = 0x7E;
    lptm->tmDefaultChar = '?';
    lptm->tmBreakChar = ' ';
    lptm->tmUnderlined = font->description.lfUnderline;
    lptm->tmItalic = font->description.lfItalic;
    lptm->tmDigitizedAspectX = 96;
    lptm->tmDigitizedAspectY = 96;
    return TRUE;
}

int DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format)
{
    Lock lock(TheRegistry().mutex);
    DeviceContext* dc = Find<DeviceContext>(hdc, Kind::DeviceContext);
    if (dc == nullptr || lprc == nullptr)
        return 0;
    int cellWidth = dc->s.font->cellWidth;
    int lineHeight = dc->s.font->cellHeight;
    RECT box = *lprc;
    std::vector<Line> lines = LayOut(lpchText != nullptr ? lpchText : "", Length(lpchText, cchText), format,
                                     box.right - box.left, cellWidth);
    int height = static_cast<int>(lines.size()) * lineHeight;
    // Only measures: it returns before the clip is touched or anything is painted. Lines of 5 and
    // 3 characters in 8 by 16 cells set right to left + 40 and bottom to top + 32.
    if ((format & DT_CALCRECT) != 0) {
        size_t widest = 0;
        for (const Line& line : lines)
            widest = std::max(widest, line.chars.size());
        lprc->right = lprc->left + static_cast<LONG>(widest) * cellWidth;
        lprc->bottom = lprc->top + height;
        return height;
    }
    int y = box.top;
    if ((format & DT_SINGLELINE) != 0) {
        if ((format & DT_VCENTER) != 0)
            y = box.top + (box.bottom - box.top - lineHeight) / 2;
        else if ((format & DT_BOTTOM) != 0)
            y = box.bottom - lineHeight;
    }
    // Kept because the clip is narrowed to the box for this call; its two clip fields are put back
    // after the last line.
    DrawingState kept = dc->s;
    if ((format & DT_NOCLIP) == 0)
        IntersectClipRect(hdc, box.left, box.top, box.right, box.bottom);
    int fit = std::max(0, static_cast<int>(box.right - box.left) / std::max(1, cellWidth));
    for (Line& line : lines) {
        if ((format & DT_END_ELLIPSIS) != 0 && static_cast<int>(line.chars.size()) > fit) {
            // Three cells are given up for the dots: 14 characters where 10 fit become 7 and three
            // dots. Where fewer than 3 fit, the dots alone remain. A mnemonic among the characters
            // cut off loses its underline.
            int keep = std::max(0, fit - 3);
            line.chars.resize(static_cast<size_t>(keep));
            line.chars.insert(line.chars.end(), 3, ".");
            if (line.underlined >= keep)
                line.underlined = -1;
        }
        int width = static_cast<int>(line.chars.size()) * cellWidth;
        int x = box.left;
        if ((format & DT_CENTER) != 0)
            x = box.left + (box.right - box.left - width) / 2;
        else if ((format & DT_RIGHT) != 0)
            x = box.right - width;
        PaintText(dc, x, y, line.chars, dc->s.textColor, dc->s.backgroundMode == OPAQUE);
        // The mnemonic is underlined on the last row of its cell.
        if (line.underlined >= 0) {
            // Drawn after PaintText, whose opaque background would otherwise cover it.
            int left = x + line.underlined * cellWidth;
            FillArea(dc, RECT{left, y + lineHeight - 1, left + cellWidth, y + lineHeight}, dc->s.textColor);
        }
        y += lineHeight;
    }
    dc->s.clipped = kept.clipped;
    dc->s.clip = kept.clip;
    return height;
}
