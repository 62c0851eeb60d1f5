// CAcrobatDoc: page instructions of the document update, page references
// written by people, and page labels.
#include "AcrobatDoc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "AcrobatAction.h"
#include "AcrobatBookmark.h"
#include "CancelStatus.h"
#include "DocumentUpdateList.h"
#include "HostText.h"
#include "NamedDestinations.h"
#include "NumericHelpers.h"
#include "host/Host.h"
#include "mfc/Map.h"

int FindInPageMap(const CArray<int>& map, int nValue)
{
    for (INT_PTR i = 0; i < map.GetSize(); ++i)
        if (map[i] == nValue)
            return static_cast<int>(i);
    return -1;
}

bool InsertPageMapGap(CArray<int>& map, int nPosition, int nCount)
{
    if (nPosition < 0 || nPosition >= map.GetSize())
        return false;
    if (nCount > 0)
        map.InsertAt(nPosition, -1, nCount);
    return true;
}

namespace {

// The label a page reads as its range gives it: the range's style and
// prefix and the page's own number in it.
struct CPinnedLabel {
    int nPageIndex = 0;
    host::ASAtom style = host::kNullAtom;
    CString prefix;
    int32_t nNumber = 1;
};

// The label of the page when it has one from a label range; false for a
// document without labels. Host errors reach the caller's frame.
bool ReadPinnedLabel(host::PDDoc doc, int nPageIndex, CPinnedLabel& pinned)
{
    namespace PD = host::PDModel;
    int32_t first = -1;
    const host::PDPageLabel range = PD::DocGetPageLabel(doc, nPageIndex, &first);
    if (first < 0)
        return false;
    pinned.nPageIndex = nPageIndex;
    pinned.style = PD::PageLabelStyle(range);
    const int32_t length = PD::PageLabelPrefix(range, nullptr, 0);
    std::vector<char> prefix(static_cast<size_t>(length < 0 ? 0 : length) + 1, '\0');
    PD::PageLabelPrefix(range, prefix.data(), static_cast<int32_t>(prefix.size()));
    pinned.prefix = prefix.data();
    pinned.nNumber = PD::PageLabelFirstNumber(range) + (nPageIndex - first);
    return true;
}

// The label the page shows: that of its range, or its page number when no
// range covers it. True when a range covers it.
bool ReadShownLabel(host::PDDoc doc, int nPageIndex, CPinnedLabel& pinned)
{
    if (ReadPinnedLabel(doc, nPageIndex, pinned))
        return true;
    pinned.nPageIndex = nPageIndex;
    pinned.style = host::Core::AtomFromText("D");
    pinned.prefix.Empty();
    pinned.nNumber = nPageIndex + 1;
    return false;
}

// A range from the page that gives it the label it read before.
void RestorePinnedLabel(host::PDDoc doc, int nPageIndex, const CPinnedLabel& pinned)
{
    namespace PD = host::PDModel;
    const host::ASAtom style = pinned.style == host::kNullAtom ? host::Core::AtomFromText("None") : pinned.style;
    const host::PDPageLabel label =
        PD::PageLabelNew(doc, style, pinned.prefix, pinned.prefix.GetLength(), pinned.nNumber);
    PD::DocSetPageLabel(doc, nPageIndex, label);
}

// The index of the first page of the range in force at the page; -1 when
// none covers it.
int LabelRangeStart(host::PDDoc doc, int nPageIndex)
{
    int32_t first = -1;
    host::PDModel::DocGetPageLabel(doc, nPageIndex, &first);
    return first;
}

// A first page no range covers gets a decimal range from 1: the pages up
// to the first range keep their page numbers.
void StartLabelsAtFirstPage(host::PDDoc doc)
{
    if (LabelRangeStart(doc, 0) >= 0)
        return;
    CPinnedLabel number;
    ReadShownLabel(doc, 0, number);
    RestorePinnedLabel(doc, 0, number);
}

// Gives the page the label; the page after it keeps the label it shows (a
// range set on a page runs on to the next one). Host errors reach the
// caller's frame.
void SetLabelOfOnePage(host::PDDoc doc, int nPageIndex, int nPageCount, const CPinnedLabel& label)
{
    CPinnedLabel next;
    const bool keepNext = nPageIndex + 1 < nPageCount && LabelRangeStart(doc, nPageIndex + 1) <= nPageIndex;
    if (keepNext)
        ReadShownLabel(doc, nPageIndex + 1, next);
    RestorePinnedLabel(doc, nPageIndex, label);
    if (keepNext)
        RestorePinnedLabel(doc, nPageIndex + 1, next);
}

}  // namespace

