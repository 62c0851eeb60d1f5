// Plain HTML laid out by the host (see PlainHtmlLayout.h).
//
// The geometry is the engine's: Letter pages with the page and body margins
// putting the text 33 points from the top and left (546 points wide), 11
// points to the em; h1 is bold at 2em with margins of 0.67em, h4 bold at 1em
// with margins of 1.33em, a paragraph's margins are 1em; a line is 1.2em
// high with its baseline 0.9em below its top; links are #06C. A block's top
// margin counts only where it exceeds the bottom margin of the block before
// it, and a paragraph left empty (the parser closes an open paragraph at a
// heading, and makes an empty one of an end tag with none open) keeps its
// bottom margin. Runs of white space are one space, drawn in the style of
// the text after it; a line drops the space at its start and end, and
// breaks at the last space before the width's edge.
#include "internal/PlainHtmlLayout.h"

#include <cstring>
#include <string>

namespace pdfhost {

namespace {

struct FontTable {
    bool present;
    float box[4];
    int flags;
    float advances[0x100 - 0x20];
    float sequences[5];  // as kSequences below
};

// The letter sequences the layout may draw as one glyph, longest first as
// it takes them; a sequence's characters are drawn each with its own glyph,
// and what follows where the sequence's glyph ends.
const char* const kSequences[] = {"ffi", "ffl", "ff", "fi", "fl"};
constexpr int kSequenceCount = sizeof kSequences / sizeof kSequences[0];

const FontTable kFontTables[kHtmlStandardFontCount] = {
#include "StandardFontMetrics.inc"
};

constexpr int kRegular = 0;  // Helvetica, the engine's Arial
constexpr int kBold = 1;     // Helvetica-Bold

constexpr float kPageHeight = 792;
constexpr float kLeft = 33;
constexpr float kTop = 33;
constexpr float kBottom = 759;
// A line this much short of the width, a word this much past it, and a
// page this much short of its foot, leave no doubt what the engine does.
constexpr float kWidth = 546;
constexpr float kWidthLimit = kWidth - 6;
constexpr float kBreakLimit = kWidth + 0.5f;
constexpr float kFootLimit = kBottom - 11 - 2;
constexpr float kEm = 11;

enum class BlockKind { Heading1, Heading4, EmptyParagraph, Lines };

// One character as drawn: its code and whether it is of a link.
struct Mark {
    unsigned char code;
    bool link;
};
using Line = std::vector<Mark>;

struct Block {
    BlockKind kind;
    std::vector<Line> lines;
};

bool IsSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r';
}

// Reads the file as the HTML parser would, for the subset only.
class Reader {
public:
    Reader(const char* data, std::size_t size) : m_at(data), m_end(data + size) {}

    bool AtEnd() const { return m_at == m_end; }
    bool At(const char* literal) const
    {
        const std::size_t length = std::strlen(literal);
        return static_cast<std::size_t>(m_end - m_at) >= length && std::memcmp(m_at, literal, length) == 0;
    }
    bool Take(const char* literal)
    {
        if (!At(literal))
            return false;
        m_at += std::strlen(literal);
        return true;
    }
    void SkipSpace()
    {
        while (m_at != m_end && IsSpace(*m_at))
            ++m_at;
    }
    // Up to and past the literal, which the text before it must not hold '<'.
    bool SkipPast(const char* literal)
    {
        while (m_at != m_end && *m_at != '<')
            ++m_at;
        return Take(literal);
    }
    // <a href="...">; the target is not drawn.
    bool TakeLinkStart()
    {
        if (!Take("<a href=\""))
            return false;
        while (m_at != m_end && *m_at != '"' && *m_at != '<' && *m_at != '>')
            ++m_at;
        return Take("\">");
    }
    bool TakeLineBreak() { return Take("<br />") || Take("<br>"); }

