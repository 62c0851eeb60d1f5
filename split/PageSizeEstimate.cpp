/*
 * Estimates in bytes what a split output will take, without writing it. CPageSizeEstimator gives a
 * base cost per output and a cost per page; both walk the document's objects through
 * CObjectMeasure, which adds up rough sizes per object kind. The caller's seen set carries state
 * between pages: an indirect object costs its full size when first met and a short reference
 * later, so one set should follow the pages of one output. Resources shared between pages are
 * trimmed to the names that content uses. Names, ancestors and destinations are read once per
 * estimator and reused.
 */
#include "PageSizeEstimate.h"

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "AcrobatDoc.h"
#include "HostFileSystem.h"
#include "SplitSettings.h"
#include "internal/ContentResourceNames.h"

#include "host/Host.h"

namespace {

namespace Cos = host::Cos;
namespace PD = host::PDModel;
using splitengine::CContentResourceReader;
using splitengine::CResourceNames;
using splitengine::DictOf;
using splitengine::EntryOf;
using splitengine::HasEntry;

// Bytes added around a value beside its own text or data. An indirect object pays kIndirectFrame
// when it is counted in full and kSeenReference when it is merely referred to, both on top of the
// digits of its number.
const int64_t kIndirectFrame = 22;
const int64_t kSeenReference = 4;
// Charged flat, without the digits of the object number, when a walk comes back to an object it is
// still inside.
const int64_t kCycleReference = 6;
// Reals and booleans get a fixed size, whatever their value or printed length.
const int64_t kRealSize = 12;
const int64_t kBooleanSize = 5;
const int64_t kDictFrame = 12;
const int64_t kArrayFrame = 4;
const int64_t kStreamFrame = 18;
// What an encrypted save adds to a string or a stream (an AES block of
// initial vector and one of padding).
const int64_t kEncryptionPadding = 32;
// A text written as a PDF string: UTF-16 and escapes take at most four
// bytes for each byte of UTF-8, and its frame.
const int64_t kTextGrowth = 4;
const int64_t kTextFrame = 10;
// A named destination's entry in the output's name tree beside its key and
// value; an outline item beside its title (its links, its count and an
// action to this or another output's file); a cover page and a blank page;
// the encryption dictionary; a linearized file's hints, in all and per page;
// the page labels an output takes.
const int64_t kNamedDestinationFrame = 32;
const int64_t kOutlineItemFrame = 600;
const int64_t kCoverPageSize = 3000;
const int64_t kBlankPageSize = 300;
const int64_t kEncryptionDictionary = 600;
const int64_t kLinearizationBase = 3000;
const int64_t kLinearizationPerPage = 64;
const int64_t kPageLabelsSize = 400;
// Outlines, inherited attributes and name trees are walked this far at most.
const int kMaxTreeDepth = 64;
// Counts items over the whole outline, not per level, so a huge outline ends the walk with the
// size reached so far.
const int kMaxOutlineItems = 1000000;

host::ASAtom Atom(const char* text)
{
    return host::Core::AtomFromText(text);
}


using CEntries = std::vector<std::pair<host::CosObj, host::CosObj>>;

// Copies the entries out first, so callers can loop over them and measure nested dictionaries with
// ordinary control flow. Anything but a dictionary gives an empty list, which lets callers pass
// the result of a failed lookup.
CEntries EntriesOf(host::CosObj dict)
{
    CEntries entries;
    if (Cos::ObjType(dict) != host::kCosDict)
        return entries;
    // The lambda captures nothing, so it can serve as a plain callback; the list to fill travels
    // through the client pointer instead.
    auto visit = [](host::CosObj key, host::CosObj value, void* client) {
        static_cast<CEntries*>(client)->emplace_back(key, value);
        return true;
    };
    Cos::DictEnum(dict, visit, &entries);
    return entries;
}

// What a split's estimate reads once and keeps: the names a form, tiling
// pattern or Type 3 font's content uses (by its object number), and the
// atoms it compares and their text lengths.
class CMeasureCache {
public:
    CMeasureCache()
        : type(Atom("Type")), page(Atom("Page")), pages(Atom("Pages")), parent(Atom("Parent")),
          resources(Atom("Resources")), subtype(Atom("Subtype")), patternType(Atom("PatternType")),
          form(Atom("Form")), type3(Atom("Type3"))
    {
        // The resource categories whose entries content refers to by name. MeasureResources trims
        // these; other entries of a resource dictionary are counted whole.
        for (const char* category : {"Font", "XObject", "ExtGState", "ColorSpace", "Pattern", "Shading", "Properties"})
            categories.push_back(Atom(category));
    }