bool CAcrobatDoc::ApplyPageInstructions(CDocumentUpdateList& list, CStringArray& errors,
                                        const CHostCancelCheck* cancel)
{
    if (!HasDocument())
        return false;
    const CHostCancelCheck never;
    const CHostCancelCheck& stop = cancel != nullptr ? *cancel : never;
    list.m_arrErrors.RemoveAll();
    auto fail = [&](const CString& text) {
        errors.Add(text);
        list.m_arrErrors.Add(text);
    };

    bool ok = false;
    const host::FrameResult result = host::RunInFrame([&] {
        CArray<int> map;
        const int initialCount = GetNumPages();
        for (int i = 0; i < initialCount; ++i)
            map.Add(i);
        CMap<int, int, bool, bool> deletions;
        ok = true;
        for (INT_PTR r = 0; r < list.m_arrRecords.GetSize() && ok; ++r) {
            if (stop.IsCancelled()) {
                ok = false;
                break;
            }
            const CDocumentUpdateRecord& record = list.m_arrRecords[r];
            CString text;
            if ((record.m_nKind == kUpdateInsertPages || record.m_nKind == kUpdateReplacePages) &&
                record.m_nNumPagesToInsert >= 1 && record.m_nSourcePage >= 0) {
                const int j = FindInPageMap(map, record.m_nDestPage);
                if (j < 0) {
                    text.Format("Invalid insertion page number %d (from %s)", record.m_nDestPage,
                                record.m_strSourcePath.GetString());
                    fail(text);
                    ok = false;
                    break;
                }
                const int before = GetNumPages();
                if (!InsertPagesFromFile(record.m_strSourcePath, j - 1, record.m_nSourcePage,
                                         record.m_nNumPagesToInsert, nullptr, stop.proc, stop.client)) {
                    ok = false;
                    // A cancel between the pages inserts nothing and is no error.
                    if (stop.IsCancelled())
                        break;
                    text.Format("An error occuring while inserting pages from %s", record.m_strSourcePath.GetString());
                    fail(text);
                    break;
                }
                // The map follows the pages actually inserted: a count cut at
                // the source's end must not shift later instructions.
                const int inserted = GetNumPages() - before;
                if (record.m_nKind == kUpdateReplacePages) {
                    // The inserted pages that have a page standing as far
                    // after the block take its label, an empty one too.
                    const int count = GetNumPages();
                    const int relabelled = std::max(0, std::min(inserted, count - j - inserted));
                    for (int k = 0; k < relabelled; ++k) {
                        const int newPage = j + k;
                        const int oldPage = newPage + inserted;
                        CopyPageLabel(newPage, oldPage);
                        MovePageReferences(newPage, oldPage);
                    }
                }
                if (!InsertPageMapGap(map, j, inserted)) {
                    text.Format("Invalid insertion page number %d (from %s)", record.m_nDestPage,
                                record.m_strSourcePath.GetString());
                    fail(text);
                    ok = false;
                    break;
                }
            }
            if (record.m_nKind == kUpdateDeletePages || record.m_nKind == kUpdateReplacePages)
                for (int q = 0; q < record.m_nNumPagesToRemove; ++q)
                    deletions.SetAt(record.m_nDestPage + q, true);
        }
        if (ok) {
            std::vector<bool> deleted(static_cast<size_t>(map.GetSize()), false);
            for (INT_PTR position = 0; position < map.GetSize(); ++position) {
                bool marked = false;
                deleted[static_cast<size_t>(position)] = map[position] >= 0 && deletions.Lookup(map[position], marked);
            }
            // A label range counts its pages: the page after deleted ones
            // would be numbered on from the first page deleted. The pages
            // kept keep their labels, as replacing pages took those of the
            // pages they replace.
            std::vector<CPinnedLabel> pinned;
            for (size_t position = 1; position < deleted.size(); ++position) {
                CPinnedLabel label;
                if (deleted[position - 1] && !deleted[position] &&
                    ReadPinnedLabel(m_pdDoc, static_cast<int>(position), label))
                    pinned.push_back(label);
            }
            for (INT_PTR position = map.GetSize() - 1; position >= 0 && ok; --position) {
                if (!deleted[static_cast<size_t>(position)])
                    continue;
                if (stop.IsCancelled())
                    ok = false;
                else
                    host::PDModel::DocDeletePages(m_pdDoc, static_cast<int32_t>(position),
                                                  static_cast<int32_t>(position), nullptr, nullptr);
            }
            for (const CPinnedLabel& label : pinned) {
                if (!ok)
                    break;
                int gone = 0;
                for (int position = 0; position < label.nPageIndex; ++position)
                    gone += deleted[static_cast<size_t>(position)] ? 1 : 0;
                RestorePinnedLabel(m_pdDoc, label.nPageIndex - gone, label);
            }
        }
    });
    if (result.Failed())
        fail(result.Text());
    return result.Succeeded() && ok;
}

