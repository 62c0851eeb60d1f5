// CAcrobatDoc: opening files that may not be PDF, laying out text files,
// and opening files in the viewer.
#include "AcrobatDoc.h"

#include "AcrobatPage.h"
#include "ConversionRequest.h"
#include "HostFileSystem.h"
#include "PathText.h"
#include "TextFileRead.h"
#include "host/Host.h"
#include "win32/Utf8.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

// Archive, program and message types no handler is asked about.
const char* const kRefusedExtensions[] = {
    "exe", "com", "zip", "gzip", "tar", "gz",  "rar", "z",   "arc", "lha", "lzh", "bzip2", "cab", "dmg",
    "dll", "bin", "jar", "ocx",  "vbx", "lib", "iso", "ttf", "fdf", "pdx", "msg", "xdp",   "eml",
};

const int kTextLineCharacters = 80;
const int kTextPageLines = 62;
const int kTextLeft = 10;
const int kTextTopMargin = 32;

bool IsRefused(const CString& extension, const CStringArray& skipped)
{
    for (const char* refused : kRefusedExtensions)
        if (extension.CompareNoCase(refused) == 0)
            return true;
    for (INT_PTR i = 0; i < skipped.GetSize(); ++i)
        if (extension.CompareNoCase(skipped[i]) == 0)
            return true;
    return false;
}

// Cuts the line into pieces of at most 80 characters, never inside a UTF-8
// sequence; an empty line gives one empty piece.
void CutLine(const CString& line, CStringArray& pieces)
{
    const char* text = line.GetString();
    const int length = line.GetLength();
    int start = 0;
    do {
        int end = start;
        int characters = 0;
        while (end < length && characters < kTextLineCharacters) {
            ++end;
            while (end < length && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
                ++end;
            ++characters;
        }
        pieces.Add(CString(text + start, end - start));
        start = end;
    } while (start < length);
}

// Whether every character of the UTF-8 line has a place in Windows-1252,
// the encoding of the page's font (bytes that are no UTF-8 are the host's
// to read).
bool FitsWindows1252(const CString& line)
{
    static const char32_t kHigh[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                                     0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                     0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
    const std::string_view text(line.GetString(), static_cast<size_t>(line.GetLength()));
    if (!win32::IsValidUtf8(text))
        return true;
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const size_t length = win32::DecodeUtf8(text, i, c);
        i += length > 0 ? length : 1;
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
            continue;
        if (std::find(std::begin(kHigh), std::end(kHigh), c) == std::end(kHigh))
            return false;
    }
    return true;
}

host::ASFixedRect TextPageBox()
{
    host::ASFixedRect box;
    box.left = 0;
    box.top = 792 * host::kFixedOne;
    box.right = 612 * host::kFixedOne;
    box.bottom = 0;
    return box;
}

}  // namespace

bool CAcrobatDoc::OpenOrConvertToPDF(LPCSTR path, LPCSTR fallbackType, const CStringArray& skippedExtensions,
                                     CString* pReason)
{
    if (pReason != nullptr)
        pReason->Empty();
    Close();
    if (path == nullptr || !FileExists(path))
        return false;
    CString extension = GetFileExtension(path);
    if (extension.CompareNoCase("pdf") == 0 || IsPdfFile(path))
        return OpenPath(path);
    if (extension.IsEmpty())
        return false;
    if (IsRefused(extension, skippedExtensions))
        return false;
    if (extension.CompareNoCase("txt") == 0 && ConvertTextFile(path, TextPageBox()))
        return true;

    CConversionRequest request;
    request.m_pDocument = this;
    request.m_strPath = path;
    request.m_strExtension = extension;
    const host::FrameResult converted = host::RunInFrame([&] {
        host::AcroView::EnumToPDFConverters(WrapConversionEnumProc(&ImportConverterEnumProc), &request);
        if (!request.m_bDone && fallbackType != nullptr && *fallbackType != '\0') {
            if (CString(fallbackType).CompareNoCase("txt") == 0) {
                ConvertTextFile(path, TextPageBox());
            } else {
                request.m_strExtension = fallbackType;
                host::AcroView::EnumToPDFConverters(WrapConversionEnumProc(&ImportConverterEnumProc), &request);
            }
        }
    });
    // What a failed conversion left is closed; its error stays the host's current error for the caller, so a
    // second one from closing is not kept.
    if (converted.Failed())
        host::RunInFrame([&] { Close(); });
    if (!HasDocument() && pReason != nullptr)
        *pReason = request.m_strFailure;
    return HasDocument();
}

bool CAcrobatDoc::ConvertTextFile(LPCSTR path, const host::ASFixedRect& pageBox)
{
    CTextFileRead file(path);
    if (!file.IsOpen() || file.GetEncoding() != kTextEncodingANSI)
        return false;
    const host::ASFixed top = pageBox.top - kTextTopMargin * host::kFixedOne;
    const host::ASFixed left = kTextLeft * host::kFixedOne;
    CStringArray lines;
    try {
        CString line;
        bool first = true;
        while (file.ReadLine(line)) {
            // The reader gives an empty file one empty line: it has none.
            if (first && line.IsEmpty() && file.IsEof())
                break;
            first = false;
            // Characters the page's font cannot show are the host's text
            // conversion's to draw.
            if (!FitsWindows1252(line))
                return false;
            CutLine(line, lines);
        }
    } catch (const CTextFileException&) {
        return false;
    }
    file.Close();
    CStringArray pageLines;
    for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
        pageLines.Add(lines[i]);
        if (pageLines.GetSize() == kTextPageLines) {
            AppendTextPage(pageLines, pageBox, left, top);
            pageLines.RemoveAll();
        }
    }
    if (pageLines.GetSize() > 0)
        AppendTextPage(pageLines, pageBox, left, top);
    return true;
}

bool CAcrobatDoc::AppendTextPage(const CStringArray& lines, const host::ASFixedRect& mediaBox, host::ASFixed left,
                                 host::ASFixed top)
{
    if (!HasDocument()) {
        CreateNew();
        if (!HasDocument())
            return false;
    }
    CAcrobatPage page;
    if (!CreateBlankPage(page, GetNumPages() - 1, mediaBox))
        return false;
    return page.DrawTextLines(left, top, lines);
}

bool OpenFileInViewer(LPCSTR path)
{
    if (path == nullptr || !FileExists(path))
        return false;
    return host::RunInFrame([&] {
               host::PathHolder hostPath(host::AcroSupport::PathFromText(
                   host::ASFileSys{}, host::Core::AtomFromText("Cstring"), path, host::ASPath{}));
               host::AcroView::OpenPathInViewer(hostPath.Get(), host::ASFileSys{}, host::ASText{});
           })
        .Succeeded();
}
