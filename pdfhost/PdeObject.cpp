/*
 * Gives page-content objects numeric handles, ties them to the life of their document and converts
 * geometry to and from the host's fixed-point types. The store maps a handle to a weak reference,
 * plus a strong one while callers own it. A dying object removes its own entry, so the store and
 * its objects must cope with either going first. A document link holds references to PDF objects
 * until the document closes, and afterwards raises an error when asked for the document.
 */
#include "internal/PdeObject.h"

#include "internal/AreaStore.h"
#include "internal/ContentLexer.h"
#include "internal/Document.h"
#include "internal/Errors.h"
#include "internal/HostImpl.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace pdfhost {

namespace {

// The store of the running host, while it lives; objects that go after it
// (at shutdown) have no handle to forget.
PdeStore* s_liveStore = nullptr;

struct PdeStoreArea : AreaState {
    PdeStore store;
};

// Marks the document's link dead when the document closes.
struct PdeDocLinkHolder : AreaState {
    std::weak_ptr<PdeDocLink> link;
    ~PdeDocLinkHolder() override
    {
        // The weak pointer means this holder doesn't keep the link alive; with no users left there
        // is nothing to close.
        if (std::shared_ptr<PdeDocLink> live = link.lock())
            live->Close();
    }
};

// The low 24 bits of a handle are a serial number and the bits above them the handle kind.
constexpr uint32_t kSerialMask = 0x00FFFFFFu;

}  // namespace

PdeObject::~PdeObject()
{
    // Zero means no handle was ever given out, so there is no entry to remove.
    if (m_handle != 0 && s_liveStore != nullptr)
        s_liveStore->Forget(m_handle);
}

uint64_t PdeObject::NextStamp()
{
    // Stamps start at 1 and only grow, so the larger of two is the later change.
    static uint64_t s_stamp = 0;
    return ++s_stamp;
}

PdeStore::PdeStore()
{
    s_liveStore = this;
}

PdeStore::~PdeStore()
{
    // Must come before the entries are cleared: objects destroyed by that would otherwise call
    // Forget and erase from the store while it is being torn down.
    if (s_liveStore == this)
        s_liveStore = nullptr;
    // Objects going now have nobody to tell.
    std::unordered_map<uint32_t, Entry> entries;
    entries.swap(m_entries);
    entries.clear();
}

host::PDEObject PdeStore::HandleOf(const std::shared_ptr<PdeObject>& object, bool own)
{
    if (!object)
        return host::PDEObject{};
    uint32_t handle = object->Handle();
    if (handle == 0) {
        // Fewer live entries than serial numbers guarantees that the search below finds a free
        // handle.
        if (m_entries.size() >= kSerialMask)
            Raise(host::kErrNoMemory, "too many live page-content objects");
        do {
            // Runs from 1 to 0xFFFFFF and wraps: at 0xFFFFFF the remainder is 0 and the next
            // serial is 1, so 0 is never used. Handles still live after a wrap are skipped.
            m_serial = (m_serial % kSerialMask) + 1;
            handle = (static_cast<uint32_t>(host::HandleKind::PDEObject) << 24) | m_serial;
        } while (m_entries.count(handle) != 0);
        object->SetHandle(handle);
        Entry entry;
        // A weak reference, so handing out a handle without ownership doesn't prolong the object's
        // life.
        entry.object = object;
        m_entries.emplace(handle, std::move(entry));
    }
    // Each owning call adds one use and needs one Release; the strong reference is held until the
    // last of them.
    if (own) {
        Entry& entry = m_entries[handle];
        entry.owned = object;
        ++entry.uses;
    }
    return static_cast<host::PDEObject>(handle);
}

std::shared_ptr<PdeObject> PdeStore::Get(host::PDEObject handle) const
{
    auto found = m_entries.find(static_cast<uint32_t>(handle));
    std::shared_ptr<PdeObject> object;
    if (found != m_entries.end())
        object = found->second.object.lock();
    if (!object) {
        char text[64];
        std::snprintf(text, sizeof text, "invalid page-content handle 0x%08X", static_cast<unsigned>(handle));
        Raise(host::kErrInvalidHandle, text);
    }
    return object;
}

void PdeStore::Release(host::PDEObject handle)
{
    auto found = m_entries.find(static_cast<uint32_t>(handle));
    // Unknown handles and releases beyond the count are ignored without an error.
    if (found == m_entries.end() || found->second.uses <= 0)
        return;
    if (--found->second.uses > 0)
        return;
    // The object may go now; its destructor calls Forget.
    std::shared_ptr<PdeObject> last = std::move(found->second.owned);
    // The reference was moved out of the entry first because the destructor may erase that very
    // entry through Forget.
    last.reset();
}

void PdeStore::Forget(uint32_t handle)
{
    m_entries.erase(handle);
}

void PdeStore::RaiseWrongKind(host::PDEObject handle, const char* operation) const
{
    // Get raises its own error for a dead handle, so the message below always describes a live
    // object.
    std::shared_ptr<PdeObject> object = Get(handle);
    RaiseBadParameter(operation, std::string("the handle names a ") + object->KindName());
}

