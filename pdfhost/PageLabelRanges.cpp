/*
 * Keeps a document's page labels as a map from the zero-based index of a range's first page to its
 * label dictionary, and edits that map as pages come, go or move. The constructor flattens the
 * PageLabels number tree into the map. The edit methods rekey ranges and add restated labels, so
 * that pages which stay go on showing the label they had. The rebuilt tree reaches the document
 * only through Write, so callers edit first and write last.
 */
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

// Takes the largest table value that still fits, again and again; the subtractive pairs make 1994
// come out as m, cm, xc, iv.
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

// For 28 the repeat is 27 / 26 + 1 = 2 and the letter is 27 % 26 = 1 past a, giving bb. Numbers
// below 1 would land before a, so FormatNumber turns them away first.
std::string Letters(long long number)
{
    // 1 a .. 26 z, 27 aa .. 52 zz, 53 aaa ...
    long long repeat = std::min<long long>((number - 1) / 26 + 1, 100);
    return std::string(static_cast<size_t>(repeat), static_cast<char>('a' + (number - 1) % 26));
}

// Plain offset arithmetic, right only for text made wholly of a to z, which is what Roman and
// Letters return.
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
    // An absent or unknown style yields no number, so the label is its prefix alone.
    return std::string();
}

PageLabelRanges::PageLabelRanges(Document& doc) : m_doc(doc)
{
    std::vector<int> visited;
    Collect(LabelsRoot(doc), 0, visited);
}

// Reads a node's own Nums, then descends into its Kids. One visited list serves the whole walk, so
// an indirect node reached twice is read once; direct nodes have no object number, and for them
// the depth limit alone bounds the recursion.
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
    // Nums alternates page index and label; testing i + 1 drops a last key that has no value.
    for (int i = 0; i + 1 < count; i += 2) {
        pdf_obj* key = pdf_array_get(ctx, nums, i);
        pdf_obj* value = pdf_array_get(ctx, nums, i + 1);
        if (!pdf_is_int(ctx, key) || pdf_to_int(ctx, key) < 0 || !pdf_is_dict(ctx, value))
            continue;
        // emplace leaves an existing key alone, so the first label met for a page index wins.
        m_ranges.emplace(pdf_to_int(ctx, key), MuObj::Keep(value));
    }
    pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
    count = pdf_array_len(ctx, kids);
    for (int i = 0; i < count; ++i)
        Collect(pdf_array_get(ctx, kids, i), depth + 1, visited);
}

// A range runs until the next key, so the one in force is the last key not above pageIndex: with
// keys 0 and 4, page 3 gets 0 and page 6 gets 4. Returns null before the first key. The map keeps
// ownership of the result, so don't use it after its entry is replaced or erased.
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
        return std::string();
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
    // A range at page 4 with St 10 gives page 6 the number 10 + 6 - 4 = 12.
    number += pageIndex - first;
    return prefix + FormatNumber(NameOf(pdf_dict_get(ctx, range, PDF_NAME(S))), number);
}

// Replaces a range that already starts at pageIndex. An indirect label is held as the reference,
// so the tree will go on pointing at that same object.
void PageLabelRanges::Set(int pageIndex, pdf_obj* label)
{
    fz_context* ctx = MuCtx();
    m_ranges[pageIndex] = pdf_is_indirect(ctx, label) ? MuObj::Keep(label) : mu::CopyDirect(label);
}

// Pages of the removed range fall to the range before it. False means no range starts exactly
// here, even if one covers the page.
bool PageLabelRanges::Remove(int pageIndex)
{
    return m_ranges.erase(pageIndex) != 0;
}

// St is left out for 1 because a missing St reads as 1.
MuObj PageLabelRanges::Decimal(long long first) const
{
    MuObj label = mu::NewDict(m_doc.Pdf(), 2);
    mu::DictPut(label.Get(), PDF_NAME(S), PDF_NAME(D));
    if (first != 1)
        mu::DictPuts(label.Get(), "St", mu::NewInt(first).Get());
    return label;
}