    // Bytes of the name's text.
    int64_t NameLength(host::ASAtom atom)
    {
        // Lengths are kept per atom because the same few keys recur in nearly all dictionaries. An
        // atom without text is stored with length 0.
        auto found = m_lengths.find(atom);
        if (found != m_lengths.end())
            return found->second;
        const char* text = host::Core::TextOfAtom(atom);
        const int64_t length = text != nullptr ? static_cast<int64_t>(std::strlen(text)) : 0;
        m_lengths.emplace(atom, length);
        return length;
    }

    bool IsNamedCategory(host::ASAtom atom) const
    {
        for (host::ASAtom category : categories)
            if (category == atom)
                return true;
        return false;
    }

    // Keyed by object number, which identifies an object within one document, so a cache must not
    // be shared between documents.
    std::unordered_map<int32_t, CResourceNames> names;
    const host::ASAtom type;
    const host::ASAtom page;
    const host::ASAtom pages;
    const host::ASAtom parent;
    const host::ASAtom resources;
    const host::ASAtom subtype;
    const host::ASAtom patternType;
    const host::ASAtom form;
    const host::ASAtom type3;
    std::vector<host::ASAtom> categories;

private:
    // Filled by NameLength as atoms are met.
    std::unordered_map<host::ASAtom, int64_t> m_lengths;
};

// One walk: the objects on the current path, so reference cycles end.
class CObjectMeasure {
public:
    // Without trimming, resources are counted whole wherever they are met.
    CObjectMeasure(CEstimateSeenSet& seen, CMeasureCache& cache, bool bTrim, bool bEncrypted)
        : m_seen(seen), m_cache(cache), m_bTrim(bTrim), m_bEncrypted(bEncrypted)
    {
    }

    // Counts an object and what it leads to, honouring the seen set. Nested values come back
    // through here, so even below an object measured afresh, shared parts are charged once.
    int64_t Measure(host::CosObj object, int depth) { return MeasureObject(object, depth, false); }

    // An object the output copies afresh for each page that takes it (an
    // annotation): counted whatever the seen set holds.
    int64_t MeasureAfresh(host::CosObj object, int depth) { return MeasureObject(object, depth, true); }

    // A dictionary key (always a name), with its separator.
    int64_t MeasureKey(host::CosObj key) { return m_cache.NameLength(Cos::NameAtom(key)) + 2; }

    // A resource dictionary as the copy keeps it: of its dictionaries of
    // named resources only the names used.
    int64_t MeasureResources(host::CosObj resources, const CResourceNames& used, int depth)
    {
        // When all names must be kept, or the object is no dictionary, nothing can be trimmed.
        // Measure then applies the seen set to the resource object itself, so a second page with
        // the same indirect resources pays for a reference.
        if (used.m_bWhole || Cos::ObjType(resources) != host::kCosDict)
            return Measure(resources, depth);
        // On the trimmed path the dictionary itself is counted for each caller, as each copy may
        // keep other names; the fonts and images inside still go through the seen set. With Font
        // holding one used name F1 that points to the already seen object 15, the category costs 6
        // for its key, 12 for its frame, 4 for F1 and 6 for the reference, 28 in all.
        int64_t size = kDictFrame;
        for (const auto& entry : EntriesOf(resources)) {
            const host::CosObj named = entry.second;
            if (!m_cache.IsNamedCategory(Cos::NameAtom(entry.first)) || Cos::ObjType(named) != host::kCosDict) {
                size += MeasureKey(entry.first) + Measure(named, depth + 1);
                continue;
            }
            int64_t kept = 0;
            for (const auto& resource : EntriesOf(named)) {
                const char* name = host::Core::TextOfAtom(Cos::NameAtom(resource.first));
                if (used.Uses(name != nullptr ? name : ""))
                    kept += MeasureKey(resource.first) + Measure(resource.second, depth + 2);
            }
            // A category with no used name is left out altogether, key and frame included.
            if (kept > 0)
                size += MeasureKey(entry.first) + kDictFrame + kept;
        }
        return size;
    }

private:
    // Counts one object in the order cycle, null, reference, value. Object 15 costs 2 digits plus
    // 22 and its value the first time, and 2 plus 4 when met again. With afresh set, the seen set
    // is neither asked nor filled for this object.
    int64_t MeasureObject(host::CosObj object, int depth, bool afresh)
    {
        if (object.IsNull())
            return 0;
        const std::pair<uint32_t, uint32_t> key(object.a, object.b);
        // Tested before the seen set, and the sole guard for an object measured afresh: an
        // annotation that leads back to itself is not in the seen set and would otherwise recurse
        // down to the depth limit.
        if (m_inProgress.count(key) != 0)
            return kCycleReference;
        const int32_t type = Cos::ObjType(object);
        if (type == host::kCosNull)
            return 0;
        int64_t size = 0;
        bool trimmed = false;
        if (Cos::ObjIsIndirect(object)) {
            const int32_t number = Cos::ObjNumber(object);
            size = CountDecimalDigits(number);
            // The seen set is tested before the depth and the page type, so a known object needs
            // no further lookups.
            if (!afresh && m_seen.count(number) != 0)
                return size + kSeenReference;
            // A page or the page tree is reached by reference only; its
            // parts are counted as the page's own, or not copied at all.
            if (depth >= kMaxEstimateDepth || (type == host::kCosDict && IsPageOrTree(object)))
                return size + kSeenReference;
            // Marked only after the depth and page tests above. An object cut off for depth stays
            // unmarked, so a shallower reference met later can still count it in full.
            if (!afresh)
                m_seen.insert(number);
            size += kIndirectFrame;
            // Trimming is considered for indirect objects alone, since the names a content uses
            // are cached by object number.
            trimmed = m_bTrim && IsTrimmedOwner(object, type);
        } else if (depth >= kMaxEstimateDepth) {
            return kSeenReference;
        }
        // Entered just before the recursion and removed right after it, so the set holds the
        // current path and not all that was visited. An object used twice side by side is
        // therefore no cycle.
        m_inProgress.insert(key);
        size += trimmed ? MeasureTrimmedOwner(object, type, depth) : MeasureValue(object, type, depth);
        m_inProgress.erase(key);
        return size;
    }