    // The text up to the next tag, as characters of the Windows code page,
    // white space as ' '. False at anything the engine might read or draw
    // otherwise: an unknown entity, a control character, a character
    // outside the code page, a non-breaking or soft hyphen, bad UTF-8.
    bool TakeText(std::string& codes)
    {
        while (m_at != m_end && *m_at != '<') {
            const unsigned char c = static_cast<unsigned char>(*m_at);
            int ucs = 0;
            if (IsSpace(*m_at)) {
                ++m_at;
                codes += ' ';
                continue;
            }
            if (c == '&') {
                if (!TakeEntity(ucs))
                    return false;
            } else if (c < 0x80) {
                ucs = c;
                ++m_at;
            } else if (!TakeUtf8(ucs)) {
                return false;
            }
            if (ucs < 0x21 || ucs == 0x7F || (ucs >= 0x80 && ucs < 0xA1) || ucs == 0xAD || ucs > 0xFFFF)
                return false;
            const int code = fz_windows_1252_from_unicode(ucs);
            if (code < 0x21 || code > 0xFF || code == 0xA0 || code == 0xAD)
                return false;
            codes += static_cast<char>(code);
        }
        return true;
    }

private:
    bool TakeEntity(int& ucs)
    {
        static const struct {
            const char* name;
            int ucs;
        } kNamed[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
        for (const auto& named : kNamed) {
            if (Take(named.name)) {
                ucs = named.ucs;
                return true;
            }
        }
        if (!Take("&#"))
            return false;
        int value = 0;
        int digits = 0;
        while (m_at != m_end && *m_at >= '0' && *m_at <= '9' && digits < 7) {
            value = value * 10 + (*m_at - '0');
            ++m_at;
            ++digits;
        }
        if (digits == 0 || !Take(";"))
            return false;
        ucs = value;
        return true;
    }

    bool TakeUtf8(int& ucs)
    {
        const unsigned char lead = static_cast<unsigned char>(*m_at);
        int length = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            ucs = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            ucs = lead & 0x0F;
        } else {
            return false;  // four-byte characters are outside the code page
        }
        if (m_end - m_at < length)
            return false;
        for (int i = 1; i < length; ++i) {
            const unsigned char next = static_cast<unsigned char>(m_at[i]);
            if ((next & 0xC0) != 0x80)
                return false;
            ucs = (ucs << 6) | (next & 0x3F);
        }
        if ((length == 3 && ucs < 0x800) || (ucs >= 0xD800 && ucs <= 0xDFFF))
            return false;
        m_at += length;
        return true;
    }

