// Stands in for single operations of an imported host table during a test:
// the table the plug-in imported is copied, the chosen selectors get the
// test's procedures, and the copy is recorded as the imported table until
// the object goes. For operations the stand-in host does not fill (yet), and
// for answers a test must choose.
#pragma once

#include <stdexcept>
#include <vector>

#include "host/Tables.h"

namespace foundationtest {

class HostTableOverride {
public:
    explicit HostTableOverride(host::TableId id)
        : m_id(id), m_original(host::ImportedTable(id)), m_version(host::ImportedTableVersion(id))
    {
        if (m_original != nullptr && m_original->procs != nullptr)
            m_procs.assign(m_original->procs, m_original->procs + m_original->selectorCount);
        Install();
    }
    ~HostTableOverride() { host::RecordTable(m_id, m_original, m_version); }
    HostTableOverride(const HostTableOverride&) = delete;
    HostTableOverride& operator=(const HostTableOverride&) = delete;

    // Puts the procedure at the operation's selector.
    template <host::TableId Table, uint16_t Selector, class R, class... Args>
    void Set(host::Operation<Table, Selector, R(Args...)>, R (*proc)(Args...))
    {
        if (Table != m_id)
            throw std::invalid_argument("an operation of another table");
        if (m_procs.size() <= Selector)
            m_procs.resize(Selector + 1u, nullptr);
        m_procs[Selector] = reinterpret_cast<host::HostProc>(proc);
        Install();
    }

private:
    void Install()
    {
        m_table.selectorCount = static_cast<uint32_t>(m_procs.size());
        m_table.procs = m_procs.data();
        host::RecordTable(m_id, &m_table, m_version != 0 ? m_version : 0x60000);
    }

    host::TableId m_id;
    host::HFT m_original;
    uint32_t m_version;
    std::vector<host::HostProc> m_procs;
    host::HostTable m_table;
};

}  // namespace foundationtest
