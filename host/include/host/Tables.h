// Host function tables: their ids and names, the table record the host
// hands out, the tables the plug-in has imported, and the typed operation
// objects through which the plug-in calls a table's procedure by selector.
//
// Each table header (Core.h, Cos.h, ...) declares, in a namespace named
// after the table, one constant per operation:
//     host::Cos::DictGet(dict, key)
// calls the procedure at Cos selector 21 of the imported Cos table with the
// signature fixed in host/ops/Cos.def. A call through a table that was not
// imported, or to a selector the table does not fill, raises a host error
// (kErrTableMissing, kErrNotImplemented) instead of crashing.
#pragma once

#include "host/Types.h"

namespace host {

enum class TableId : uint8_t {
    Core,
    AcroSupport,
    Cos,
    PDModel,
    PDFEditRead,
    PDFEditWrite,
    PDSysFont,
    PagePDEContent,
    AcroView,
    PDSWrite,
    PDSRead,
    Win,
    ASExtra,
    PDMetadata,
    AcroColorHFT,
    Forms,
};
inline constexpr int kTableCount = 16;

// The table's name as the host knows it ("PDModel"); null for a bad id.
inline const char* TableName(TableId id)
{
    static const char* const kNames[kTableCount] = {
        "Core", "AcroSupport", "Cos", "PDModel", "PDFEditRead", "PDFEditWrite",
        "PDSysFont", "PagePDEContent", "AcroView", "PDSWrite", "PDSRead", "Win",
        "ASExtra", "PDMetadata", "AcroColorHFT", "Forms",
    };
    int index = static_cast<int>(id);
    return index < kTableCount ? kNames[index] : nullptr;
}

// Version a table reports when the host does not know it (AcroSupport
// TableRealVersion).
inline constexpr uint32_t kUnknownTableVersion = 0xFFFFFFFFu;

// --- Tables imported by the plug-in (process-wide, written at set-up). ---

// The table recorded for the id, or null when it was not imported.
HFT ImportedTable(TableId id);
// The version recorded with it (0 when not imported).
uint32_t ImportedTableVersion(TableId id);
void RecordTable(TableId id, HFT table, uint32_t version);
// Forgets every table, the extension identifier and the frames' restore
// procedure (before a new set-up); the platform words stay.
void ForgetTables();

ExtensionID GetExtensionId();
void SetExtensionId(ExtensionID id);

// The two words of platform data the host gave the entry.
void SetPlatformWords(uint32_t first, uint32_t second);
uint32_t PlatformWord(int index);

namespace detail {
// The procedure at the selector of an imported table; raises a host error
// when the table or the slot is missing (never returns null).
HostProc Procedure(TableId table, uint16_t selector);
}  // namespace detail

// One operation of a table: its id, selector and signature. Calling the
// object calls the imported table's procedure.
template <TableId Table, uint16_t Selector, class Signature>
struct Operation;

template <TableId Table, uint16_t Selector, class R, class... Args>
struct Operation<Table, Selector, R(Args...)> {
    using Proc = R (*)(Args...);
    static constexpr TableId kTable = Table;
    static constexpr uint16_t kSelector = Selector;

    R operator()(Args... args) const
    {
        return reinterpret_cast<Proc>(detail::Procedure(Table, Selector))(args...);
    }
};

}  // namespace host