    const char* m_at;
    const char* m_end;
};

// Adds the text to the line: a run of white space is one space, taken by
// the character after it; none at the start of the line.
void AddText(Line& line, bool& pendingSpace, const std::string& codes, bool link)
{
    for (char c : codes) {
        if (c == ' ') {
            pendingSpace = !line.empty();
            continue;
        }
        if (pendingSpace)
            line.push_back({' ', link});
        pendingSpace = false;
        line.push_back({static_cast<unsigned char>(c), link});
    }
}

// A heading's content up to its end tag: text and links, on one line.
bool ReadHeading(Reader& reader, const char* endTag, Block& block)
{
    Line line;
    bool pendingSpace = false;
    std::string codes;
    while (!reader.Take(endTag)) {
        codes.clear();
        if (reader.TakeLinkStart()) {
            if (!reader.TakeText(codes) || !reader.Take("</a>"))
                return false;
            AddText(line, pendingSpace, codes, true);
        } else if (reader.At("<") || reader.AtEnd() || !reader.TakeText(codes)) {
            return false;
        } else {
            AddText(line, pendingSpace, codes, false);
        }
    }
    if (line.empty())
        return false;
    block.lines.push_back(std::move(line));
    return true;
}

// The blocks of the body, for the subset only.
bool ReadBody(Reader& reader, std::vector<Block>& blocks)
{
    bool paragraphOpen = false;
    Block lines{BlockKind::Lines, {}};
    Line line;
    bool pendingSpace = false;
    bool lineText = false;  // text since the last line break
    // The lines before a block tag end there; each must have ended with a
    // line break.
    auto endLines = [&]() {
        if (lineText)
            return false;
        if (!lines.lines.empty())
            blocks.push_back(std::move(lines));
        lines = Block{BlockKind::Lines, {}};
        return true;
    };
    std::string codes;
    for (;;) {
        codes.clear();
        if (reader.Take("</body>"))
            return !paragraphOpen && endLines();
        const bool heading1 = reader.Take("<h1>");
        if (heading1 || reader.Take("<h4>")) {
            if (!endLines())
                return false;
            if (paragraphOpen)
                blocks.push_back({BlockKind::EmptyParagraph, {}});
            paragraphOpen = false;
            Block block{heading1 ? BlockKind::Heading1 : BlockKind::Heading4, {}};
            if (!ReadHeading(reader, heading1 ? "</h1>" : "</h4>", block))
                return false;
            blocks.push_back(std::move(block));
        } else if (reader.Take("<p>")) {
            if (paragraphOpen || !endLines())
                return false;
            paragraphOpen = true;
        } else if (reader.Take("</p>")) {
            if (paragraphOpen || !endLines())
                return false;
            blocks.push_back({BlockKind::EmptyParagraph, {}});
        } else if (reader.TakeLinkStart()) {
            if (paragraphOpen || !reader.TakeText(codes) || !reader.Take("</a>"))
                return false;
            AddText(line, pendingSpace, codes, true);
            lineText = true;
        } else if (reader.TakeLineBreak()) {
            if (paragraphOpen || line.empty())
                return false;
            lines.lines.push_back(std::move(line));
            line.clear();
            pendingSpace = false;
            lineText = false;
        } else if (reader.At("<") || reader.AtEnd() || !reader.TakeText(codes)) {
            return false;
        } else if (codes.find_first_not_of(' ') == std::string::npos) {
            // Within a line it is a space; after a line break it might be a
            // line of its own; between blocks, or before the first line, it
            // is nothing.
            if (lineText)
                AddText(line, pendingSpace, codes, false);
            else if (!lines.lines.empty())
                return false;
        } else {
            if (paragraphOpen)
                return false;
            AddText(line, pendingSpace, codes, false);
            lineText = true;
        }
    }
}

bool ReadPage(Reader& reader, std::vector<Block>& blocks)
{
    reader.SkipSpace();
    if (!reader.Take("<html>"))
        return false;
    reader.SkipSpace();
    if (!reader.Take("<head>"))
        return false;
    reader.SkipSpace();
    if (!reader.Take("<title>") || !reader.SkipPast("</title>"))
        return false;
    reader.SkipSpace();
    if (!reader.Take("</head>"))
        return false;
    reader.SkipSpace();
    if (!reader.Take("<style>body {font-family: arial;}</style>"))
        return false;
    reader.SkipSpace();
    if (!reader.Take("<body>") || !ReadBody(reader, blocks))
        return false;
    reader.SkipSpace();
    if (!reader.Take("</html>"))
        return false;
    reader.SkipSpace();
    return reader.AtEnd();
}

struct BlockStyle {
    int font;
    float size;
    float marginTop;
    float marginBottom;
};

BlockStyle StyleOf(BlockKind kind)
{
    switch (kind) {
    case BlockKind::Heading1:
        return {kBold, 2 * kEm, 0.67f * (2 * kEm), 0.67f * (2 * kEm)};
    case BlockKind::Heading4:
        return {kBold, kEm, 1.33f * kEm, 1.33f * kEm};
    case BlockKind::EmptyParagraph:
        return {kRegular, kEm, kEm, kEm};
    case BlockKind::Lines:
        break;
    }
    return {kRegular, kEm, 0, 0};
}

// The structure the layout is known for: an h1 first; an empty paragraph
// only after a heading and before a heading or the end; lines only after a
// heading.
bool KnownStructure(const std::vector<Block>& blocks)
{
    if (blocks.empty() || blocks.front().kind != BlockKind::Heading1)
        return false;
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        const BlockKind before = blocks[i - 1].kind;
        const bool afterHeading = before == BlockKind::Heading1 || before == BlockKind::Heading4;
        switch (blocks[i].kind) {
        case BlockKind::Heading1:
            return false;
        case BlockKind::Heading4:
            break;
        case BlockKind::EmptyParagraph:
            if (!afterHeading || (i + 1 < blocks.size() && blocks[i + 1].kind != BlockKind::Heading4))
                return false;
            break;
        case BlockKind::Lines:
            if (!afterHeading)
                return false;
            break;
        }
    }
    return true;
}

