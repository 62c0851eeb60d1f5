/*
 * Builds the tables of procedures through which operations are called by table and selector. The
 * .def lists are expanded three times with different meanings of HOST_OP: to declare stubs, to
 * find each table's size, and to name an operation in an error. A registry first fills its tables
 * with stubs, then lets each registered area put its procedures over them, and last puts stubs
 * back for the operations the configuration disables. That order matters, since a stub declared
 * late would overwrite a real procedure.
 */
#include "internal/TableRegistry.h"

#include "internal/Errors.h"
#include "internal/HostImpl.h"

#include "pdfhost/Host.h"

#include "host/Host.h"

#include <cstring>
#include <initializer_list>

namespace pdfhost {

namespace {

// Held inside a function so that the list exists by the time the first AreaRegistration is
// constructed, even if that happens during static initialization of another source.
std::vector<std::pair<const char*, AreaFunction>>& Areas()
{
    static std::vector<std::pair<const char*, AreaFunction>> areas;
    return areas;
}

// Every declared operation with its not-implemented stub.
void DeclareEveryOperation(TableRegistry& registry)
{
// TABLE is replaced when an entry is expanded, not here, so one HOST_OP serves all the lists:
// under Core, an entry called name becomes registry.Declare(host::Core::name).
#define HOST_OP(selector, name, signature) registry.Declare(host::TABLE::name);
#define TABLE Core
#include "host/ops/Core.def"
#undef TABLE
#define TABLE AcroSupport
#include "host/ops/AcroSupport.def"
#undef TABLE
#define TABLE ASExtra
#include "host/ops/ASExtra.def"
#undef TABLE
#define TABLE Cos
#include "host/ops/Cos.def"
#undef TABLE
#define TABLE PDModel
#include "host/ops/PDModel.def"
#undef TABLE
#define TABLE PDFEditRead
#include "host/ops/PDFEditRead.def"
#undef TABLE
#define TABLE PDFEditWrite
#include "host/ops/PDFEditWrite.def"
#undef TABLE
#define TABLE PagePDEContent
#include "host/ops/PagePDEContent.def"
#undef TABLE
#define TABLE AcroView
#include "host/ops/AcroView.def"
#undef TABLE
#define TABLE Win
#include "host/ops/Win.def"
#undef TABLE
#define TABLE Forms
#include "host/ops/Forms.def"
#undef TABLE
#undef HOST_OP
}

// Gives 9 for {3, 9, 4} and 0 for an empty list, so a result of 0 can also mean that selector 0 is
// the only one.
constexpr uint16_t Largest(std::initializer_list<uint16_t> selectors)
{
    uint16_t largest = 0;
    for (uint16_t selector : selectors)
        largest = selector > largest ? selector : largest;
    return largest;
}

// The largest selector declared in each table (0 for a table without any),
// so that every table is made at its full size once.
#define HOST_OP(selector, name, signature) selector,
// Each entry expands to its selector and a comma, and a braced list allows the comma left at its
// end. Largest has to stay a function, because an #include among the arguments of a macro is
// undefined. A table not assigned below keeps 0.
struct LastSelectors {
    uint16_t last[host::kTableCount] = {};
    constexpr LastSelectors()
    {
        last[static_cast<int>(host::TableId::Core)] = Largest({
#include "host/ops/Core.def"
        });
        last[static_cast<int>(host::TableId::AcroSupport)] = Largest({
#include "host/ops/AcroSupport.def"
        });
        last[static_cast<int>(host::TableId::ASExtra)] = Largest({
#include "host/ops/ASExtra.def"
        });
        last[static_cast<int>(host::TableId::Cos)] = Largest({
#include "host/ops/Cos.def"
        });
        last[static_cast<int>(host::TableId::PDModel)] = Largest({
#include "host/ops/PDModel.def"
        });
        last[static_cast<int>(host::TableId::PDFEditRead)] = Largest({
#include "host/ops/PDFEditRead.def"
        });
        last[static_cast<int>(host::TableId::PDFEditWrite)] = Largest({
#include "host/ops/PDFEditWrite.def"
        });
        last[static_cast<int>(host::TableId::PagePDEContent)] = Largest({
#include "host/ops/PagePDEContent.def"
        });
        last[static_cast<int>(host::TableId::AcroView)] = Largest({
#include "host/ops/AcroView.def"
        });
        last[static_cast<int>(host::TableId::Win)] = Largest({
#include "host/ops/Win.def"
        });
        last[static_cast<int>(host::TableId::Forms)] = Largest({
#include "host/ops/Forms.def"
        });
    }
};
#undef HOST_OP
// Computed at compile time, so making a registry does not walk the lists for their sizes.
constexpr LastSelectors kLastSelectors;

// The declared name of the operation, or null: looked up only when an
// error names it.
const char* DeclaredName(host::TableId id, uint16_t selector)
{
// The name becomes a string literal, so the pointer returned stays valid for the whole run. Two
// entries of one table with the same selector fail to compile here, as duplicate case labels.
#define HOST_OP(number, name, signature) \
    case number:                         \
        return #name;
    // Selectors are unique only within a table, hence a switch for each. A new table needs its
    // list here, in LastSelectors and in DeclareEveryOperation.
    switch (id) {
    case host::TableId::Core:
        switch (selector) {
#include "host/ops/Core.def"
        default:
            return nullptr;
        }
    case host::TableId::AcroSupport:
        switch (selector) {
#include "host/ops/AcroSupport.def"
        default:
            return nullptr;
        }
    case host::TableId::ASExtra:
        switch (selector) {
#include "host/ops/ASExtra.def"
        default:
            return nullptr;
        }
    case host::TableId::Cos:
        switch (selector) {
#include "host/ops/Cos.def"
        default:
            return nullptr;
        }
    case host::TableId::PDModel:
        switch (selector) {
#include "host/ops/PDModel.def"
        default:
            return nullptr;
        }
    case host::TableId::PDFEditRead:
        switch (selector) {
#include "host/ops/PDFEditRead.def"
        default:
            return nullptr;
        }
    case host::TableId::PDFEditWrite:
        switch (selector) {
#include "host/ops/PDFEditWrite.def"
        default:
            return nullptr;
        }
    case host::TableId::PagePDEContent:
        switch (selector) {
#include "host/ops/PagePDEContent.def"
        default:
            return nullptr;
        }
    case host::TableId::AcroView:
        switch (selector) {
#include "host/ops/AcroView.def"
        default:
            return nullptr;
        }
    case host::TableId::Win:
        switch (selector) {
#include "host/ops/Win.def"
        default:
            return nullptr;
        }
    case host::TableId::Forms:
        switch (selector) {
#include "host/ops/Forms.def"
        default:
            return nullptr;
        }
    default:
        return nullptr;
    }
#undef HOST_OP
}

}  // namespace

// The error always carries the table and the selector number; the operation's name is added only
// when a host is current and the selector is declared.
void RaiseNotImplemented(host::TableId table, uint16_t selector)
{
    std::string detail = std::string(host::TableName(table)) + " selector " + std::to_string(selector);
    if (Host::Impl* running = CurrentHostOrNull())
        if (const char* name = running->tables.OperationName(table, selector))
            detail += std::string(" (") + name + ")";
    Raise(host::kErrNotImplemented, detail);
}

// The name is stored as a pointer, so it must outlive the list, as a string literal does. A
// registration reaches only the registries constructed after it.
AreaRegistration::AreaRegistration(const char* name, AreaFunction function)
{
    Areas().emplace_back(name, function);
}

const std::vector<std::pair<const char*, AreaFunction>>& RegisteredAreas()
{
    return Areas();
}

// The name must match exactly; on failure id is left untouched.
bool TableIdFromName(const std::string& name, host::TableId& id)
{
    for (int i = 0; i < host::kTableCount; ++i) {
        if (name == host::TableName(static_cast<host::TableId>(i))) {
            id = static_cast<host::TableId>(i);
            return true;
        }
    }
    return false;
}

TableRegistry::TableRegistry(const HostConfig& config)
{
    // A table with 0 here is skipped, and SetProc grows it if a selector is set after all.
    for (int i = 0; i < host::kTableCount; ++i)
        if (kLastSelectors.last[i] != 0)
            Grow(m_tables[i], kLastSelectors.last[i]);
    DeclareEveryOperation(*this);
    for (const auto& area : Areas())
        area.second(*this);
    for (const auto& disabled : config.disabled) {
        host::TableId id;
        // A table name that is not known is passed over without an error, and so is a selector
        // beyond the end of its table.
        if (!TableIdFromName(disabled.first, id))
            continue;
        TableData& data = m_tables[static_cast<int>(id)];
        // A selector that was never declared has a null stub, so disabling it leaves its slot
        // null.
        if (disabled.second < data.stubs.size())
            data.procs[disabled.second] = data.stubs[disabled.second];
    }
}

// The handle is the address of a record inside this registry, so it is valid only as long as the
// registry is. IdOf relies on the same address, and thus does not recognize a handle from another
// registry.
host::HFT TableRegistry::Table(host::TableId id) const
{
    int index = static_cast<int>(id);
    if (index < 0 || index >= host::kTableCount)
        return nullptr;
    return &m_tables[index].record;
}

bool TableRegistry::IdOf(host::HFT table, host::TableId& id) const
{
    for (int i = 0; i < host::kTableCount; ++i) {
        if (table == &m_tables[i].record) {
            id = static_cast<host::TableId>(i);
            return true;
        }
    }
    return false;
}

const char* TableRegistry::OperationName(host::TableId id, uint16_t selector) const
{
    return static_cast<int>(id) < host::kTableCount ? DeclaredName(id, selector) : nullptr;
}

// A procedure counts as real when it differs from the slot's stub, so a disabled operation reports
// false again. The id indexes the tables directly and must be a valid one.
bool TableRegistry::IsImplemented(host::TableId id, uint16_t selector) const
{
    const TableData& data = m_tables[static_cast<int>(id)];
    return selector < data.procs.size() && data.procs[selector] != nullptr
           && data.procs[selector] != data.stubs[selector];
}

void TableRegistry::Grow(TableData& data, uint16_t selector)
{
    if (selector < data.procs.size())
        return;
    // Selector 9 needs ten slots, 0 to 9; those not set yet are null.
    data.procs.resize(selector + 1u, nullptr);
    data.stubs.resize(selector + 1u, nullptr);
    data.record.selectorCount = static_cast<uint32_t>(data.procs.size());
    // Resizing can move the array, so the record must be pointed at it again; the record itself
    // stays where it is, and handles already given out see the new array.
    data.record.procs = data.procs.data();
}

// A stub goes into both arrays, a real procedure only into procs. The stub thus remains for
// IsImplemented to compare with and for disabling to restore. A later call for the same selector
// replaces the earlier procedure.
void TableRegistry::SetProc(host::TableId id, uint16_t selector, host::HostProc proc, bool stub)
{
    TableData& data = m_tables[static_cast<int>(id)];
    Grow(data, selector);
    data.procs[selector] = proc;
    if (stub)
        data.stubs[selector] = proc;
}


}  // namespace pdfhost
