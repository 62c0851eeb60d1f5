#include "PageSizeEstimate.h"

#include <cmath>
#include <cstring>
#include <set>
#include <utility>

#include "AcrobatDoc.h"

#include "host/Host.h"

namespace {

namespace Cos = host::Cos;
namespace PD = host::PDModel;

const int64_t kIndirectFrame = 22;
const int64_t kSeenReference = 4;
const int64_t kCycleReference = 6;
const int64_t kRealSize = 12;
const int64_t kBooleanSize = 5;
const int64_t kDictFrame = 12;
const int64_t kArrayFrame = 4;
const int64_t kStreamFrame = 18;

host::ASAtom Atom(const char* text)
{
    return host::Core::AtomFromText(text);
}

// One walk: the objects on the current path, so reference cycles end.
class CObjectMeasure {
public:
    explicit CObjectMeasure(CEstimateSeenSet& seen)
        : m_seen(seen), m_type(Atom("Type")), m_page(Atom("Page")), m_pages(Atom("Pages")), m_parent(Atom("Parent"))
    {
    }

    int64_t Measure(host::CosObj object, int depth)
    {
        if (object.IsNull())
            return 0;
        const std::pair<uint32_t, uint32_t> key(object.a, object.b);
        if (m_inProgress.count(key) != 0)
            return kCycleReference;
        const int32_t type = Cos::ObjType(object);
        if (type == host::kCosNull)
            return 0;
        int64_t size = 0;
        if (Cos::ObjIsIndirect(object)) {
            const int32_t number = Cos::ObjNumber(object);
            size = CountDecimalDigits(number);
            if (m_seen.count(number) != 0)
                return size + kSeenReference;
            // A page or the page tree is reached by reference only; its
            // parts are counted as the page's own, or not copied at all.
            if (depth >= kMaxEstimateDepth || (type == host::kCosDict && IsPageOrTree(object)))
                return size + kSeenReference;
            m_seen.insert(number);
            size += kIndirectFrame;
        } else if (depth >= kMaxEstimateDepth) {
            return kSeenReference;
        }
        m_inProgress.insert(key);
        size += MeasureValue(object, type, depth);
        m_inProgress.erase(key);
        return size;
    }

private:
    struct DictWalk {
        CObjectMeasure* self;
        int depth;
        int64_t size;
    };

    static bool MeasureEntry(host::CosObj key, host::CosObj value, void* client)
    {
        DictWalk& walk = *static_cast<DictWalk*>(client);
        walk.size += walk.self->Measure(key, walk.depth + 1) + 1;
        // The page tree is never followed from a page or an annotation.
        if (Cos::ObjType(key) == host::kCosName && Cos::NameAtom(key) == walk.self->m_parent)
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

    int64_t MeasureValue(host::CosObj object, int32_t type, int depth)
    {
        switch (type) {
        case host::kCosInteger:
            return CountDecimalDigits(Cos::IntegerValue(object));
        case host::kCosFixed:
            return kRealSize;
        case host::kCosBoolean:
            return kBooleanSize;
        case host::kCosName: {
            const char* text = host::Core::TextOfAtom(Cos::NameAtom(object));
            return (text != nullptr ? static_cast<int64_t>(std::strlen(text)) : 0) + 1;
        }
        case host::kCosString: {
            int32_t length = 0;
            Cos::StringBytes(object, &length);
            return length;
        }
        case host::kCosDict:
            return MeasureDict(object, depth);
        case host::kCosArray: {
            int64_t size = kArrayFrame;
            const int32_t length = Cos::ArrayLength(object);
            for (int32_t i = 0; i < length; ++i)
                size += Measure(Cos::ArrayGet(object, i), depth + 1) + 1;
            return size;
        }
        case host::kCosStream:
            return MeasureDict(Cos::StreamDict(object), depth) + Cos::StreamLength(object) + kStreamFrame;
        default:
            return 0;
        }
    }

    bool IsPageOrTree(host::CosObj dict)
    {
        const host::CosObj type = Cos::DictGet(dict, m_type);
        if (Cos::ObjType(type) != host::kCosName)
            return false;
        const host::ASAtom name = Cos::NameAtom(type);
        return name == m_page || name == m_pages;
    }

    CEstimateSeenSet& m_seen;
    std::set<std::pair<uint32_t, uint32_t>> m_inProgress;
    host::ASAtom m_type;
    host::ASAtom m_page;
    host::ASAtom m_pages;
    host::ASAtom m_parent;
};

}  // namespace

int CountDecimalDigits(int64_t value)
{
    int digits = 1;
    if (value >= 10)
        digits = static_cast<int>(std::floor(std::log10(static_cast<double>(value)))) + 1;
    if (value < 0)
        ++digits;
    return digits < 1 ? 1 : digits;
}

int64_t EstimateObjectSize(host::CosObj object, CEstimateSeenSet& seen)
{
    CObjectMeasure measure(seen);
    return measure.Measure(object, 0);
}

int64_t EstimateDocumentBaseSize(CAcrobatDoc& document)
{
    if (!document.HasDocument())
        return 0;
    const host::CosObj catalog = Cos::CosDocRoot(PD::DocCosDoc(document.GetPDDoc()));
    if (Cos::ObjType(catalog) != host::kCosDict)
        return 0;
    CEstimateSeenSet seen;
    CObjectMeasure measure(seen);
    int64_t size = 0;
    for (const char* key : {"Metadata", "OutputIntents", "OpenAction", "AA"})
        size += measure.Measure(Cos::DictGet(catalog, Atom(key)), 0);
    return size;
}

int64_t EstimatePageSize(CAcrobatDoc& document, int nPageIndex, CEstimateSeenSet& seen)
{
    static const char* const kPageKeys[] = {"Contents", "Annots",         "AA",           "Thumb", "Group",
                                            "Metadata", "B",              "BoxColorInfo", "Trans", "PieceInfo",
                                            "SeparationInfo", "PresSteps", "VP",          "Resources"};
    if (!document.HasDocument())
        return kPageBaseCost;
    host::PageHolder page(PD::DocAcquirePage(document.GetPDDoc(), nPageIndex));
    if (page.IsNull())
        return kPageBaseCost;
    int64_t size = 0;
    const host::CosObj dict = PD::PageCosObj(page.Get());
    CObjectMeasure measure(seen);
    for (const char* key : kPageKeys)
        size += measure.Measure(Cos::DictGet(dict, Atom(key)), 0);
    return size + kPageBaseCost;
}
