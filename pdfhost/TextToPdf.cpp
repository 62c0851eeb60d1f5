// Plain text to PDF, laid out in 10-point Courier (a base-14 font, so every
// character is 6 points wide) on Letter pages with half-inch margins. Text
// with characters Windows-1252 lacks keeps Courier for those it has and
// draws the others from the engine's fallback fonts: CJK characters through
// a CJK font that is not embedded (as a reader's own CJK fonts show it),
// every other script through an embedded fallback font.
#include "internal/Converters.h"

#include "internal/DocumentOpener.h"
#include "internal/TextEncoding.h"

#include <mupdf/ucdn.h>

#include <cstdio>
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace pdfhost {

namespace {

// Sizes are in points. They leave a text area of 540 by 720, which at 6 points a character and 12
// a line gives 90 columns and 60 lines.
constexpr float kPageWidth = 612;
constexpr float kPageHeight = 792;
constexpr float kMargin = 36;
constexpr float kFontSize = 10;
constexpr float kLeading = 12;
constexpr size_t kColumns = static_cast<size_t>((kPageWidth - 2 * kMargin) / (kFontSize * 0.6f));
constexpr size_t kLinesPerPage = static_cast<size_t>((kPageHeight - 2 * kMargin) / kLeading);
constexpr int kTabWidth = 8;

// The file's text as UTF-8: byte-order marks are honoured, and bytes that
// are not UTF-8 are read as Windows-1252.
std::string DecodeText(const std::string& bytes)
{
    auto startsWith = [&](const char* mark, size_t n) { return bytes.size() >= n && bytes.compare(0, n, mark, n) == 0; };
    // The marks are tested before anything else and are left out of the result. Text after a UTF-8
    // mark is never retried as Windows-1252; its bad bytes are replaced instead.
    if (startsWith("\xEF\xBB\xBF", 3))
        return SanitizeUtf8(std::string_view(bytes).substr(3));
    bool littleEndian = startsWith("\xFF\xFE", 2);
    if (littleEndian || startsWith("\xFE\xFF", 2)) {
        std::u16string units;
        // Units are read in pairs after the two-byte mark, and an odd byte at the end is ignored.
        // After FF FE, the bytes 41 00 have lo 0x41 and hi 0 and give U+0041.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            auto lo = static_cast<unsigned char>(bytes[littleEndian ? i : i + 1]);
            auto hi = static_cast<unsigned char>(bytes[littleEndian ? i + 1 : i]);
            units.push_back(static_cast<char16_t>(hi << 8 | lo));
        }
        return Utf16ToUtf8(units);
    }
    // The choice is made for the whole file: a single invalid sequence makes all of its bytes read
    // as Windows-1252.
    return IsValidUtf8(bytes) ? bytes : Windows1252ToUtf8(bytes);
}

// Lines of at most kColumns single-byte (Windows-1252) characters; an empty
// line stands for a form feed, marked by pageBreak.
struct LaidLine {
    std::string text;
    bool pageBreak = false;
};

// Appends at least one line, so an empty input line keeps its place as a blank one. Bytes are
// counted as columns, which holds because the text is already single-byte.
void WrapLine(const std::string& line, std::vector<LaidLine>& out)
{
    std::string expanded;
    for (char c : line) {
        // Pads to the next multiple of eight: after two characters a tab adds six spaces, and at a
        // tab stop it adds eight. Stops are counted along the unwrapped line, before any cutting.
        if (c == '\t')
            expanded.append(kTabWidth - expanded.size() % kTabWidth, ' ');
        else
            expanded.push_back(c);
    }
    do {
        if (expanded.size() <= kColumns) {
            out.push_back({expanded, false});
            break;
        }
        // The search includes index kColumns itself, so a word that ends exactly at column 90 with
        // a space after it stays whole on the line.
        size_t cut = expanded.rfind(' ', kColumns);
        size_t next = cut;
        // With no space to break at, or only one at the very start, the line is cut at the full
        // width. Cutting at index 0 would put out an empty line. 200 characters without spaces
        // become lines of 90, 90 and 20.
        if (cut == std::string::npos || cut == 0)
            cut = next = kColumns;
        else
            ++next;
        // The space broken at is dropped, being neither in this line nor in the rest. If nothing
        // follows it, the loop ends without an extra blank line.
        out.push_back({expanded.substr(0, cut), false});
        expanded.erase(0, next);
    } while (!expanded.empty());
}

std::vector<LaidLine> LayOut(const std::string& winAnsi)
{
    std::vector<LaidLine> lines;
    std::string current;
    // Runs one step past the end, where a newline is supplied, so a last line without a line break
    // is still flushed.
    for (size_t i = 0; i <= winAnsi.size(); ++i) {
        char c = i < winAnsi.size() ? winAnsi[i] : '\n';
        // The CR of a CR LF pair is skipped and the LF ends the line; treating both as line ends
        // would double the spacing.
        if (c == '\r' && i + 1 < winAnsi.size() && winAnsi[i + 1] == '\n')
            continue;
        if (c == '\n' || c == '\r') {
            // The supplied newline adds a line only when text is waiting, so "a\n" gives one line,
            // while real blank lines inside the text are kept.
            if (i < winAnsi.size() || !current.empty())
                WrapLine(current, lines);
            current.clear();
        } else if (c == '\f') {
            // Text before the form feed is flushed first, so that it lands on the page being left.
            if (!current.empty())
                WrapLine(current, lines);
            current.clear();
            lines.push_back({std::string(), true});
        } else {
            current.push_back(c);
        }
    }
    return lines;
}

// Makes a PDF literal string. Parentheses and backslashes would end or alter the string and are
// escaped; bytes outside printable ASCII are written as three octal digits, so 0xE9 becomes \351.
// The loop variable is unsigned so that high bytes don't turn negative in the comparisons.
std::string PdfString(const std::string& text)
{
    std::string out = "(";
    for (unsigned char c : text) {
        if (c == '(' || c == ')' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c < 32 || c >= 127) {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            out += octal;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out + ")";
}

// The first baseline is at 792 - 36 - 10 = 746 and each T* moves down by the leading of 12, which
// puts the 60th at 38, just above the bottom margin. The caller must hand over no more than
// kLinesPerPage lines and name the font F1 in the page's resources.
std::string PageContent(const std::vector<std::string>& lines)
{
    std::ostringstream content;
    content << "BT\n/F1 " << kFontSize << " Tf\n" << kLeading << " TL\n" << kMargin << " "
            << kPageHeight - kMargin - kFontSize << " Td\n";
    for (const std::string& line : lines)
        content << PdfString(line) << " Tj T*\n";
    content << "ET\n";
    return content.str();
}


// --- Text with characters beyond Windows-1252 ----------------------------------

constexpr float kLineWidth = kPageWidth - 2 * kMargin;
// Fixed places in the list of fonts; fallback fonts are numbered from 2. The same number indexes
// fontRefs and, plus one, makes the resource name.
constexpr int kCourier = 0;
constexpr int kCjk = 1;

bool IsCjk(char32_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// The CJK ordering the text asks for: Japanese with kana, Korean with
// Hangul, Chinese otherwise.
int CjkOrdering(const std::u32string& text)
{
    // The first kana or Hangul character decides for the whole text; ideographs before it are
    // passed over, because they don't tell the languages apart.
    for (char32_t c : text) {
        if (c >= 0x3040 && c <= 0x30FF)
            return FZ_ADOBE_JAPAN;
        if ((c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF))
            return FZ_ADOBE_KOREA;
    }
    return FZ_ADOBE_GB;
}

// Characters shown in one font on one line: the bytes of a PDF string.
struct ShownRun {
    int font;
    std::string bytes;
};

struct ShownLine {
    std::vector<ShownRun> runs;
    bool pageBreak = false;
};

// Lays the text out by the widths of the fonts that draw it; fonts holds
// the fallback fonts met (index from 2), each kept.
class CUnicodeLayout {
public:
    // cjk maps Unicode to the CIDs of the CJK font's ordering.
    CUnicodeLayout(fz_context* ctx, fz_font* courier, pdf_cmap* cjk) : m_ctx(ctx), m_courier(courier), m_cjk(cjk) {}
    // Drops only the fonts made for scripts. The references in m_fallbacks stay alive for
    // ConvertUnicodeTextToPdf, which drops them once the pages are written.
    ~CUnicodeLayout()
    {
        for (fz_font* font : m_owned)
            fz_drop_font(m_ctx, font);
    }
    CUnicodeLayout(const CUnicodeLayout&) = delete;
    CUnicodeLayout& operator=(const CUnicodeLayout&) = delete;

    // Meant for one call on each layout, as the lines gather in a member that is not cleared. Line
    // ends and form feeds follow the same rules as the single-byte LayOut above.
    std::vector<ShownLine> LayOut(const std::u32string& text)
    {
        for (size_t i = 0; i <= text.size(); ++i) {
            const char32_t c = i < text.size() ? text[i] : U'\n';
            if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
                continue;
            if (c == U'\n' || c == U'\r') {
                if (i < text.size() || !m_line.runs.empty())
                    EndLine();
            } else if (c == U'\f') {
                if (!m_line.runs.empty())
                    EndLine();
                m_lines.push_back({{}, true});
            } else if (c == U'\t') {
                // Adds at least one space, then goes on until the width, rounded to 6-point
                // columns, reaches a multiple of eight. After one 10-point CJK character it takes
                // six spaces: 46 / 6 + 0.5 is 8.17, so column 8. If the line wraps on the way, the
                // count goes on from the new line's start.
                do
                    Add(U' ');
                while (static_cast<int>(m_width / (kFontSize * 0.6f) + 0.5f) % kTabWidth != 0);
            } else {
                Add(c);
            }
        }
        return m_lines;
    }

    const std::vector<fz_font*>& Fallbacks() const { return m_fallbacks; }
    bool UsesCjk() const { return m_usesCjk; }
    // The character of each CID of the CJK font used.
    const std::map<int, char32_t>& CjkUnicode() const { return m_cjkUnicode; }

private:
    // Chooses the font in order of preference: Courier, the CJK font, a fallback font, and at last
    // a Courier question mark. The starting values of font and width are Courier's, so the first
    // and last cases leave them alone.
    void Add(char32_t c)
    {
        int font = kCourier;
        std::string bytes;
        float width = kFontSize * 0.6f;
        bool lossless = true;
        std::string one;
        win32::AppendUtf8(one, c);
        const std::string winAnsi = Utf8ToWindows1252(one, &lossless);
        // Control characters convert without loss but have nothing to show, so they are sent on to
        // the other cases.
        if (lossless && c >= 0x20) {
            // Characters of the CJK font must fit in four hex digits, because SetCjkEncoding
            // writes each as a single UTF-16 unit. A CID of zero or less means the map has no
            // character to show, and the fallback fonts are tried instead.
            bytes = winAnsi;
        } else if (IsCjk(c) && c <= 0xFFFF && m_cjk != nullptr && pdf_lookup_cmap(m_cjk, c) > 0) {
            font = kCjk;
            m_usesCjk = true;
            const int cid = pdf_lookup_cmap(m_cjk, c);
            // Kept for the ToUnicode map. Where two characters share a CID, the later one replaces
            // the earlier.
            m_cjkUnicode[cid] = c;
            bytes.push_back(static_cast<char>(cid >> 8));
            bytes.push_back(static_cast<char>(cid & 0xFF));
            width = kFontSize;
        } else {
            fz_font* found = nullptr;
            int glyph = fz_encode_character_with_fallback(m_ctx, m_courier, static_cast<int>(c), 0, 0, &found);
            // Courier's glyphs beyond Windows-1252 come from the script's own
            // font, which embeds cleanly.
            if (found == m_courier) {
                // When the script's font lacks the character too, found and glyph stay Courier's
                // own. Courier then also gets a fallback number and is shown there by glyph
                // number, apart from its single-byte use as font 0.
                if (fz_font* scriptFont = ScriptFont(c)) {
                    found = scriptFont;
                    glyph = fz_encode_character(m_ctx, scriptFont, static_cast<int>(c));
                }
            }
            // Glyph 0 is the font's missing-character glyph, so it counts as not found.
            if (glyph > 0 && found != nullptr) {
                font = FallbackIndex(found);
                bytes.push_back(static_cast<char>(glyph >> 8));
                bytes.push_back(static_cast<char>(glyph & 0xFF));
                // The advance is given for a font of size 1 and is scaled to points here.
                width = fz_advance_glyph(m_ctx, found, glyph, 0) * kFontSize;
            } else {
                bytes = "?";
            }
        }
        // Breaks between any two characters, not at spaces as WrapLine does. Ninety Courier
        // characters fill exactly 540 points and fit; the next one starts a new line. The check
        // for runs keeps a character wider than the line from leaving an empty line before it.
        if (m_width + width > kLineWidth && !m_line.runs.empty())
            EndLine();
        // A change of font starts a new run, so a CJK character between two Latin ones makes three
        // runs.
        if (m_line.runs.empty() || m_line.runs.back().font != font)
            m_line.runs.push_back({font, std::string()});
        m_line.runs.back().bytes += bytes;
        m_width += width;
    }

    // The engine's font for the character's script; null without one that
    // holds it.
    fz_font* ScriptFont(char32_t c)
    {
        const int script = ucdn_get_script(static_cast<uint32_t>(c));
        auto known = m_scriptFonts.find(script);
        if (known == m_scriptFonts.end()) {
            fz_font* font = nullptr;
            int size = 0;
            int subfont = 0;
            const unsigned char* data = fz_lookup_noto_font(m_ctx, script, 0, &size, &subfont);
            if (data != nullptr)
                font = fz_new_font_from_memory(m_ctx, nullptr, data, size, subfont, 0);
            // A null result is remembered as well, so a script without a font is looked up once
            // only. The reference made here belongs to m_owned; the map just points to it.
            known = m_scriptFonts.emplace(script, font).first;
            if (font != nullptr)
                m_owned.push_back(font);
        }
        // A font for the script need not hold each of its characters, so the glyph is checked on
        // every call, cached font or not.
        if (known->second == nullptr || fz_encode_character(m_ctx, known->second, static_cast<int>(c)) <= 0)
            return nullptr;
        return known->second;
    }

    // Numbers fonts in the order they are first met, starting at 2; after the first push the size
    // is 1 and the result 2. The extra reference keeps the font alive when the layout drops its
    // own.
    int FallbackIndex(fz_font* font)
    {
        for (size_t i = 0; i < m_fallbacks.size(); ++i)
            if (m_fallbacks[i] == font)
                return static_cast<int>(i) + 2;
        m_fallbacks.push_back(fz_keep_font(m_ctx, font));
        return static_cast<int>(m_fallbacks.size()) + 1;
    }

    void EndLine()
    {
        m_lines.push_back(m_line);
        m_line = ShownLine();
        m_width = 0;
    }

    fz_context* m_ctx;
    fz_font* m_courier;
    pdf_cmap* m_cjk;
    std::map<int, char32_t> m_cjkUnicode;
    std::vector<fz_font*> m_fallbacks;
    // Fonts made for scripts (by script), dropped with the layout.
    std::map<int, fz_font*> m_scriptFonts;
    std::vector<fz_font*> m_owned;
    bool m_usesCjk = false;
    std::vector<ShownLine> m_lines;
    ShownLine m_line;
    float m_width = 0;
};

// Hexadecimal form needs no escaping, which suits two-byte codes that may hold any byte value: 03
// and E9 become <03E9>.
std::string HexString(const std::string& bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out = "<";
    for (unsigned char c : bytes) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 0x0F]);
    }
    return out + ">";
}

std::string UnicodePageContent(const std::vector<ShownLine>& lines)
{
    std::ostringstream content;
    content << "BT\n" << kLeading << " TL\n" << kMargin << " " << kPageHeight - kMargin - kFontSize << " Td\n";
    for (const ShownLine& line : lines) {
        // Each Tj leaves the position at the end of what it showed, so the next run carries on
        // there, and T* returns to the line's start one leading lower. A blank line has no runs
        // and puts out T* alone.
        for (const ShownRun& run : line.runs)
            content << "/F" << run.font + 1 << " " << kFontSize << " Tf " << HexString(run.bytes) << " Tj\n";
        content << "T*\n";
    }
    content << "ET\n";
    return content.str();
}

// The CJK font is not embedded and shows CIDs (Identity-H): a ToUnicode
// map of the CIDs used lets a reader without the CJK maps extract the text.
void SetCjkEncoding(fz_context* ctx, pdf_document* pdf, pdf_obj* font, const std::map<int, char32_t>& unicode)
{
    std::ostringstream cmap;
    cmap << "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
            "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
            "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
            "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    char line[64];
    auto entry = unicode.begin();
    while (entry != unicode.end()) {
        // A bfchar block may hold at most 100 entries, so 250 CIDs are written as blocks of 100,
        // 100 and 50.
        const size_t count = std::min<size_t>(100, static_cast<size_t>(std::distance(entry, unicode.end())));
        cmap << count << " beginbfchar\n";
        for (size_t i = 0; i < count; ++i, ++entry) {
            std::snprintf(line, sizeof line, "<%04X> <%04X>\n", entry->first, static_cast<unsigned>(entry->second));
            cmap << line;
        }
        cmap << "endbfchar\n";
    }
    cmap << "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    const std::string text = cmap.str();
    fz_buffer* buffer = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(text.data()),
                                                       text.size());
    fz_try(ctx)
    {
        // The strings on the page hold CIDs, so the font's encoding has to take codes as CIDs
        // unchanged. The put that follows hands the reference to the stream over to the font's
        // dictionary.
        pdf_dict_put(ctx, font, PDF_NAME(Encoding), PDF_NAME(Identity_H));
        pdf_obj* stream = pdf_add_stream(ctx, pdf, buffer, nullptr, 0);
        pdf_dict_put_drop(ctx, font, PDF_NAME(ToUnicode), stream);
    }
    fz_always(ctx)
    {
        fz_drop_buffer(ctx, buffer);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

// The Unicode-to-CID map of a CJK ordering.
const char* CjkUnicodeCMap(int ordering)
{
    // The map must belong to the same ordering as the CJK font, since the CIDs found through it
    // are shown in that font. The default serves the Chinese ordering CjkOrdering falls back to.
    switch (ordering) {
    case FZ_ADOBE_JAPAN: return "UniJIS-UTF16-H";
    case FZ_ADOBE_KOREA: return "UniKS-UTF16-H";
    case FZ_ADOBE_CNS: return "UniCNS-UTF16-H";
    default: return "UniGB-UTF16-H";
    }
}

// Lays the text out first, which shows the fonts and CIDs it needs, then adds those fonts to the
// document, divides the lines into pages and writes each page. On failure or cancellation it sets
// error and returns null; the cleanup near the end runs either way.
std::unique_ptr<Document> ConvertUnicodeTextToPdf(const std::string& path, const std::string& text,
                                                  const CancelCheck& cancelled, std::string& error)
{
    std::u32string codePoints;
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const size_t length = win32::DecodeUtf8(text, i, c);
        codePoints.push_back(c);
        i += length > 0 ? length : 1;
    }
    std::unique_ptr<Document> doc = CreateNewDocument();
    fz_context* ctx = MuCtx();
    pdf_document* pdf = doc->Pdf();
    // These live outside the MuTry calls because the page loop and the cleanup use them after the
    // layout is gone.
    fz_font* courier = nullptr;
    std::vector<ShownLine> lines;
    std::vector<fz_font*> fallbacks;
    std::vector<pdf_obj*> fontRefs;
    bool usesCjk = false;
    const int ordering = CjkOrdering(codePoints);
    MuFailure failure;
    pdf_cmap* cjkMap = nullptr;
    std::map<int, char32_t> cjkUnicode;
    bool ok = MuTry(ctx, [&] {
        courier = fz_new_base14_font(ctx, "Courier");
        cjkMap = pdf_load_system_cmap(ctx, CjkUnicodeCMap(ordering));
        CUnicodeLayout layout(ctx, courier, cjkMap);
        lines = layout.LayOut(codePoints);
        fallbacks = layout.Fallbacks();
        usesCjk = layout.UsesCjk();
        cjkUnicode = layout.CjkUnicode();
        fontRefs.push_back(pdf_add_simple_font(ctx, pdf, courier, PDF_SIMPLE_ENCODING_LATIN));
        // The place of the CJK font is taken even when it stays null; otherwise the fallback fonts
        // would move down and no longer match their numbers from FallbackIndex.
        fontRefs.push_back(nullptr);
        if (usesCjk) {
            fz_font* cjk = fz_new_cjk_font(ctx, ordering);
            fz_try(ctx)
            {
                fontRefs.back() = pdf_add_cjk_font(ctx, pdf, cjk, ordering, 0, 0);
                SetCjkEncoding(ctx, pdf, fontRefs.back(), cjkUnicode);
            }
            fz_always(ctx)
            {
                fz_drop_font(ctx, cjk);
            }
            fz_catch(ctx)
            {
                fz_rethrow(ctx);
            }
        }
        // Added in the order of their numbers, so the first lands at index 2 and is named F3, as
        // UnicodePageContent writes it.
        for (fz_font* font : fallbacks)
            fontRefs.push_back(pdf_add_cid_font(ctx, pdf, font));
    }, failure);

    // Pages of lines: a page is full at kLinesPerPage lines or at a form feed.
    std::vector<std::vector<ShownLine>> pages(1);
    for (const ShownLine& line : lines) {
        // A line that finds the page full goes on to the new one, so 61 lines make pages of 60 and
        // 1. A form feed opens a page and adds no line to it; one right after a full page opens
        // just one.
        if (line.pageBreak || pages.back().size() == kLinesPerPage) {
            pages.emplace_back();
            if (line.pageBreak)
                continue;
        }
        pages.back().push_back(line);
    }
    // A form feed at the very end opened a page nothing was put on, and that page is removed. One
    // page remains in any case, so empty text gives a single blank page.
    if (!lines.empty() && lines.back().pageBreak && pages.size() > 1 && pages.back().empty())
        pages.pop_back();

    for (size_t i = 0; ok && i < pages.size(); ++i) {
        // Asked before each page. Setting error here keeps the general failure message below from
        // replacing it.
        if (cancelled && cancelled()) {
            error = path + ": cancelled";
            ok = false;
            break;
        }
        const std::string content = UnicodePageContent(pages[i]);
        ok = MuTry(ctx, [&] {
            pdf_obj* resources = nullptr;
            fz_buffer* contents = nullptr;
            // Both are assigned inside fz_try and read in fz_always; without fz_var their values
            // could be lost when an error jumps out.
            fz_var(resources);
            fz_var(contents);
            fz_try(ctx)
            {
                resources = pdf_new_dict(ctx, pdf, 1);
                pdf_obj* fonts = pdf_dict_put_dict(ctx, resources, PDF_NAME(Font), static_cast<int>(fontRefs.size()));
                for (size_t f = 0; f < fontRefs.size(); ++f) {
                    // Without CJK text the second entry is null and the name F2 is left out; the
                    // other names don't move.
                    if (fontRefs[f] != nullptr)
                        pdf_dict_puts(ctx, fonts, ("F" + std::to_string(f + 1)).c_str(), fontRefs[f]);
                }
                contents = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(content.data()),
                                                          content.size());
                AppendEnginePage(ctx, pdf, fz_make_rect(0, 0, kPageWidth, kPageHeight), resources, contents);
            }
            fz_always(ctx)
            {
                fz_drop_buffer(ctx, contents);
                pdf_drop_obj(ctx, resources);
            }
            fz_catch(ctx)
            {
                fz_rethrow(ctx);
            }
        }, failure);
        if (!ok && error.empty())
            error = path + ": page " + std::to_string(i + 1) + ": " + failure.message;
    }
    // Covers a failure while the fonts were being made, before any page; the loop has already
    // worded its own errors.
    if (!ok && error.empty())
        error = path + ": " + failure.message;
    // Runs after success and failure alike, giving up the references held here. It reuses failure,
    // so the message has to be copied into error before this point.
    MuTry(ctx, [&] {
        for (pdf_obj* ref : fontRefs)
            pdf_drop_obj(ctx, ref);
        for (fz_font* font : fallbacks)
            fz_drop_font(ctx, font);
        fz_drop_font(ctx, courier);
        pdf_drop_cmap(ctx, cjkMap);
    }, failure);
    if (!ok)
        return nullptr;
    doc->PageTreeChanged();
    return doc;
}

}  // namespace

