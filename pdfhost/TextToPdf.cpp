// Plain text to PDF, laid out in 10-point Courier (a base-14 font, so every
// character is 6 points wide) on Letter pages with half-inch margins.
#include "internal/Converters.h"

#include "internal/DocumentOpener.h"
#include "internal/TextEncoding.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace pdfhost {

namespace {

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
    if (startsWith("\xEF\xBB\xBF", 3))
        return SanitizeUtf8(std::string_view(bytes).substr(3));
    bool littleEndian = startsWith("\xFF\xFE", 2);
    if (littleEndian || startsWith("\xFE\xFF", 2)) {
        std::u16string units;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            auto lo = static_cast<unsigned char>(bytes[littleEndian ? i : i + 1]);
            auto hi = static_cast<unsigned char>(bytes[littleEndian ? i + 1 : i]);
            units.push_back(static_cast<char16_t>(hi << 8 | lo));
        }
        return Utf16ToUtf8(units);
    }
    return IsValidUtf8(bytes) ? bytes : Windows1252ToUtf8(bytes);
}

// Lines of at most kColumns single-byte (Windows-1252) characters; an empty
// line stands for a form feed, marked by pageBreak.
struct LaidLine {
    std::string text;
    bool pageBreak = false;
};

void WrapLine(const std::string& line, std::vector<LaidLine>& out)
{
    std::string expanded;
    for (char c : line) {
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
        size_t cut = expanded.rfind(' ', kColumns);
        size_t next = cut;
        if (cut == std::string::npos || cut == 0)
            cut = next = kColumns;
        else
            ++next;
        out.push_back({expanded.substr(0, cut), false});
        expanded.erase(0, next);
    } while (!expanded.empty());
}

std::vector<LaidLine> LayOut(const std::string& winAnsi)
{
    std::vector<LaidLine> lines;
    std::string current;
    for (size_t i = 0; i <= winAnsi.size(); ++i) {
        char c = i < winAnsi.size() ? winAnsi[i] : '\n';
        if (c == '\r' && i + 1 < winAnsi.size() && winAnsi[i + 1] == '\n')
            continue;
        if (c == '\n' || c == '\r') {
            if (i < winAnsi.size() || !current.empty())
                WrapLine(current, lines);
            current.clear();
        } else if (c == '\f') {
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

}  // namespace

std::unique_ptr<Document> ConvertTextToPdf(const std::string& path, const CancelCheck& cancelled,
                                           std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the file";
        return nullptr;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) {
        error = path + ": cannot read the file";
        return nullptr;
    }
    std::vector<LaidLine> lines = LayOut(Utf8ToWindows1252(DecodeText(bytes.str())));

    // Pages of lines: a page is full at kLinesPerPage lines or at a form feed.
    std::vector<std::vector<std::string>> pages(1);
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
    MuTry(ctx, [&] { pdf_drop_obj(ctx, fontRef); }, failure);
    if (!ok)
        return nullptr;
    doc->PageTreeChanged();
    return doc;
}

}  // namespace pdfhost