    // Carries the walk's state through the enumeration callback, which has no access to this.
    struct DictWalk {
        CObjectMeasure* self;
        int depth;
        int64_t size;
    };

    // Adds one entry to the walk: the key's text plus 2, then the value one level deeper.
    static bool MeasureEntry(host::CosObj key, host::CosObj value, void* client)
    {
        DictWalk& walk = *static_cast<DictWalk*>(client);
        const host::ASAtom name = Cos::NameAtom(key);
        walk.size += walk.self->m_cache.NameLength(name) + 2;
        // The page tree is never followed from a page or an annotation.
        if (name == walk.self->m_cache.parent)
            walk.size += kSeenReference;
        else
            walk.size += walk.self->Measure(value, walk.depth + 1);
        return true;
    }

    int64_t MeasureDict(host::CosObj dict, int depth)
    {
        DictWalk walk{this, depth, kDictFrame};
        Cos::DictEnum(dict, &MeasureEntry, &walk);
        return walk.size;
    }

    // Sizes a value by its kind, without the frame of an indirect object, which MeasureObject has
    // already added. Unknown kinds count as 0.
    int64_t MeasureValue(host::CosObj object, int32_t type, int depth)
    {
        switch (type) {
        case host::kCosInteger:
            return CountDecimalDigits(Cos::IntegerValue(object));
        case host::kCosFixed:
            return kRealSize;
        case host::kCosBoolean:
            return kBooleanSize;
        case host::kCosName:
            return m_cache.NameLength(Cos::NameAtom(object)) + 1;
        case host::kCosString: {
            int32_t length = 0;
            Cos::StringBytes(object, &length);
            // Each string is encrypted on its own, so each pays the padding: 10 bytes count as 42
            // in an encrypted output.
            return length + (m_bEncrypted ? kEncryptionPadding : 0);
        }
        case host::kCosDict:
            return MeasureDict(object, depth);
        case host::kCosArray: {
            int64_t size = kArrayFrame;
            const int32_t length = Cos::ArrayLength(object);
            // The 1 added per element stands for its separator. A direct array of 0 0 612 792
            // costs 4 + 2 + 2 + 4 + 4 = 16.
            for (int32_t i = 0; i < length; ++i)
                size += Measure(Cos::ArrayGet(object, i), depth + 1) + 1;
            return size;
        }
        case host::kCosStream:
            // The data is counted at the length the stream reports; nothing is decoded or
            // compressed again for the estimate.
            return MeasureDict(Cos::StreamDict(object), depth) + Cos::StreamLength(object) + kStreamFrame +
                   (m_bEncrypted ? kEncryptionPadding : 0);
        default:
            return 0;
        }
    }