// Builds the label a new range needs in order to carry on delta pages into an existing one: St 5
// with delta 3 becomes St 8. It fills a new dictionary because the given one may be shared with
// other ranges or objects.
MuObj PageLabelRanges::Continued(pdf_obj* label, long long delta) const
{
    fz_context* ctx = MuCtx();
    pdf_obj* dict = pdf_resolve_indirect(ctx, label);
    MuObj copy = mu::NewDict(m_doc.Pdf(), pdf_dict_len(ctx, dict) + 1);
    for (int i = 0; i < pdf_dict_len(ctx, dict); ++i) {
        pdf_obj* value = pdf_resolve_indirect(ctx, pdf_dict_get_val(ctx, dict, i));
        // Labels hold names, strings and numbers only.
        if (pdf_is_name(ctx, value) || pdf_is_string(ctx, value) || pdf_is_number(ctx, value))
            mu::DictPut(copy.Get(), pdf_dict_get_key(ctx, dict, i), mu::CopyDirect(value).Get());
    }
    pdf_obj* start = pdf_dict_gets(ctx, dict, "St");
    long long first = (pdf_is_int(ctx, start) ? pdf_to_int64(ctx, start) : 1) + delta;
    // The loop above may have copied the old St, so it has to be deleted here, not just left
    // unwritten.
    if (first == 1)
        mu::DictDels(copy.Get(), "St");
    else
        mu::DictPuts(copy.Get(), "St", mu::NewInt(first).Get());
    return copy;
}

// Tells whether a range at key would be redundant, since the one before it already yields the same
// labels. Key 0 has nothing before it and gives false.
bool PageLabelRanges::Continues(int key, pdf_obj* label) const
{
    fz_context* ctx = MuCtx();
    int previousKey = 0;
    pdf_obj* previous = RangeAt(key - 1, &previousKey);
    if (previous == nullptr)
        return false;
    auto text = [&](pdf_obj* dict, const char* name) {
        pdf_obj* value = pdf_dict_gets(ctx, dict, name);
        size_t length = 0;
        const char* bytes = pdf_is_string(ctx, value) ? pdf_to_string(ctx, value, &length) : "";
        return std::string(bytes, length) + "|" + NameOf(value);
    };
    auto first = [&](pdf_obj* dict) {
        pdf_obj* start = pdf_dict_gets(ctx, dict, "St");
        return pdf_is_int(ctx, start) ? pdf_to_int64(ctx, start) : 1;
    };
    // With St 1 at page 0, a label at page 5 continues it only if its St is 1 + 5 = 6.
    return text(previous, "S") == text(label, "S") && text(previous, "P") == text(label, "P") &&
           first(previous) + (key - previousKey) == first(label);
}

// Keys in runLabels count from the first inserted page, not from the start of the document; those
// outside 0 to count - 1 are ignored.
bool PageLabelRanges::PagesInserted(int at, int count, int oldCount, std::map<int, MuObj> runLabels)
{
    if (count <= 0 || (m_ranges.empty() && runLabels.empty()))
        return false;
    int inForceKey = 0;
    // Must be worked out on the old keys, before the map is rebuilt. With one range at 0 and 3
    // pages inserted at 4, the old page 4 showed 5, so key 7 later gets St 5.
    pdf_obj* inForce = at < oldCount ? RangeAt(at, &inForceKey) : nullptr;
    MuObj after = inForce == nullptr ? Decimal(static_cast<long long>(at) + 1) : Continued(inForce, at - inForceKey);

    std::map<int, MuObj> moved;
    for (auto& range : m_ranges)
        moved.emplace(range.first >= at ? range.first + count : range.first, std::move(range.second));
    m_ranges.swap(moved);

    if (!runLabels.empty()) {
        for (auto& label : runLabels) {
            if (label.first < 0 || label.first >= count)
                continue;
            // Skipping the label leaves the new pages under the range before them, which already
            // counts on into them.
            if (label.first == 0 && at > 0 && Continues(at, label.second.Get()))
                continue;
            m_ranges[at + label.first] = std::move(label.second);
        }
    } else if (at == 0) {
        m_ranges[0] = Decimal(1);
    }
    // A range the pages went into the middle of goes on after them where it
    // left off.
    if (at < oldCount && m_ranges.count(at + count) == 0)
        m_ranges[at + count] = std::move(after);
    // A page labels tree must have an entry for page 0; without one, the pages before the first
    // key would have no label.
    if (m_ranges.begin()->first > 0)
        m_ranges[0] = Decimal(1);
    return true;
}

// Ranges starting inside the deleted span are dropped and later ones slide down by count. Deleting
// 3 pages at 2 from a single range with St 1 leaves a new range at 2 with St 6, the number old
// page 5 had.
bool PageLabelRanges::PagesDeleted(int first, int count, int oldCount)
{
    if (count <= 0 || m_ranges.empty())
        return false;
    const int end = first + count;
    int nextKey = 0;
    // If a range starts exactly at end, the loop below slides it into place unaided; only one that
    // began earlier needs restating. This has to come before the loop moves the labels out of the
    // map.
    pdf_obj* next = end < oldCount ? RangeAt(end, &nextKey) : nullptr;
    // The page after the deleted ones keeps its label: the range in force
    // there goes on from it where it was.
    MuObj continued = next != nullptr && nextKey < end ? Continued(next, end - nextKey) : MuObj();

    std::map<int, MuObj> kept;
    for (auto& range : m_ranges) {
        if (range.first < first)
            kept.emplace(range.first, std::move(range.second));
        else if (range.first >= end)
            kept.emplace(range.first - count, std::move(range.second));
    }
    if (continued)
        kept[first] = std::move(continued);
    m_ranges.swap(kept);
    return true;
}

