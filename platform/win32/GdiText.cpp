// GDI text in the built-in bitmap font: measuring, drawing at a point and
// laying out in a rectangle.
#include "win32/Gdi.h"

#include "internal/BitmapFont.h"
#include "internal/GdiObjects.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace win32::gdi;
using win32::GlyphRows;
using win32::GlyphTop;
using win32::kGlyphCellHeight;
using win32::kGlyphCellWidth;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

int Scale(const Font* font)
{
    LONG height = std::abs(font->log.lfHeight);
    return height == 0 ? 1 : std::max<LONG>(1, (height + 5) / 10);
}

bool Bold(const Font* font)
{
    return font->log.lfWeight >= FW_SEMIBOLD;
}

// The characters of a UTF-8 text: one entry per character, the byte for
// ASCII and 0 for anything else (drawn as a box).
std::vector<unsigned char> Characters(const char* text, int length)
{
    std::vector<unsigned char> out;
    for (int i = 0; i < length; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80)
            continue;  // a continuation byte belongs to the character before
        out.push_back(c < 0x80 ? c : 0);
    }
    return out;
}

int Length(LPCSTR text, int c)
{
    if (text == nullptr)
        return 0;
    return c < 0 ? static_cast<int>(std::strlen(text)) : c;
}

void DrawGlyph(DeviceContext* dc, int x, int y, unsigned char c, int s, bool bold, bool underline, COLORREF color)
{
    auto cell = [&](int col, int row) {
        FillArea(dc, RECT{x + col * s, y + row * s, x + (col + 1) * s, y + (row + 1) * s}, color);
        if (bold)
            FillArea(dc, RECT{x + col * s + 1, y + row * s, x + (col + 1) * s + 1, y + (row + 1) * s}, color);
    };
    const char* rows = GlyphRows(c);
    if (rows == nullptr && c != ' ') {
        // A hollow box for a character without a glyph.
        for (int row = 2; row <= 7; ++row) {
            for (int col = 0; col < 5; ++col) {
                if (row == 2 || row == 7 || col == 0 || col == 4)
                    cell(col, row);
            }
        }
    } else if (rows != nullptr) {
        int top = GlyphTop(c);
        int row = 0;
        int col = 0;
        for (const char* p = rows; *p != '\0'; ++p) {
            if (*p == '|') {
                ++row;
                col = 0;
                continue;
            }
            if (*p == '#')
                cell(col, top + row);
            ++col;
        }
    }
    if (underline)
        FillArea(dc, RECT{x, y + (kGlyphCellHeight - 1) * s, x + kGlyphCellWidth * s, y + kGlyphCellHeight * s}, color);
}

// Draws the characters at (x, y); underlined marks one character to
// underline (-1 none).
void DrawRun(DeviceContext* dc, int x, int y, const std::vector<unsigned char>& chars, int underlined)
{
    const Font* font = dc->s.font;
    int s = Scale(font);
    int width = static_cast<int>(chars.size()) * kGlyphCellWidth * s;
    if (dc->s.bkMode == OPAQUE)
        FillArea(dc, RECT{x, y, x + width, y + kGlyphCellHeight * s}, dc->s.bkColor);
    for (size_t i = 0; i < chars.size(); ++i) {
        DrawGlyph(dc, x + static_cast<int>(i) * kGlyphCellWidth * s, y, chars[i], s, Bold(font),
                  font->log.lfUnderline != 0 || static_cast<int>(i) == underlined, dc->s.textColor);
    }
}

struct Line {
    std::vector<unsigned char> chars;
    int underlined = -1;
};