    // A form, tiling pattern or Type 3 font whose resources are not its own
    // is copied with only the resources its content names.
    bool IsTrimmedOwner(host::CosObj object, int32_t type)
    {
        if (type != host::kCosStream && type != host::kCosDict)
            return false;
        const host::CosObj dict = type == host::kCosStream ? Cos::StreamDict(object) : object;
        // Without a resource entry there is nothing to trim, so the object is measured as any
        // other value.
        if (Cos::DictGet(dict, m_cache.resources).IsNull())
            return false;
        const host::CosObj subtype = Cos::DictGet(dict, m_cache.subtype);
        const host::ASAtom kind = Cos::ObjType(subtype) == host::kCosName ? Cos::NameAtom(subtype) : host::kNullAtom;
        bool trimmable = false;
        if (type == host::kCosStream) {
            const host::CosObj patternType = Cos::DictGet(dict, m_cache.patternType);
            // Forms are told by their subtype, tiling patterns by pattern type 1. A Type 3 font is
            // a plain dictionary and is tested in the other branch.
            trimmable = kind == m_cache.form ||
                        (Cos::ObjType(patternType) == host::kCosInteger && Cos::IntegerValue(patternType) == 1);
        } else {
            trimmable = kind == m_cache.type3;
        }
        return trimmable && !splitengine::HasOwnResources(object);
    }

    // Does the work of MeasureValue for an owner whose resources are cut down: its entries are
    // counted as usual, except that Resources goes through MeasureResources with the names found
    // in its content.
    int64_t MeasureTrimmedOwner(host::CosObj object, int32_t type, int depth)
    {
        const host::CosObj dict = type == host::kCosStream ? Cos::StreamDict(object) : object;
        const host::CosObj resources = Cos::DictGet(dict, m_cache.resources);
        const int32_t number = Cos::ObjNumber(object);
        auto found = m_cache.names.find(number);
        // Content is parsed once per object number. The result outlives the seen set, so a later
        // output that starts with an empty set does not parse the same form again.
        if (found == m_cache.names.end()) {
            CContentResourceReader reader(resources);
            // A form or pattern is itself the content to read, while a Type 3 font draws through
            // its glyph procedures.
            if (type == host::kCosStream)
                reader.AddContent(object);
            else
                reader.AddCharProcs(object);
            found = m_cache.names.emplace(number, reader.Names()).first;
        }
        // Taken as a copy because measuring the entries below may reach other trimmed owners,
        // which add to the same map and can invalidate the iterator.
        const CResourceNames names = found->second;
        int64_t size = kDictFrame;
        for (const auto& entry : EntriesOf(dict)) {
            size += MeasureKey(entry.first);
            if (Cos::NameAtom(entry.first) == m_cache.resources)
                size += MeasureResources(entry.second, names, depth + 1);
            else
                size += Measure(entry.second, depth + 1);
        }
        // The loop above covered the dictionary alone, so the stream's data, frame and padding are
        // added here, as MeasureValue does for other streams.
        if (type == host::kCosStream)
            size += Cos::StreamLength(object) + kStreamFrame + (m_bEncrypted ? kEncryptionPadding : 0);
        return size;
    }

    // Recognises page tree objects by their Type entry. Without this stop, a link or destination
    // to another page would pull that page's whole content into the estimate.
    bool IsPageOrTree(host::CosObj dict)
    {
        const host::CosObj type = Cos::DictGet(dict, m_cache.type);
        if (type.IsNull() || Cos::ObjType(type) != host::kCosName)
            return false;
        const host::ASAtom name = Cos::NameAtom(type);
        return name == m_cache.page || name == m_cache.pages;
    }

    // Owned by the caller and shared between walks, unlike m_inProgress, which belongs to this
    // measure and is empty between top-level calls.
    CEstimateSeenSet& m_seen;
    CMeasureCache& m_cache;
    bool m_bTrim;
    bool m_bEncrypted;
    std::set<std::pair<uint32_t, uint32_t>> m_inProgress;
};

// Absent settings count as no encryption.
bool IsEncrypting(const CSplitSettings* pSettings)
{
    return pSettings != nullptr && pSettings->m_SecuritySettings.m_bPasswordProtect;
}

// The bytes of a file the output takes in whole (a cover or appended
// document); 0 when it does not exist.
int64_t FileBytes(const CString& path)
{
    host::ASFileSysItemProps props{};
    return !path.IsEmpty() && GetFileSystemItemProps(path, &props) ? ItemFileSize(props) : 0;
}

}  // namespace

class CPageSizeEstimator::CImpl {
public:
    // Keeps a reference to the document, which must outlive the estimator.
    explicit CImpl(CAcrobatDoc& document)
        : m_document(document), m_annots(Atom("Annots")), m_contents(Atom("Contents")),
          m_appearances(Atom("AP"))
    {
        // The order matters: kInheritedCount and kResourcesIndex refer to these positions, and
        // Resources must stay first.
        for (const char* key : {"Resources", "MediaBox", "CropBox", "Rotate"})
            m_inheritedKeys.push_back(Atom(key));
        // Resources and Annots are listed because PageSize counts them separately; leaving them
        // out of this list would count them twice.
        for (const char* key : {"Parent", "Type", "StructParents", "B", "Annots", "Resources"})
            m_notCopied.push_back(Atom(key));
    }