// Reads the whole file and decodes it to UTF-8, then takes one of two ways: text that fits
// Windows-1252 is laid out here in Courier alone, and other text goes to ConvertUnicodeTextToPdf.
// Null is returned with error set when the file can't be opened, a step fails or the caller
// cancels.
std::unique_ptr<Document> ConvertTextToPdf(const std::string& path, const CancelCheck& cancelled,
                                           std::string& error)
{
    // Binary mode keeps the bytes as stored; newline translation could drop some and shift the
    // pairs of UTF-16 text.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the file";
        return nullptr;
    }
    std::ostringstream bytes;
    // An empty file inserts nothing, which marks bytes as failed and not in, so the conversion
    // goes on and yields one blank page.
    bytes << in.rdbuf();
    if (in.bad()) {
        error = path + ": cannot read the file";
        return nullptr;
    }
    const std::string text = DecodeText(bytes.str());
    bool winAnsiOnly = true;
    // The conversion is also the test. If any character was lost, the result with its question
    // marks is thrown away and the UTF-8 text is used. A byte undefined in Windows-1252 has become
    // U+FFFD by now and so leads there too.
    const std::string winAnsi = Utf8ToWindows1252(text, &winAnsiOnly);
    if (!winAnsiOnly)
        return ConvertUnicodeTextToPdf(path, text, cancelled, error);
    std::vector<LaidLine> lines = LayOut(winAnsi);

    // Pages of lines: a page is full at kLinesPerPage lines or at a form feed.
    std::vector<std::vector<std::string>> pages(1);
    // The same paging rules as in ConvertUnicodeTextToPdf, kept here for lines of single-byte
    // text; a change to one belongs in the other.
    for (const LaidLine& line : lines) {
        if (line.pageBreak || pages.back().size() == kLinesPerPage) {
            pages.emplace_back();
            if (line.pageBreak)
                continue;
        }
        pages.back().push_back(line.text);
    }
    if (!lines.empty() && lines.back().pageBreak && pages.size() > 1 && pages.back().empty())
        pages.pop_back();

    std::unique_ptr<Document> doc = CreateNewDocument();
    fz_context* ctx = MuCtx();
    pdf_document* pdf = doc->Pdf();
    pdf_obj* fontRef = nullptr;
    MuFailure failure;
    bool ok = MuTry(ctx, [&] {
        fz_font* font = fz_new_base14_font(ctx, "Courier");
        fz_try(ctx)
        {
            // The font is needed only until its object is in the document. fontRef is kept for all
            // the pages, which share it as F1.
            fontRef = pdf_add_simple_font(ctx, pdf, font, PDF_SIMPLE_ENCODING_LATIN);
        }
        fz_always(ctx)
        {
            fz_drop_font(ctx, font);
        }
        fz_catch(ctx)
        {
            fz_rethrow(ctx);
        }
    }, failure);
    for (size_t i = 0; ok && i < pages.size(); ++i) {
        // Stops between pages only; the partly built document is freed when doc goes out of scope
        // at the null return.
        if (cancelled && cancelled()) {
            error = path + ": cancelled";
            ok = false;
            break;
        }
        std::string content = PageContent(pages[i]);
        ok = MuTry(ctx, [&] {
            pdf_obj* resources = nullptr;
            fz_buffer* contents = nullptr;
            fz_var(resources);
            fz_var(contents);
            fz_try(ctx)
            {
                resources = pdf_new_dict(ctx, pdf, 1);
                pdf_obj* fonts = pdf_dict_put_dict(ctx, resources, PDF_NAME(Font), 1);
                pdf_dict_puts(ctx, fonts, "F1", fontRef);
                contents = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(content.data()),
                                                          content.size());
                AppendEnginePage(ctx, pdf, fz_make_rect(0, 0, kPageWidth, kPageHeight), resources, contents);
            }
            fz_always(ctx)
            {
                fz_drop_buffer(ctx, contents);
                pdf_drop_obj(ctx, resources);
            }
            fz_catch(ctx)
            {
                fz_rethrow(ctx);
            }
        }, failure);
        if (!ok && error.empty())
            error = path + ": page " + std::to_string(i + 1) + ": " + failure.message;
    }
    if (!ok && error.empty())
        error = path + ": " + failure.message;
    // Waits until the last page has been made, since each page's resources are built from this
    // reference.
    MuTry(ctx, [&] { pdf_drop_obj(ctx, fontRef); }, failure);
    if (!ok)
        return nullptr;
    // Reached only when every page was added, and called once for all of them.
    doc->PageTreeChanged();
    return doc;
}

}  // namespace pdfhost
