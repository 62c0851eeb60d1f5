// The host's file conversions: images and plain text to new PDF documents,
// and a document to plain text or to TIFF images. Each reports a failure by
// returning false (null) with a readable reason; engine failures never
// escape as host errors. The cancel check runs between pages.
#pragma once

#include "internal/Document.h"
#include "pdfhost/FileConversion.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pdfhost {

// True when the work is to stop.
using CancelCheck = std::function<bool()>;

// One page per image: JPEG, PNG, and every page of a TIFF file. A page has
// the image's size at its resolution (72 dpi when it states none; the engine
// takes a resolution below 72 dpi as 72).
std::unique_ptr<Document> ConvertImageToPdf(const std::string& path, const CancelCheck& cancelled,
                                            std::string& error);

// Plain text (UTF-8, with or without its byte-order mark; UTF-16 with its
// mark; bytes that are not UTF-8 read as Windows-1252) laid out in 10-point
// Courier on Letter pages: tabs to every eighth column, long lines wrapped
// at a space where there is one, a form feed starts a new page. Characters
// the font's encoding lacks print as '?'. An empty file gives one blank page.
std::unique_ptr<Document> ConvertTextToPdf(const std::string& path, const CancelCheck& cancelled,
                                           std::string& error);

// HTML (and XHTML) laid out by the engine on Letter pages with its own
// margins, in 11-point text where the page sets no size; links and images
// are resolved beside the file. Each laid-out page becomes a page. A plain
// page (PlainHtmlLayout.h) is laid out by the host itself, the same page
// without loading the engine's HTML parser, fonts or shaper; the layout
// argument can ask for either layout alone.
std::unique_ptr<Document> ConvertHtmlToPdf(const std::string& path, const CancelCheck& cancelled, std::string& error,
                                           HtmlLayout layout = HtmlLayout::HostWhereItCan);

// The document's text, page by page, in UTF-8 with CR LF line ends and a
// form feed after each page. Text drawn entirely off the page is left out.
bool ExportPdfToText(Document& doc, const std::string& path, const CancelCheck& cancelled, std::string& error);

// One RGB TIFF file per page at the resolution (dots per inch, 150 when 0),
// LZW-compressed. A one-page document goes to the path itself; page n of a
// longer one to "<path without extension>_Page_<n>.<extension>", n
// zero-padded to the digits of the page count (_Page_01 of 12). Each file
// is written beside its target under a temporary name and renamed into
// place when complete.
bool ExportPdfToTiff(Document& doc, const std::string& path, int resolution, const CancelCheck& cancelled,
                     std::string& error);
// The file page pageIndex (0-based) of a pageCount-page document goes to.
std::string TiffPagePath(const std::string& path, int pageIndex, int pageCount);

}  // namespace pdfhost

namespace pdfhost {

// Shared by the converters; engine code, to be called inside Mu (it throws
// the engine's way). Appends a new page with the box, resources and content
// stream after the last page of the document.
void AppendEnginePage(fz_context* ctx, pdf_document* pdf, fz_rect box, pdf_obj* resources, fz_buffer* contents);

// The most memory an image's pixels may take decoded in a conversion to PDF,
// counted as a byte for each colour component and one for transparency a
// pixel: at most 11,585 x 11,585 grey or 8,192 x 8,192 RGB pixels. A larger
// image is refused from its header, before anything is decoded.
constexpr std::uint64_t kImageMemoryBudget = std::uint64_t(256) << 20;

// Engine code (it throws the engine's way): refuses, naming its size and the
// budget, an image of width x height pixels of the colour components that
// would take more than kImageMemoryBudget.
void CheckImageBudget(fz_context* ctx, int width, int height, int components);

// Shared by the converters: runs addPage(i) (engine code, inside MuTry) for
// i = 0 .. count - 1 in turn. False, with the reason, at a cancel, at the
// first page that fails (named when there are several) or when there is no
// page at all (emptyReason).
template <class AddPage>
bool AddConvertedPages(const std::string& path, int count, const CancelCheck& cancelled, const char* emptyReason,
                       std::string& error, AddPage&& addPage)
{
    if (count <= 0) {
        error = path + ": " + emptyReason;
        return false;
    }
    fz_context* ctx = MuCtx();
    MuFailure failure;
    for (int i = 0; i < count; ++i) {
        if (cancelled && cancelled()) {
            error = path + ": cancelled";
            return false;
        }
        if (!MuTry(ctx, [&] { addPage(i); }, failure)) {
            error = path + (count > 1 ? ": page " + std::to_string(i + 1) : std::string()) + ": " + failure.message;
            return false;
        }
    }
    return true;
}

}  // namespace pdfhost