    // Sums what an output costs before its first page: the catalog entries it takes, the document
    // information, and the extras the settings ask for. Without a document just the fixed base
    // cost is returned, whatever the settings say.
    int64_t OutputBaseSize(const CSplitSettings* pSettings)
    {
        if (!m_document.HasDocument())
            return kOutputBaseCost;
        int64_t size = kOutputBaseCost + kPageLabelsSize;
        const host::CosObj catalog = Catalog();
        if (Cos::ObjType(catalog) == host::kCosDict) {
            // A set of its own, so objects counted here are not marked as seen for the pages
            // measured later.
            CEstimateSeenSet seen;
            CObjectMeasure measure(seen, m_cache, true, IsEncrypting(pSettings));
            // The key's text and 2 bytes are added even when the catalog lacks the entry, whose
            // value then counts 0.
            for (const char* key : {"URI", "Lang", "AA", "OutputIntents", "OpenAction", "PageMode", "PageLayout",
                                    "MarkInfo", "SpiderInfo", "ViewerPreferences", "Metadata"})
                size += measure.Measure(EntryOf(catalog, Atom(key)), 0) + static_cast<int64_t>(std::strlen(key)) + 2;
        }
        for (const char* key : {"Title", "Author", "Subject", "Keywords", "Creator", "Producer", "CreationDate"}) {
            CString value;
            // A title of length 20 costs 4 * 20 + 10 + 5 = 95; a property that cannot be read adds
            // nothing.
            if (m_document.GetInfo(key, value))
                size += kTextGrowth * value.GetLength() + kTextFrame + static_cast<int64_t>(std::strlen(key));
        }
        // Everything below depends on an option, so without settings the base ends here.
        if (pSettings == nullptr)
            return size;
        const COutputSettings& output = pSettings->m_OutputSettings;
        if (output.m_bTransferBookmarks)
            size += OutlineSize();
        if (output.m_bCreateCoverPage)
            size += kCoverPageSize;
        if (output.m_bInsertCoverDocument)
            size += FileBytes(output.m_strCoverDocumentPath);
        if (output.m_bAppendDocument)
            size += FileBytes(output.m_strAppendDocumentPath);
        if (output.m_bPadToEvenNumberOfPages)
            size += kBlankPageSize;
        if (pSettings->m_SecuritySettings.m_bPasswordProtect)
            size += kEncryptionDictionary;
        if (output.m_bLinearize)
            size += kLinearizationBase;
        return size;
    }

    // Sums one page's own entries, the inherited ones it lacks, its resources, annotations and
    // named destinations. Objects it meets are added to the caller's set, so the result depends on
    // the pages measured before: a font shared by two pages is charged in full to the first.
    int64_t PageSize(int nPageIndex, CEstimateSeenSet& seen, const CSplitSettings* pSettings)
    {
        if (!m_document.HasDocument())
            return kPageBaseCost;
        host::PageHolder page(PD::DocAcquirePage(m_document.GetPDDoc(), nPageIndex));
        if (page.IsNull())
            return kPageBaseCost;
        const host::CosObj dict = PD::PageCosObj(page.Get());
        CObjectMeasure measure(seen, m_cache, true, IsEncrypting(pSettings));
        int64_t size = kPageBaseCost;
        // The page's own entries; the inherited ones it lacks come from its
        // ancestors.
        host::CosObj inherited[kInheritedCount] = {};
        // Records which entries stand on the page itself, so they are not counted again as
        // inherited, and ResourcesSize knows where the resources came from.
        bool own[kInheritedCount] = {};
        host::CosObj annots = Cos::NullObj();
        host::CosObj parent = Cos::NullObj();
        for (const auto& entry : EntriesOf(dict)) {
            const host::ASAtom key = Cos::NameAtom(entry.first);
            for (int k = 0; k < kInheritedCount; ++k)
                if (key == m_inheritedKeys[static_cast<size_t>(k)]) {
                    inherited[k] = entry.second;
                    own[k] = true;
                }
            if (key == m_annots)
                annots = entry.second;
            else if (key == m_cache.parent)
                parent = entry.second;
            // The copy leaves the page tree, the structure and the article
            // beads behind; annotations and resources are counted below.
            if (!IsNotCopied(key))
                size += measure.MeasureKey(entry.first) + measure.Measure(entry.second, 0);
        }
        const host::CosObj* fromAncestors = Ancestors(parent);
        for (int k = 0; k < kInheritedCount; ++k) {
            if (own[k] || fromAncestors == nullptr || fromAncestors[k].IsNull())
                continue;
            // Stored for resources too, as ResourcesSize needs them below; their bytes are left to
            // that method. An inherited MediaBox written directly as 0 0 612 792 adds 8 + 2 for
            // the key and 16 for the array, 26 in all.
            inherited[k] = fromAncestors[k];
            if (k != kResourcesIndex)
                size += m_cache.NameLength(m_inheritedKeys[static_cast<size_t>(k)]) + 2 +
                        measure.Measure(inherited[k], 0);
        }
        // Must follow the loop above, which fills in the inherited resources. The annotations are
        // passed along because their appearances may draw with the page's resources.
        size += ResourcesSize(dict, inherited[kResourcesIndex], own[kResourcesIndex], annots, measure);
        if (!annots.IsNull() && Cos::ObjType(annots) == host::kCosArray) {
            size += kArrayFrame;
            const int32_t count = Cos::ArrayLength(annots);
            for (int32_t i = 0; i < count; ++i)
                size += measure.MeasureAfresh(Cos::ArrayGet(annots, i), 1) + 1;
        }
        // Independent of the seen set: the destinations that lead to this page are charged to it
        // each time it is measured.
        size += NamedDestinationBytes(Cos::ObjNumber(dict));
        if (pSettings != nullptr && pSettings->m_OutputSettings.m_bLinearize)
            size += kLinearizationPerPage;
        return size;
    }

private:
    // Resources, MediaBox, CropBox and Rotate, in m_inheritedKeys' order.
    static const int kInheritedCount = 4;
    // Position of Resources in m_inheritedKeys and in the arrays that run parallel to it.
    static const int kResourcesIndex = 0;
    struct CAncestorEntries {
        host::CosObj values[kInheritedCount];
    };