PdeStore& Pdes()
{
    return Area<PdeStoreArea>().store;
}

// --- Document links -----------------------------------------------------------

PdeDocLink::~PdeDocLink()
{
    Close();
}

Document& PdeDocLink::Doc() const
{
    if (m_doc == nullptr)
        Raise(host::kErrInvalidHandle, "the document of this page content is closed");
    return *m_doc;
}

pdf_obj* PdeDocLink::Keep(pdf_obj* obj)
{
    if (obj == nullptr || m_doc == nullptr)
        return obj;
    // The link owns this reference until Close, so the caller must not drop it.
    m_kept.push_back(pdf_keep_obj(MuCtx(), obj));
    return obj;
}

void PdeDocLink::Close()
{
    // Runs at document close and again from the destructor; the second time the list is empty.
    fz_context* ctx = MuCtx();
    for (pdf_obj* obj : m_kept)
        pdf_drop_obj(ctx, obj);
    m_kept.clear();
    m_doc = nullptr;
}

std::shared_ptr<PdeDocLink> PdeDocLink::Of(Document& doc)
{
    PdeDocLinkHolder& holder = doc.State<PdeDocLinkHolder>();
    // All users share one link while it lives, so closing the document reaches them all; once the
    // last user is gone, a new one is made.
    std::shared_ptr<PdeDocLink> link = holder.link.lock();
    if (!link) {
        link = std::make_shared<PdeDocLink>(&doc);
        holder.link = link;
    }
    return link;
}

// --- Geometry ---------------------------------------------------------------------

double FixedToDouble(host::ASFixed value)
{
    // The format is 16.16: 0x18000 becomes 1.5.
    return static_cast<double>(value) / 65536.0;
}

host::ASFixed DoubleToFixed(double value)
{
    const double exact = value * 65536.0;
    // Well inside the range, rounded half away from zero as std::round
    // does, without the library call: the whole part is exact, and so is
    // what is left of the value past it.
    if (exact > -2147483646.0 && exact < 2147483646.0) {
        // The cast cuts toward zero and the rest decides the rounding: 2.5 units become 3 and -2.5
        // become -3.
        const auto whole = static_cast<int64_t>(exact);
        const double rest = exact - static_cast<double>(whole);
        return static_cast<host::ASFixed>(rest >= 0.5 ? whole + 1 : rest <= -0.5 ? whole - 1 : whole);
    }
    double scaled = std::round(exact);
    // Written as a negated comparison so that NaN, which fails every comparison, also ends here
    // instead of reaching the cast. Results saturate at plus or minus 0x7FFFFFFF.
    if (!(scaled < 2147483647.0))
        return 0x7FFFFFFF;
    if (!(scaled > -2147483647.0))
        return -0x7FFFFFFF;
    return static_cast<host::ASFixed>(scaled);
}

fz_matrix ToFzMatrix(const host::ASFixedMatrix& m)
{
    return fz_make_matrix(static_cast<float>(FixedToDouble(m.a)), static_cast<float>(FixedToDouble(m.b)),
                          static_cast<float>(FixedToDouble(m.c)), static_cast<float>(FixedToDouble(m.d)),
                          static_cast<float>(FixedToDouble(m.h)), static_cast<float>(FixedToDouble(m.v)));
}

host::ASFixedMatrix ToFixedMatrix(const fz_matrix& m)
{
    host::ASFixedMatrix result;
    result.a = DoubleToFixed(m.a);
    result.b = DoubleToFixed(m.b);
    result.c = DoubleToFixed(m.c);
    result.d = DoubleToFixed(m.d);
    result.h = DoubleToFixed(m.e);
    result.v = DoubleToFixed(m.f);
    return result;
}

host::ASFixedRect ToFixedRect(const fz_rect& r)
{
    host::ASFixedRect result;
    // Invalid and infinite boxes give a default rectangle instead of saturated edges.
    if (!fz_is_valid_rect(r) || fz_is_infinite_rect(r))
        return result;
    result.left = DoubleToFixed(r.x0);
    result.right = DoubleToFixed(r.x1);
    result.bottom = DoubleToFixed(r.y0);
    result.top = DoubleToFixed(r.y1);
    return result;
}

fz_matrix SafeInvert(const fz_matrix& m)
{
    // Computed in double to limit rounding. Scales of 1e-7 both ways give 1e-14 and count as not
    // invertible; callers then get the identity, with no sign of failure.
    double det = static_cast<double>(m.a) * m.d - static_cast<double>(m.b) * m.c;
    if (std::fabs(det) < 1e-12)
        return fz_identity;
    return fz_invert_matrix(m);
}

std::string FormatMatrix(const fz_matrix& m, const char* op)
{
    std::string text;
    // Gives the six numbers and then the operator, separated by spaces, as a content stream
    // expects them.
    for (double value : {m.a, m.b, m.c, m.d, m.e, m.f}) {
        text += FormatNumber(value);
        text += ' ';
    }
    text += op;
    return text;
}

}  // namespace pdfhost