// Places the line's glyphs from the left edge on the baseline (top-down),
// when glyphs is given, and gives its width; false at a character the font
// lacks or a letter sequence split between a link and other text.
bool PlaceLine(const Line& line, int font, float size, float baseline, std::vector<StandardGlyph>* glyphs,
               float& width)
{
    const FontTable& table = kFontTables[font];
    const float linkRed = 0x00 / 255.0f, linkGreen = 0x66 / 255.0f, linkBlue = 0xCC / 255.0f;
    float x = kLeft;
    float sequenceEnd = 0;         // where the sequence being drawn ends
    std::size_t sequenceLeft = 0;  // its characters still to draw
    for (std::size_t i = 0; i < line.size(); ++i) {
        const Mark& mark = line[i];
        const float advance = table.advances[mark.code - 0x20];
        if (advance < 0)
            return false;
        if (sequenceLeft == 0) {
            for (int k = 0; k < kSequenceCount; ++k) {
                const std::size_t length = std::strlen(kSequences[k]);
                if (i + length > line.size())
                    continue;
                bool matches = true;
                for (std::size_t j = 0; j < length; ++j)
                    matches = matches && line[i + j].code == static_cast<unsigned char>(kSequences[k][j]);
                if (!matches)
                    continue;
                for (std::size_t j = 1; j < length; ++j) {
                    if (line[i + j].link != mark.link)
                        return false;
                }
                if (table.sequences[k] < 0)
                    return false;
                sequenceLeft = length;
                sequenceEnd = x + table.sequences[k] * size;
                break;
            }
        }
        if (glyphs != nullptr) {
            StandardGlyph glyph{font, size, 1, 0, 0, 1, x, kPageHeight - baseline, advance * size, mark.code, 0, 0, 0};
            if (mark.link) {
                glyph.red = linkRed;
                glyph.green = linkGreen;
                glyph.blue = linkBlue;
            }
            glyphs->push_back(glyph);
        }
        x += advance * size;
        if (sequenceLeft > 0 && --sequenceLeft == 0)
            x = sequenceEnd;
    }
    width = x - kLeft;
    return true;
}

// The line as the layout shows it: broken at spaces, each part as many of
// its words as fit the width, the space at a break not drawn. False where
// the width leaves a doubt: a part that ends close to the edge either way,
// or a word wider than the width.
bool WrapLine(const Line& line, int font, float size, std::vector<Line>& parts)
{
    parts.assign(1, Line());
    const float space = kFontTables[font].advances[0] * size;
    float width = 0;
    std::size_t at = 0;
    while (at < line.size()) {
        std::size_t end = at;
        while (end < line.size() && line[end].code != ' ')
            ++end;
        Line word(line.begin() + static_cast<std::ptrdiff_t>(at), line.begin() + static_cast<std::ptrdiff_t>(end));
        float wordWidth = 0;
        if (!PlaceLine(word, font, size, 0, nullptr, wordWidth) || wordWidth > kWidthLimit)
            return false;
        Line& part = parts.back();
        if (part.empty()) {
            part = word;
            width = wordWidth;
        } else {
            Line joined = part;
            joined.push_back(line[at - 1]);  // the space before the word
            joined.insert(joined.end(), word.begin(), word.end());
            float joinedWidth = 0;
            if (!PlaceLine(joined, font, size, 0, nullptr, joinedWidth))
                return false;
            if (joinedWidth <= kWidthLimit) {
                part.swap(joined);
                width = joinedWidth;
            } else if (width + wordWidth > kBreakLimit && joinedWidth - space > kBreakLimit) {
                parts.push_back(word);
                width = wordWidth;
            } else {
                return false;
            }
        }
        at = end < line.size() ? end + 1 : end;
    }
    return true;
}

}  // namespace

bool LayoutFontDescriptor(int standard, StandardFontDescriptor& descriptor)
{
    if (standard < 0 || standard >= kHtmlStandardFontCount || !kFontTables[standard].present)
        return false;
    const FontTable& table = kFontTables[standard];
    descriptor.box = fz_make_rect(table.box[0], table.box[1], table.box[2], table.box[3]);
    descriptor.flags = table.flags;
    return true;
}

bool LayOutPlainHtml(const char* data, std::size_t size, std::vector<StandardGlyph>& glyphs)
{
    glyphs.clear();
    if (data == nullptr || size > 256 * 1024 || !kFontTables[kRegular].present || !kFontTables[kBold].present)
        return false;
    Reader reader(data, size);
    std::vector<Block> blocks;
    if (!ReadPage(reader, blocks) || !KnownStructure(blocks))
        return false;
    float top = kTop;
    float previousMargin = 0;
    std::vector<Line> shown;
    for (const Block& block : blocks) {
        const BlockStyle style = StyleOf(block.kind);
        top += style.marginTop > previousMargin ? style.marginTop - previousMargin : 0;
        for (const Line& line : block.lines) {
            if (!WrapLine(line, style.font, style.size, shown))
                return false;
            for (const Line& part : shown) {
                float width = 0;
                if (!PlaceLine(part, style.font, style.size, top + 0.9f * style.size, &glyphs, width))
                    return false;
                top += 1.2f * style.size;
            }
        }
        top += style.marginBottom;
        previousMargin = style.marginBottom;
    }
    return top <= kFootLimit;
}

}  // namespace pdfhost