// Splits the text into the lines DrawText shows.
std::vector<Line> LayOut(const char* text, int length, UINT format, int maxWidth, int cellWidth)
{
    std::vector<unsigned char> all = Characters(text, length);
    std::vector<Line> lines(1);
    bool prefix = (format & DT_NOPREFIX) == 0;
    for (size_t i = 0; i < all.size(); ++i) {
        unsigned char c = all[i];
        if ((format & DT_SINGLELINE) == 0 && (c == '\n' || c == '\r')) {
            if (c == '\r' && i + 1 < all.size() && all[i + 1] == '\n')
                ++i;
            lines.emplace_back();
            continue;
        }
        if (c == '\t')
            c = ' ';
        if (prefix && c == '&') {
            if (i + 1 < all.size() && all[i + 1] == '&') {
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
    // the width stands alone on its line.
    size_t fit = static_cast<size_t>(std::max(1, maxWidth / cellWidth));
    std::vector<Line> wrapped;
    for (const Line& line : lines) {
        Line rest = line;
        while (rest.chars.size() > fit) {
            size_t cut = fit;
            while (cut > 0 && rest.chars[cut] != ' ')
                --cut;
            if (cut == 0)
                cut = fit;
            Line head;
            head.chars.assign(rest.chars.begin(), rest.chars.begin() + static_cast<long>(cut));
            head.underlined = rest.underlined < static_cast<int>(cut) ? rest.underlined : -1;
            size_t skip = cut < rest.chars.size() && rest.chars[cut] == ' ' ? cut + 1 : cut;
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

}  // namespace

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c)
{
    Lock lock(TheRegistry().mutex);
    DeviceContext* dc = Find<DeviceContext>(hdc, Kind::DeviceContext);
    if (dc == nullptr || lpString == nullptr || c < 0)
        return FALSE;
    DrawRun(dc, x, y, Characters(lpString, c), -1);
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl)
{
    Lock lock(TheRegistry().mutex);
    DeviceContext* dc = Find<DeviceContext>(hdc, Kind::DeviceContext);
    if (dc == nullptr || psizl == nullptr || c < 0 || (lpString == nullptr && c > 0))
        return FALSE;
    int s = Scale(dc->s.font);
    psizl->cx = static_cast<LONG>(Characters(lpString, c).size()) * kGlyphCellWidth * s;
    psizl->cy = kGlyphCellHeight * s;
    return TRUE;
}

BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm)
{
    Lock lock(TheRegistry().mutex);
    DeviceContext* dc = Find<DeviceContext>(hdc, Kind::DeviceContext);
    if (dc == nullptr || lptm == nullptr)
        return FALSE;
    int s = Scale(dc->s.font);
    *lptm = TEXTMETRICA{};
    lptm->tmHeight = kGlyphCellHeight * s;
    lptm->tmAscent = win32::kGlyphAscent * s;
    lptm->tmDescent = (kGlyphCellHeight - win32::kGlyphAscent) * s;
    lptm->tmAveCharWidth = kGlyphCellWidth * s;
    lptm->tmMaxCharWidth = kGlyphCellWidth * s;
    lptm->tmWeight = dc->s.font->log.lfWeight == 0 ? FW_NORMAL : dc->s.font->log.lfWeight;
    lptm->tmFirstChar = 0x20;
    lptm->tmLastChar = 0x7E;
    lptm->tmDefaultChar = '?';
    lptm->tmBreakChar = ' ';
    lptm->tmUnderlined = dc->s.font->log.lfUnderline;
    lptm->tmItalic = dc->s.font->log.lfItalic;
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
    int s = Scale(dc->s.font);
    int cellWidth = kGlyphCellWidth * s;
    int lineHeight = kGlyphCellHeight * s;
    RECT box = *lprc;
    std::vector<Line> lines = LayOut(lpchText != nullptr ? lpchText : "", Length(lpchText, cchText), format,
                                     box.right - box.left, cellWidth);
    int height = static_cast<int>(lines.size()) * lineHeight;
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
    DrawingState kept = dc->s;
    if ((format & DT_NOCLIP) == 0)
        IntersectClipRect(hdc, box.left, box.top, box.right, box.bottom);
    int fit = std::max(0, static_cast<int>(box.right - box.left) / cellWidth);
    for (Line& line : lines) {
        if ((format & DT_END_ELLIPSIS) != 0 && static_cast<int>(line.chars.size()) > fit) {
            int keep = std::max(0, fit - 3);
            line.chars.resize(static_cast<size_t>(keep));
            line.chars.insert(line.chars.end(), 3, '.');
            if (line.underlined >= keep)
                line.underlined = -1;
        }
        int width = static_cast<int>(line.chars.size()) * cellWidth;
        int x = box.left;
        if ((format & DT_CENTER) != 0)
            x = box.left + (box.right - box.left - width) / 2;
        else if ((format & DT_RIGHT) != 0)
            x = box.right - width;
        DrawRun(dc, x, y, line.chars, line.underlined);
        y += lineHeight;
    }
    dc->s.clipped = kept.clipped;
    dc->s.clip = kept.clip;
    return height;
}