    bool IsNotCopied(host::ASAtom key) const
    {
        for (host::ASAtom left : m_notCopied)
            if (left == key)
                return true;
        return false;
    }

    host::CosObj Catalog() const
    {
        return Cos::CosDocRoot(PD::DocCosDoc(m_document.GetPDDoc()));
    }

    // What a page tree node and its ancestors give the pages below it of
    // the inherited entries (read once per node); null for no node.
    const host::CosObj* Ancestors(host::CosObj node)
    {
        if (node.IsNull())
            return nullptr;
        // Cached by the page's direct parent, so sibling pages share one climb. The returned
        // pointer stays valid as more nodes are added, because a std::map does not move its
        // elements.
        const std::pair<uint32_t, uint32_t> key(node.a, node.b);
        auto found = m_ancestors.find(key);
        if (found != m_ancestors.end())
            return found->second.values;
        CAncestorEntries entries{};
        host::CosObj current = node;
        std::set<std::pair<uint32_t, uint32_t>> visited;
        // Climbs from the node towards the root. The visited set ends a chain of parents that
        // loops, and the depth limit ends one that is merely too long.
        for (int depth = 0; depth < kMaxTreeDepth && !current.IsNull() && Cos::ObjType(current) == host::kCosDict &&
                            visited.insert({current.a, current.b}).second;
             ++depth) {
            for (int k = 0; k < kInheritedCount; ++k)
                if (entries.values[k].IsNull())
                    entries.values[k] = Cos::DictGet(current, m_inheritedKeys[static_cast<size_t>(k)]);
            current = Cos::DictGet(current, m_cache.parent);
        }
        return m_ancestors.emplace(key, entries).first->second.values;
    }

    // The page's resources as its copy keeps them: whole when they are the
    // page's own, else what its content and its annotations' appearances
    // without resources of their own name.
    int64_t ResourcesSize(host::CosObj page, host::CosObj resources, bool bOnPage, host::CosObj annots,
                          CObjectMeasure& measure)
    {
        if (resources.IsNull() || Cos::ObjType(resources) == host::kCosNull)
            return 0;
        const int64_t key = m_cache.NameLength(m_cache.resources) + 2;
        // Resources that belong to this page alone are counted whole, without reading its content.
        if (bOnPage && splitengine::HasOwnResources(page))
            return key + measure.Measure(resources, 0);
        CContentResourceReader reader(resources);
        reader.AddContent(Cos::DictGet(page, m_contents));
        // Returns whether the appearance is a stream, not whether it was read. A stream with
        // resources of its own also returns true, so the caller does not go on to treat it as a
        // dictionary of states.
        auto addAppearance = [&](host::CosObj appearance) {
            if (Cos::ObjType(appearance) != host::kCosStream)
                return false;
            if (!HasEntry(appearance, m_cache.resources))
                reader.AddContent(appearance);
            return true;
        };
        const int32_t count = !annots.IsNull() && Cos::ObjType(annots) == host::kCosArray ? Cos::ArrayLength(annots) : 0;
        // Stops once all resources must be kept, since MeasureResources then no longer looks at
        // single names.
        for (int32_t i = 0; i < count && !reader.Names().m_bWhole; ++i) {
            const host::CosObj ap = EntryOf(Cos::ArrayGet(annots, i), m_appearances);
            for (const char* kind : {"N", "R", "D"}) {
                const host::CosObj appearance = EntryOf(ap, Atom(kind));
                if (appearance.IsNull() || addAppearance(appearance))
                    continue;
                // An appearance that is no stream is taken as a dictionary with one stream per
                // state, such as the on and off looks of a check box.
                for (const auto& state : EntriesOf(appearance))
                    addAppearance(state.second);
            }
        }
        return key + measure.MeasureResources(resources, reader.Names(), 0);
    }

