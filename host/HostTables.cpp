// Table pointers and versions the plug-in records at set-up, and the
// checked lookup behind every typed call.
#include "host/Tables.h"

#include "host/ExceptionFrame.h"
#include "host/HostError.h"

#include <map>
#include <string>
#include <utility>

namespace host {

namespace {

struct ImportedEntry {
    HFT table = nullptr;
    uint32_t version = 0;
};

ImportedEntry g_tables[kTableCount];
ExtensionID g_extensionId = 0;
uint32_t g_platformWords[2] = {0, 0};

bool ValidId(TableId id)
{
    return static_cast<int>(id) < kTableCount;
}

// The raw procedure at a selector, or null; no checks raise here.
HostProc RawProcedure(TableId id, uint16_t selector)
{
    HFT table = ImportedTable(id);
    if (table == nullptr || selector >= table->selectorCount || table->procs == nullptr)
        return nullptr;
    return table->procs[selector];
}

// Raises through the host when Core is there (so the current error is set
// and the innermost frame's restore procedure runs); otherwise throws.
[[noreturn]] void RaiseMissing(ASErrorCode fallback, const std::string& message)
{
    using RegisterProc = ASErrorCode (*)(int32_t, const char*);
    using RaiseProc = void (*)(ASErrorCode);
    static std::map<std::string, ASErrorCode> registered;

    ASErrorCode code = fallback;
    auto registerText = reinterpret_cast<RegisterProc>(RawProcedure(TableId::AcroSupport, 5));
    if (registerText != nullptr) {
        auto found = registered.find(message);
        if (found == registered.end())
            found = registered.emplace(message, registerText(1, message.c_str())).first;
        code = found->second;
    }
    auto raise = reinterpret_cast<RaiseProc>(RawProcedure(TableId::Core, 1));
    if (raise != nullptr)
        raise(code);
    throw HostError(code, message);
}

}  // namespace

HFT ImportedTable(TableId id)
{
    return ValidId(id) ? g_tables[static_cast<int>(id)].table : nullptr;
}

uint32_t ImportedTableVersion(TableId id)
{
    return ValidId(id) ? g_tables[static_cast<int>(id)].version : 0;
}

void RecordTable(TableId id, HFT table, uint32_t version)
{
    if (ValidId(id))
        g_tables[static_cast<int>(id)] = ImportedEntry{table, version};
}

void ForgetTables()
{
    for (ImportedEntry& entry : g_tables)
        entry = ImportedEntry();
    g_extensionId = 0;
    SetFrameRestoreProc(nullptr);
}

ExtensionID GetExtensionId()
{
    return g_extensionId;
}

void SetExtensionId(ExtensionID id)
{
    g_extensionId = id;
}

void SetPlatformWords(uint32_t first, uint32_t second)
{
    g_platformWords[0] = first;
    g_platformWords[1] = second;
}

uint32_t PlatformWord(int index)
{
    return index == 0 || index == 1 ? g_platformWords[index] : 0;
}

namespace detail {

HostProc Procedure(TableId id, uint16_t selector)
{
    HostProc proc = RawProcedure(id, selector);
    if (proc != nullptr)
        return proc;
    // The table's name only for the message.
    const char* name = TableName(id);
    if (ImportedTable(id) == nullptr)
        RaiseMissing(kErrTableMissing, std::string("The host table ") + (name ? name : "?")
                                           + " is not available.");
    RaiseMissing(kErrNotImplemented, std::string("The host does not provide ") + name
                                         + " selector " + std::to_string(selector) + ".");
}

}  // namespace detail

}  // namespace host
