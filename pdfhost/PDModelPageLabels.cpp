// PDModel: page labels through PageLabelRanges.
#include "internal/DocumentStore.h"
#include "internal/Errors.h"
#include "internal/HostImpl.h"
#include "internal/PageLabelRanges.h"
#include "internal/PdfTextString.h"
#include "internal/StructureObjects.h"
#include "internal/TableRegistry.h"
#include "internal/TextEncoding.h"

#include "host/PDModel.h"

#include <cstring>

namespace pdfhost {

namespace {

namespace PD = host::PDModel;

// Creates page labels, attaches them to pages and reads them back, as label dictionaries or as
// finished text. PageLabelNew builds a dictionary that labels nothing until DocSetPageLabel puts
// it at a page. Each call that deals with ranges builds its own PageLabelRanges from the document;
// changes are made in that object and reach the document through Write, so Set or Remove must be
// followed by it. Page indexes are zero-based, and NeedPage raises through the document for one
// out of range.
void NeedPage(Document& doc, int32_t pageIndex, const char* operation)
{
    int count = doc.PageCount();
    if (pageIndex < 0 || pageIndex >= count)
        doc.RaiseBadPage(std::string(operation) + ": page index " + std::to_string(pageIndex) + " of a document of " +
                         std::to_string(count) + " pages");
}

host::PDPageLabel PageLabelNew(host::PDDoc handle, host::ASAtom style, const char* prefix, int32_t prefixLength,
                               int32_t firstNumber)
{
    Document& doc = Documents().Get(handle);
    std::string styleName = AtomText(style);
    // "None" and an empty atom mean the same: the dictionary gets no S entry, and the label has no
    // numeric part.
    if (styleName == "None")
        styleName.clear();
    // Case matters here: in PDF, "R" and "r" are upper and lower case roman numerals, "A" and "a"
    // letters. Other names are refused before anything is built.
    if (!styleName.empty() && styleName != "D" && styleName != "R" && styleName != "r" && styleName != "A" &&
        styleName != "a")
        RaiseBadParameter("PageLabelNew", "numbering style \"" + styleName + "\"");
    MuObj label = mu::NewDict(doc.Pdf(), 3);
    if (!styleName.empty()) {
        MuObj name = mu::NewName(styleName.c_str());
        mu::DictPut(label.Get(), PDF_NAME(S), name.Get());
    }
    // A null prefix and an empty one both leave P out. A negative length means the prefix is
    // zero-terminated.
    if (prefix != nullptr) {
        std::string_view text(prefix, prefixLength < 0 ? std::strlen(prefix) : static_cast<size_t>(prefixLength));
        if (!text.empty()) {
            MuObj string = NewTextString(SanitizeUtf8(text));
            mu::DictPut(label.Get(), PDF_NAME(P), string.Get());
        }
    }
    // PDF takes a missing St as 1, so 1 is not written. Numbers below 1 are dropped as well: a
    // label made with 0 reads back as 1 from PageLabelFirstNumber.
    if (firstNumber > 1) {
        MuObj start = mu::NewInt(firstNumber);
        mu::DictPuts(label.Get(), "St", start.Get());
    }
    return MakeRef<host::PDPageLabel>(doc, label.Get());
}

void DocSetPageLabel(host::PDDoc handle, int32_t pageIndex, host::PDPageLabel label)
{
    Document& doc = Documents().Get(handle);
    NeedPage(doc, pageIndex, "DocSetPageLabel");
    CosTarget target = NeedRefDict(label, "DocSetPageLabel", "page label");
    // The dictionary is handed to the ranges as it is, not copied across, so it has to belong to
    // this document.
    if (target.doc != &doc)
        RaiseBadParameter("DocSetPageLabel", "a page label of another document");
    PageLabelRanges ranges(doc);
    ranges.Set(pageIndex, target.obj);
    ranges.Write();
}

void DocRemovePageLabel(host::PDDoc handle, int32_t pageIndex)
{
    Document& doc = Documents().Get(handle);
    PageLabelRanges ranges(doc);
    // The document is written to only if Remove reports a change.
    if (ranges.Remove(pageIndex))
        ranges.Write();
}

// Returns the label of the range that covers the page, which may start earlier; firstPage receives
// that start, or -1 when no range covers the page. With ranges starting at pages 0 and 4, page 6
// gives the second range and 4.
host::PDPageLabel DocGetPageLabel(host::PDDoc handle, int32_t pageIndex, int32_t* firstPage)
{
    Document& doc = Documents().Get(handle);
    NeedPage(doc, pageIndex, "DocGetPageLabel");
    int first = -1;
    pdf_obj* range = PageLabelRanges(doc).RangeAt(pageIndex, &first);
    if (firstPage != nullptr)
        *firstPage = range != nullptr ? first : -1;
    return MakeRef<host::PDPageLabel>(doc, range);
}

host::ASAtom PageLabelStyle(host::PDPageLabel label)
{
    std::string style = NameOf(pdf_dict_get(MuCtx(), FindRefTarget(label).obj, PDF_NAME(S)));
    return style.empty() ? host::kNullAtom : AtomOf(style);
}

int32_t PageLabelFirstNumber(host::PDPageLabel label)
{
    fz_context* ctx = MuCtx();
    pdf_obj* start = pdf_dict_gets(ctx, FindRefTarget(label).obj, "St");
    // A missing or non-integer St counts as 1, the default in PDF.
    return pdf_is_int(ctx, start) ? pdf_to_int(ctx, start) : 1;
}

int32_t PageLabelPrefix(host::PDPageLabel label, char* buffer, int32_t size)
{
    fz_context* ctx = MuCtx();
    pdf_obj* prefix = pdf_dict_get(ctx, FindRefTarget(label).obj, PDF_NAME(P));
    // A prefix that is absent or not a string is reported as empty text.
    return CopyHostText(pdf_is_string(ctx, prefix) ? PDFTextToUtf8(KeyBytes(prefix)) : std::string(), buffer, size);
}

int32_t DocPageLabelText(host::PDDoc handle, int32_t pageIndex, char* buffer, int32_t size)
{
    Document& doc = Documents().Get(handle);
    NeedPage(doc, pageIndex, "DocPageLabelText");
    return CopyHostText(PageLabelRanges(doc).LabelText(pageIndex), buffer, size);
}

// Compares the finished text of one page after another, byte for byte, so "IV" does not find "iv".
// Where several pages share a label, the lowest index is returned; -1 means none matched.
int32_t DocFindPageByLabel(host::PDDoc handle, host::ASText label)
{
    Document& doc = Documents().Get(handle);
    const std::string& wanted = CurrentHost().texts.Get(label).Utf8();
    PageLabelRanges ranges(doc);
    int count = doc.PageCount();
    for (int i = 0; i < count; ++i)
        if (ranges.LabelText(i) == wanted)
            return i;
    return -1;
}

}  // namespace

PDFHOST_AREA(PDModelPageLabels)
{
    registry.Register(PD::PageLabelNew, &PageLabelNew);
    registry.Register(PD::DocSetPageLabel, &DocSetPageLabel);
    registry.Register(PD::DocRemovePageLabel, &DocRemovePageLabel);
    registry.Register(PD::DocGetPageLabel, &DocGetPageLabel);
    registry.Register(PD::PageLabelStyle, &PageLabelStyle);
    registry.Register(PD::PageLabelFirstNumber, &PageLabelFirstNumber);
    registry.Register(PD::PageLabelPrefix, &PageLabelPrefix);
    registry.Register(PD::DocPageLabelText, &DocPageLabelText);
    registry.Register(PD::DocFindPageByLabel, &DocFindPageByLabel);
}

}  // namespace pdfhost