    // The bytes of the named destinations that lead to the page (by its
    // object number), which an output of the page takes along.
    int64_t NamedDestinationBytes(int32_t pageNumber)
    {
        // Read on first use and once only. The flag, not an empty map, decides this, so a document
        // without named destinations is not searched again for each page.
        if (!m_bDestinationsRead) {
            m_bDestinationsRead = true;
            ReadNamedDestinations();
        }
        auto found = m_destinationBytes.find(pageNumber);
        return found == m_destinationBytes.end() ? 0 : found->second;
    }

    // Charges one named destination to the page it leads to. The value is either the destination
    // array or a dictionary that holds the array under D; other forms are skipped.
    void AddDestination(host::CosObj name, host::CosObj value)
    {
        host::CosObj target = value;
        if (Cos::ObjType(DictOf(target)) == host::kCosDict)
            target = EntryOf(DictOf(target), Atom("D"));
        if (Cos::ObjType(target) != host::kCosArray || Cos::ArrayLength(target) < 1)
            return;
        const host::CosObj page = Cos::ArrayGet(target, 0);
        // Sizes are kept by the page's object number, so a target given as a plain page number
        // cannot be assigned and is left out.
        if (!Cos::ObjIsIndirect(page))
            return;
        // A new set per destination, so each is charged in full. The string intro leading to a
        // direct array of page object 12 and Fit costs 5 + (4 + 7 + 5) + 32 = 53; the page itself
        // counts as a reference, 2 + 4, plus a separator.
        CEstimateSeenSet seen;
        CObjectMeasure measure(seen, m_cache, false, false);
        m_destinationBytes[Cos::ObjNumber(page)] +=
            measure.Measure(name, 1) + measure.Measure(value, 1) + kNamedDestinationFrame;
    }

    // Collects destinations from both places a PDF may keep them: the catalog's Dests dictionary,
    // keyed by names, and the name tree under Names, keyed by strings.
    void ReadNamedDestinations()
    {
        const host::CosObj catalog = Catalog();
        if (Cos::ObjType(catalog) != host::kCosDict)
            return;
        for (const auto& entry : EntriesOf(EntryOf(catalog, Atom("Dests"))))
            AddDestination(entry.first, entry.second);
        const host::CosObj tree = EntryOf(EntryOf(catalog, Atom("Names")), Atom("Dests"));
        std::set<std::pair<uint32_t, uint32_t>> visited;
        // An explicit stack replaces recursion. The order of the nodes does not matter, since
        // sizes are just added up per page.
        std::vector<std::pair<host::CosObj, int>> pending{{tree, 0}};
        const host::ASAtom kids = Atom("Kids");
        const host::ASAtom names = Atom("Names");
        while (!pending.empty()) {
            const auto [node, depth] = pending.back();
            pending.pop_back();
            // The visited set keeps a node reached twice from being counted twice and ends loops
            // among the kids.
            if (Cos::ObjType(node) != host::kCosDict || depth > kMaxTreeDepth || !visited.insert({node.a, node.b}).second)
                continue;
            const host::CosObj leaf = EntryOf(node, names);
            // A leaf array alternates names and values; a last name without a value is ignored.
            if (Cos::ObjType(leaf) == host::kCosArray)
                for (int32_t i = 0; i + 1 < Cos::ArrayLength(leaf); i += 2)
                    AddDestination(Cos::ArrayGet(leaf, i), Cos::ArrayGet(leaf, i + 1));
            const host::CosObj children = EntryOf(node, kids);
            if (Cos::ObjType(children) == host::kCosArray)
                for (int32_t i = 0; i < Cos::ArrayLength(children); ++i)
                    pending.emplace_back(Cos::ArrayGet(children, i), depth + 1);
        }
    }