// Gives the label that a range starting at this very page would need to show the same text; a page
// under no range counts as decimal, index plus one.
MuObj PageLabelRanges::Shown(int pageIndex) const
{
    int key = 0;
    pdf_obj* range = RangeAt(pageIndex, &key);
    return range != nullptr ? Continued(range, pageIndex - key) : Decimal(static_cast<long long>(pageIndex) + 1);
}

// The caller must have freed the key next to the span. For keys 3 and 4 with delta -1, 3 goes
// first; the other way round, 4 would collide with 3 and its range would be lost.
void PageLabelRanges::ShiftKeys(int first, int last, int delta)
{
    // Keys keep their order: moved one by one from the end they move towards.
    auto shift = [&](int key) {
        auto node = m_ranges.extract(key);
        node.key() = key + delta;
        m_ranges.insert(std::move(node));
    };
    // Keys are gathered first, since rekeying while walking the map would upset the iteration.
    std::vector<int> keys;
    for (auto it = m_ranges.lower_bound(first); it != m_ranges.end() && it->first <= last; ++it)
        keys.push_back(it->first);
    if (delta > 0)
        std::for_each(keys.rbegin(), keys.rend(), shift);
    else
        std::for_each(keys.begin(), keys.end(), shift);
}

// The labels travel with their pages: moving page 2 to 5 in a single range from 1 gives 1, 2, 4,
// 5, 6, 3, 7. Indexes out of bounds or a move to the same place change nothing.
bool PageLabelRanges::PageMoved(int from, int to, int count)
{
    if (from == to || from < 0 || to < 0 || from >= count || to >= count || m_ranges.empty())
        return false;
    // What the moved page shows, and what the two pages show that will
    // stand after it and after the gap it leaves (indexes before and after
    // the move). Every other page keeps its place in its range.
    MuObj moved = Shown(from);
    // -1 means no page follows, so no label is restated there.
    const int afterGap = from + 1 < count ? from + 1 : -1;
    const int afterMoved = to < from ? to : (to + 1 < count ? to + 1 : -1);
    MuObj gapLabel = afterGap >= 0 ? Shown(afterGap) : MuObj();
    MuObj movedLabel = afterMoved >= 0 ? Shown(afterMoved) : MuObj();

    // Frees the slot that ShiftKeys moves its first neighbour into; the moved page's label is
    // already saved.
    m_ranges.erase(from);
    if (from < to)
        ShiftKeys(from + 1, to, -1);
    else
        ShiftKeys(to, from - 1, 1);
    std::vector<int> set;
    if (gapLabel) {
        // Moving forward slides the page after the gap down into from; moving back leaves it where
        // it was.
        const int at = from < to ? from : from + 1;
        m_ranges[at] = std::move(gapLabel);
        set.push_back(at);
    }
    m_ranges[to] = std::move(moved);
    set.push_back(to);
    if (movedLabel) {
        m_ranges[to + 1] = std::move(movedLabel);
        set.push_back(to + 1);
    }
    // A range set here, or the one after it, may only go on from the one
    // before it.
    std::sort(set.begin(), set.end());
    // Goes upwards because each test relies on the ranges before it being settled. A key already
    // erased by an earlier pass is simply not found.
    for (int key : set) {
        auto it = m_ranges.find(key);
        for (int k = 0; k < 2 && it != m_ranges.end(); ++k) {
            if (it->first > 0 && Continues(it->first, it->second.Get()))
                it = m_ranges.erase(it);
            else
                ++it;
        }
    }
    return true;
}

// Writes all ranges into one node, whatever shape the tree had; an empty map removes the entry
// altogether.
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
    // Map order gives the ascending keys a number tree requires.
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
        // Limits described the old keys, and a root node carries none.
        mu::DictDel(root, PDF_NAME(Limits));
        mu::DictPut(root, PDF_NAME(Nums), nums.Get());
        return;
    }
    MuObj fresh = mu::NewDict(m_doc.Pdf(), 1);
    mu::DictPut(fresh.Get(), PDF_NAME(Nums), nums.Get());
    mu::DictPuts(catalog, "PageLabels", fresh.Get());
}

}  // namespace pdfhost