bool CAcrobatDoc::ResolvePageReference(LPCSTR reference, int& nPageIndex)
{
    nPageIndex = -1;
    if (!HasDocument() || reference == nullptr)
        return false;
    CString lower = reference;
    lower.MakeLower();
    if (lower == "last") {
        nPageIndex = GetNumPages() - 1;
        return true;
    }
    if (lower.Left(2) == "d:")
        return FindPageByNamedDestination(reference + 2, nPageIndex);
    if (lower.Left(2) == "b:")
        return FindPageByBookmarkTitle(reference + 2, nPageIndex);
    if (lower.Left(2) == "l:")
        return FindPageByLabel(reference + 2, nPageIndex);
    if (*reference == '\0' || !((*reference >= '0' && *reference <= '9') || *reference == '-'))
        return false;
    // Read wide and bounded: a number beyond any document names no page of
    // this one, whatever its low bits are.
    const int value = ClampSettingNumber(std::strtoll(reference, nullptr, 10));
    const int count = GetNumPages();
    if (value >= 1 && value <= count) {
        nPageIndex = value - 1;
        return true;
    }
    if (value < 0) {
        nPageIndex = count + value > 0 ? count + value : 0;
        return true;
    }
    nPageIndex = value;
    return false;
}

bool CAcrobatDoc::FindPageByLabel(LPCSTR label, int& nPageIndex)
{
    nPageIndex = -1;
    if (!HasDocument())
        return false;
    const host::FrameResult result = host::RunInFrame([&] {
        host::TextHolder text(HostTextToASText(label));
        nPageIndex = host::PDModel::DocFindPageByLabel(m_pdDoc, text.Get());
    });
    // A label the host cannot look up is a label not found.
    if (result.Failed() || nPageIndex < 0)
        nPageIndex = -1;
    return nPageIndex >= 0;
}

