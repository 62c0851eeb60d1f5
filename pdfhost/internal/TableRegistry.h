// The host's function tables and how each area of the host fills them.
//
// Every operation declared in host/ops/*.def starts out as a typed stub that
// raises kErrNotImplemented naming its table, selector and name. An area
// (one source file per table area: CoreTable.cpp, CosTable.cpp,
// PDModelDocs.cpp, ...) replaces the stubs of what it implements:
//
//     #include "internal/TableRegistry.h"
//
//     static host::CosObj DictGet(host::CosObj dict, host::ASAtom key) { ... }
//
//     PDFHOST_AREA(CosObjects)
//     {
//         registry.Register(host::Cos::DictGet, &DictGet);
//     }
//
// Register checks at compile time that the procedure has the operation's
// exact signature. PDFHOST_AREA registers the area when libpdfhost loads;
// every Host runs each area's function once when it starts, so adding an area
// takes a new source file (listed in pdfhost/CMakeLists.txt) and nothing
// else.
#pragma once

#include "host/Records.h"
#include "host/Tables.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pdfhost {

struct HostConfig;

// Raises kErrNotImplemented for an operation the host does not fill yet.
[[noreturn]] void RaiseNotImplemented(host::TableId table, uint16_t selector);

template <host::TableId Table, uint16_t Selector, class R, class... Args>
R NotImplementedStub(Args...)
{
    RaiseNotImplemented(Table, Selector);
}

class TableRegistry {
public:
    // Declares every operation with its stub, runs every area, then puts
    // the stubs back for the operations the configuration disables.
    explicit TableRegistry(const HostConfig& config);
    TableRegistry(const TableRegistry&) = delete;
    TableRegistry& operator=(const TableRegistry&) = delete;

    template <host::TableId Table, uint16_t Selector, class R, class... Args>
    void Register(host::Operation<Table, Selector, R(Args...)>, R (*proc)(Args...))
    {
        SetProc(Table, Selector, reinterpret_cast<host::HostProc>(proc), false);
    }

    template <host::TableId Table, uint16_t Selector, class R, class... Args>
    void Declare(host::Operation<Table, Selector, R(Args...)>)
    {
        SetProc(Table, Selector,
                reinterpret_cast<host::HostProc>(&NotImplementedStub<Table, Selector, R, Args...>), true);
    }

    // The table record handed out for the id (stable for the registry's life).
    host::HFT Table(host::TableId id) const;
    // The id of a table record this registry handed out; false otherwise.
    bool IdOf(host::HFT table, host::TableId& id) const;
    // The operation's name ("DictGet"), or null when undeclared.
    const char* OperationName(host::TableId id, uint16_t selector) const;
    // Whether an area registered a procedure for the selector.
    bool IsImplemented(host::TableId id, uint16_t selector) const;

private:
    struct TableData {
        std::vector<host::HostProc> procs;
        std::vector<host::HostProc> stubs;   // the not-implemented stub of each declared slot
        host::HostTable record;
    };

    void SetProc(host::TableId id, uint16_t selector, host::HostProc proc, bool stub);
    void Grow(TableData& data, uint16_t selector);

    TableData m_tables[host::kTableCount];
};

// Registration of one area of the host (see PDFHOST_AREA).
using AreaFunction = void (*)(TableRegistry& registry);
struct AreaRegistration {
    AreaRegistration(const char* name, AreaFunction function);
};
// Every registered area, in registration order.
const std::vector<std::pair<const char*, AreaFunction>>& RegisteredAreas();

// The id of a table name ("PDModel"); false for an unknown name.
bool TableIdFromName(const std::string& name, host::TableId& id);

}  // namespace pdfhost

// An area's function runs once, as the host starts: it sits with the
// library's other start-up code, so that starting does not touch a page of
// every area's code.
#define PDFHOST_AREA(name)                                                     \
    __attribute__((section(".text.startup"))) static void RegisterArea_##name( \
        ::pdfhost::TableRegistry& registry);                                   \
    static const ::pdfhost::AreaRegistration s_areaRegistration_##name(        \
        #name, &RegisterArea_##name);                                          \
    static void RegisterArea_##name(::pdfhost::TableRegistry& registry)