    // The bytes of the whole outline, which every output takes when the
    // bookmarks are transferred.
    int64_t OutlineSize()
    {
        const host::CosObj outlines = EntryOf(Catalog(), Atom("Outlines"));
        if (Cos::ObjType(outlines) != host::kCosDict)
            return 0;
        const host::ASAtom first = Atom("First");
        const host::ASAtom next = Atom("Next");
        const host::ASAtom title = Atom("Title");
        std::set<std::pair<uint32_t, uint32_t>> visited;
        std::vector<host::CosObj> pending{EntryOf(outlines, first)};
        int64_t size = 0;
        int items = 0;
        // The inner loop follows the siblings through Next, and the stack holds the first child of
        // each item for later, so long sibling chains need no recursion. Both loops test the item
        // limit.
        while (!pending.empty() && items < kMaxOutlineItems) {
            host::CosObj item = pending.back();
            pending.pop_back();
            // The visited test stands last, so an item is marked only when it is about to be
            // counted. A missing Next or First is no dictionary and ends the chain.
            for (; Cos::ObjType(item) == host::kCosDict && items < kMaxOutlineItems &&
                   visited.insert({item.a, item.b}).second;
                 item = EntryOf(item, next)) {
                ++items;
                int32_t length = 0;
                const host::CosObj text = EntryOf(item, title);
                if (Cos::ObjType(text) == host::kCosString)
                    Cos::StringBytes(text, &length);
                // An item with a title of 20 bytes costs 600 + 4 * 20 = 680; one without a string
                // title costs the frame alone.
                size += kOutlineItemFrame + kTextGrowth * length;
                pending.push_back(EntryOf(item, first));
            }
        }
        return size;
    }

    CAcrobatDoc& m_document;
    CMeasureCache m_cache;
    const host::ASAtom m_annots;
    const host::ASAtom m_contents;
    const host::ASAtom m_appearances;
    std::vector<host::ASAtom> m_inheritedKeys;
    std::vector<host::ASAtom> m_notCopied;
    // Must stay a container with stable element addresses, because Ancestors hands out pointers
    // into it.
    std::map<std::pair<uint32_t, uint32_t>, CAncestorEntries> m_ancestors;
    bool m_bDestinationsRead = false;
    // Bytes of named destinations by the object number of the page they lead to; pages without any
    // have no entry.
    std::unordered_map<int32_t, int64_t> m_destinationBytes;
};

CPageSizeEstimator::CPageSizeEstimator(CAcrobatDoc& document) : m_pImpl(std::make_unique<CImpl>(document)) {}

// Defined here, where CImpl is a complete type, because deleting it through the smart pointer
// needs its full definition.
CPageSizeEstimator::~CPageSizeEstimator() = default;

int64_t CPageSizeEstimator::OutputBaseSize(const CSplitSettings* pSettings)
{
    return m_pImpl->OutputBaseSize(pSettings);
}

int64_t CPageSizeEstimator::PageSize(int nPageIndex, CEstimateSeenSet& seen, const CSplitSettings* pSettings)
{
    return m_pImpl->PageSize(nPageIndex, seen, pSettings);
}

int CountDecimalDigits(int64_t value)
{
    int digits = 1;
    // Zero to nine keep the one digit set above, which also keeps zero away from the logarithm.
    // For 250 the logarithm is about 2.4, its floor 2, and the result 3.
    if (value >= 10)
        digits = static_cast<int>(std::floor(std::log10(static_cast<double>(value)))) + 1;
    if (value < 0)
        ++digits;
    return digits < 1 ? 1 : digits;
}

// Measures a single object without trimming or encryption. The seen set is still the caller's, so
// repeated calls with one set charge shared objects once.
int64_t EstimateObjectSize(host::CosObj object, CEstimateSeenSet& seen)
{
    CMeasureCache cache;
    CObjectMeasure measure(seen, cache, false, false);
    return measure.Measure(object, 0);
}

int64_t EstimateDocumentBaseSize(CAcrobatDoc& document)
{
    // Takes the fixed cost off again, leaving just what the document itself adds; without a
    // document that is 0.
    return CPageSizeEstimator(document).OutputBaseSize(nullptr) - kOutputBaseCost;
}

int64_t EstimatePageSize(CAcrobatDoc& document, int nPageIndex, CEstimateSeenSet& seen)
{
    // Builds an estimator for this one call, so cached names, ancestors and destinations are read
    // anew each time. To measure many pages, keep one CPageSizeEstimator and call its PageSize.
    return CPageSizeEstimator(document).PageSize(nPageIndex, seen);
}