bool CAcrobatDoc::FindPageByBookmarkTitle(LPCSTR title, int& nPageIndex)
{
    nPageIndex = -1;
    if (!HasDocument())
        return false;
    bool found = false;
    const host::FrameResult result = host::RunInFrame([&] {
        CAcrobatBookmark root(host::PDModel::DocRootBookmark(m_pdDoc));
        CAcrobatBookmark bookmark(root.FindByTitle(title, false));
        if (host::PDModel::BookmarkIsValid(bookmark.Get()) && bookmark.HasGoToAction()) {
            CAcrobatAction action(host::PDModel::BookmarkAction(bookmark.Get()), m_pdDoc);
            found = action.GetTargetPage(nPageIndex) && nPageIndex >= 0;
        }
    });
    // A bookmark the host cannot read is a bookmark not found.
    if (result.Failed() || !found)
        nPageIndex = -1;
    return result.Succeeded() && found;
}

bool CAcrobatDoc::FindPageByNamedDestination(LPCSTR name, int& nPageIndex)
{
    nPageIndex = -1;
    if (!HasDocument())
        return false;
    bool found = false;
    const host::FrameResult result = host::RunInFrame([&] {
        host::PDViewDestination dest;
        if (FindNamedDestination(m_pdDoc, name, dest)) {
            int32_t page = -1;
            host::ASAtom fit = host::kNullAtom;
            host::ASFixedRect rect;
            host::ASFixed zoom = 0;
            host::PDModel::DestAttributes(dest, &page, &fit, &rect, &zoom);
            nPageIndex = page;
            found = true;
        }
    });
    // A destination the host cannot read is a destination not found.
    if (result.Failed())
        nPageIndex = -1;
    return result.Succeeded() && found;
}

bool CAcrobatDoc::SetPageLabel(int nPageIndex, LPCSTR label)
{
    if (!HasDocument())
        return false;
    const host::FrameResult result = host::RunInFrame([&] {
        const char* text = label != nullptr ? label : "";
        host::PDPageLabel pageLabel = host::PDModel::PageLabelNew(
            m_pdDoc, host::Core::AtomFromText("None"), text, static_cast<int32_t>(std::strlen(text)), 1);
        host::PDModel::DocSetPageLabel(m_pdDoc, nPageIndex, pageLabel);
    });
    return result.Succeeded();
}

bool CAcrobatDoc::HasPageLabels()
{
    if (!HasDocument())
        return false;
    bool labelled = false;
    const host::FrameResult result = host::RunInFrame([&] {
        const int count = GetNumPages();
        labelled = count > 0 && LabelRangeStart(m_pdDoc, count - 1) >= 0;
    });
    return result.Succeeded() && labelled;
}

bool CAcrobatDoc::StartPageLabels()
{
    if (!HasDocument())
        return false;
    const host::FrameResult result = host::RunInFrame([&] {
        if (GetNumPages() > 0)
            StartLabelsAtFirstPage(m_pdDoc);
    });
    return result.Succeeded();
}

bool CAcrobatDoc::CopyPageLabel(int nPageIndex, int nFromPage)
{
    if (!HasDocument())
        return false;
    const host::FrameResult result = host::RunInFrame([&] {
        const int count = GetNumPages();
        if (count == 0 || LabelRangeStart(m_pdDoc, count - 1) < 0)
            return;
        CPinnedLabel label;
        ReadShownLabel(m_pdDoc, nFromPage, label);
        SetLabelOfOnePage(m_pdDoc, nPageIndex, count, label);
    });
    return result.Succeeded();
}

bool CAcrobatDoc::SetSinglePageLabel(int nPageIndex, LPCSTR label)
{
    if (!HasDocument())
        return false;
    const host::FrameResult result = host::RunInFrame([&] {
        if (nPageIndex > 0)
            StartLabelsAtFirstPage(m_pdDoc);
        CPinnedLabel text;
        text.nPageIndex = nPageIndex;
        text.prefix = label != nullptr ? label : "";
        SetLabelOfOnePage(m_pdDoc, nPageIndex, GetNumPages(), text);
    });
    return result.Succeeded();
}
