#include "internal/PageLabelRanges.h"

#include "internal/StructureObjects.h"
#include "internal/TextEncoding.h"

#include <algorithm>

namespace pdfhost {

namespace {

pdf_obj* LabelsRoot(Document& doc)
{
    return pdf_dict_gets(MuCtx(), CatalogOf(doc), "PageLabels");
}

std::string Roman(long long number)
{
    static const struct {
        int value;
        const char* text;
    } kDigits[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                   {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    std::string text;
    // Thousands beyond a few are written as they come (mmmm...), capped so a
    // damaged start cannot make a huge text.
    long long thousands = std::min<long long>(number / 1000, 100);
    text.append(static_cast<size_t>(thousands), 'm');
    number %= 1000;
    for (const auto& digit : kDigits)
        while (number >= digit.value) {
            text += digit.text;
            number -= digit.value;
        }
    return text;
}

std::string Letters(long long number)
{
    // 1 a .. 26 z, 27 aa .. 52 zz, 53 aaa ...
    long long repeat = std::min<long long>((number - 1) / 26 + 1, 100);
    return std::string(static_cast<size_t>(repeat), static_cast<char>('a' + (number - 1) % 26));
}

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return static_cast<char>(c - 'a' + 'A'); });
    return text;
}

}  // namespace

std::string PageLabelRanges::FormatNumber(const std::string& style, long long number)
{
    if (style == "D")
        return std::to_string(number);
    // Roman numerals and letters need a positive number; a damaged start
    // falls back to decimal.
    if ((style == "R" || style == "r" || style == "A" || style == "a") && number < 1)
        return std::to_string(number);
    if (style == "r")
        return Roman(number);
    if (style == "R")
        return Upper(Roman(number));
    if (style == "a")
        return Letters(number);
    if (style == "A")
        return Upper(Letters(number));
    return std::string();
}

PageLabelRanges::PageLabelRanges(Document& doc) : m_doc(doc)
{
    std::vector<int> visited;
    Collect(LabelsRoot(doc), 0, visited);
}

void PageLabelRanges::Collect(pdf_obj* node, int depth, std::vector<int>& visited)
{
    fz_context* ctx = MuCtx();
    if (!pdf_is_dict(ctx, node) || depth > kMaxDepth)
        return;
    if (pdf_is_indirect(ctx, node)) {
        int num = pdf_to_num(ctx, node);
        if (std::find(visited.begin(), visited.end(), num) != visited.end())
            return;
        visited.push_back(num);
    }
    pdf_obj* nums = pdf_dict_get(ctx, node, PDF_NAME(Nums));
    int count = pdf_array_len(ctx, nums);
    for (int i = 0; i + 1 < count; i += 2) {
        pdf_obj* key = pdf_array_get(ctx, nums, i);
        pdf_obj* value = pdf_array_get(ctx, nums, i + 1);
        if (!pdf_is_int(ctx, key) || pdf_to_int(ctx, key) < 0 || !pdf_is_dict(ctx, value))
            continue;
        m_ranges.emplace(pdf_to_int(ctx, key), MuObj::Keep(value));
    }
    pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
    count = pdf_array_len(ctx, kids);
    for (int i = 0; i < count; ++i)
        Collect(pdf_array_get(ctx, kids, i), depth + 1, visited);
}

pdf_obj* PageLabelRanges::RangeAt(int pageIndex, int* firstPage) const
{
    auto found = m_ranges.upper_bound(pageIndex);
    if (found == m_ranges.begin())
        return nullptr;
    --found;
    if (firstPage != nullptr)
        *firstPage = found->first;
    return found->second.Get();
}

std::string PageLabelRanges::LabelText(int pageIndex) const
{
    int first = 0;
    pdf_obj* range = RangeAt(pageIndex, &first);
    if (range == nullptr)
        return std::to_string(static_cast<long long>(pageIndex) + 1);
    fz_context* ctx = MuCtx();
    std::string prefix;
    pdf_obj* p = pdf_dict_get(ctx, range, PDF_NAME(P));
    if (pdf_is_string(ctx, p)) {
        size_t length = 0;
        const char* bytes = pdf_to_string(ctx, p, &length);
        prefix = PDFTextToUtf8(std::string_view(bytes, length));
    }
    pdf_obj* start = pdf_dict_gets(ctx, range, "St");
    long long number = pdf_is_int(ctx, start) ? pdf_to_int64(ctx, start) : 1;
    number += pageIndex - first;
    return prefix + FormatNumber(NameOf(pdf_dict_get(ctx, range, PDF_NAME(S))), number);
}

void PageLabelRanges::Set(int pageIndex, pdf_obj* label)
{
    fz_context* ctx = MuCtx();
    m_ranges[pageIndex] = pdf_is_indirect(ctx, label) ? MuObj::Keep(label) : mu::CopyDirect(label);
}

bool PageLabelRanges::Remove(int pageIndex)
{
    return m_ranges.erase(pageIndex) != 0;
}

void PageLabelRanges::Write()
{
    pdf_obj* catalog = CatalogOf(m_doc);
    if (catalog == nullptr)
        Raise(host::kErrPDFBadObject, "the document has no catalog");
    if (m_ranges.empty()) {
        mu::DictDels(catalog, "PageLabels");
        return;
    }
    MuObj nums = mu::NewArray(m_doc.Pdf(), static_cast<int>(2 * m_ranges.size()));
    for (const auto& range : m_ranges) {
        MuObj key = mu::NewInt(range.first);
        mu::ArrayPush(nums.Get(), key.Get());
        mu::ArrayPush(nums.Get(), range.second.Get());
    }
    fz_context* ctx = MuCtx();
    pdf_obj* root = LabelsRoot(m_doc);
    if (pdf_is_dict(ctx, root) && pdf_is_indirect(ctx, root)) {
        // Keep the tree's own object: others may refer to it.
        mu::DictDel(root, PDF_NAME(Kids));
        mu::DictDel(root, PDF_NAME(Limits));
        mu::DictPut(root, PDF_NAME(Nums), nums.Get());
        return;
    }
    MuObj fresh = mu::NewDict(m_doc.Pdf(), 1);
    mu::DictPut(fresh.Get(), PDF_NAME(Nums), nums.Get());
    mu::DictPuts(catalog, "PageLabels", fresh.Get());
}

}  // namespace pdfhost
