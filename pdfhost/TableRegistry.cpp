#include "internal/TableRegistry.h"

#include "internal/Errors.h"
#include "internal/HostImpl.h"

#include "pdfhost/Host.h"

#include "host/Host.h"

#include <cstring>

namespace pdfhost {

namespace {

std::vector<std::pair<const char*, AreaFunction>>& Areas()
{
    static std::vector<std::pair<const char*, AreaFunction>> areas;
    return areas;
}

// Every declared operation with its not-implemented stub.
void DeclareEveryOperation(TableRegistry& registry)
{
#define HOST_OP(selector, name, signature) registry.Declare(host::TABLE::name, #name);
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

}  // namespace

void RaiseNotImplemented(host::TableId table, uint16_t selector)
{
    std::string detail = std::string(host::TableName(table)) + " selector " + std::to_string(selector);
    if (Host::Impl* running = CurrentHostOrNull())
        if (const char* name = running->tables.OperationName(table, selector))
            detail += std::string(" (") + name + ")";
    Raise(host::kErrNotImplemented, detail);
}

AreaRegistration::AreaRegistration(const char* name, AreaFunction function)
{
    Areas().emplace_back(name, function);
}

const std::vector<std::pair<const char*, AreaFunction>>& RegisteredAreas()
{
    return Areas();
}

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
    DeclareEveryOperation(*this);
    for (const auto& area : Areas())
        area.second(*this);
    for (const auto& disabled : config.disabled) {
        host::TableId id;
        if (!TableIdFromName(disabled.first, id))
            continue;
        TableData& data = m_tables[static_cast<int>(id)];
        if (disabled.second < data.stubs.size())
            data.procs[disabled.second] = data.stubs[disabled.second];
    }
}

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
    const TableData& data = m_tables[static_cast<int>(id)];
    return selector < data.names.size() ? data.names[selector] : nullptr;
}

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
    data.procs.resize(selector + 1u, nullptr);
    data.stubs.resize(selector + 1u, nullptr);
    data.names.resize(selector + 1u, nullptr);
    data.record.selectorCount = static_cast<uint32_t>(data.procs.size());
    data.record.procs = data.procs.data();
}

void TableRegistry::SetProc(host::TableId id, uint16_t selector, host::HostProc proc, bool stub)
{
    TableData& data = m_tables[static_cast<int>(id)];
    Grow(data, selector);
    data.procs[selector] = proc;
    if (stub)
        data.stubs[selector] = proc;
}

void TableRegistry::SetName(host::TableId id, uint16_t selector, const char* name)
{
    TableData& data = m_tables[static_cast<int>(id)];
    Grow(data, selector);
    data.names[selector] = name;
}

}  // namespace pdfhost
