/*
 * Brings the plug-in up in stages, each handing the host the procedure for the next: PlugInMain
 * gives SetupHostInterfaces, which gives PluginHandshake, which gives the four later procedures.
 * Set-up depends on its order. Core is recorded first because names and tables are looked up
 * through it, then AcroSupport, whose version decides how ImportHostInterface obtains the other
 * tables.
 */
#include "PlugInEntry.h"

#include "CancelStatus.h"

#include "PluginProcs.h"

#include "host/Host.h"

namespace {

// Kept in descending order: the first table found is then the newest on offer, and the walk may
// stop at the first version below the wanted one.
constexpr uint32_t kFallbackVersions[] = {0x50001, 0x50000, 0x40005, 0x40000, 0x20003, 0x20002, 0x20001};

// Uses the extension identifier, so set-up must have stored it before anything is wrapped.
template <class Proc>
Proc Wrap(Proc proc)
{
    return reinterpret_cast<Proc>(
        host::Core::WrapCallback(reinterpret_cast<host::HostProc>(proc), host::GetExtensionId()));
}

// The Core table lookup of a name, through the Core table recorded so far.
host::HFT GetTableByName(const char* name, uint32_t version)
{
    return host::Core::GetTable(host::Core::AtomFromText(name), version);
}

// Imports one table into the process-wide record.
bool Import(host::TableId id, uint32_t wantedVersion)
{
    uint32_t version = 0;
    host::HFT table = nullptr;
    bool imported = ImportHostInterface(host::TableName(id), wantedVersion, &version, &table);
    // Recorded even when the import failed; a table that was not found goes in as null with
    // version 0.
    host::RecordTable(id, table, version);
    return imported;
}

bool ImportEveryTable()
{
    struct Wanted {
        host::TableId id;
        uint32_t version;
    };
    // AcroSupport stands first because its import rewrites the version that the imports after it
    // go by.
    static const Wanted kWanted[] = {
        {host::TableId::AcroSupport, 0x50000}, {host::TableId::Core, 0x40000},
        {host::TableId::Cos, 0x50000},         {host::TableId::PDModel, 0x50000},
        {host::TableId::PDFEditWrite, 0x50000}, {host::TableId::PDFEditRead, 0x50000},
        {host::TableId::PDSysFont, 0x40000},   {host::TableId::PagePDEContent, 0x40000},
        {host::TableId::AcroView, 0x60000},    {host::TableId::PDSWrite, 0x50000},
        {host::TableId::PDSRead, 0x50000},     {host::TableId::Win, 0x50000},
        {host::TableId::ASExtra, 0x50000},     {host::TableId::PDMetadata, 0x50000},
        {host::TableId::AcroColorHFT, 0x60000},
    };
    for (const Wanted& wanted : kWanted)
        if (!Import(wanted.id, wanted.version))
            return false;
    return true;
}

}  // namespace

extern "C" bool PlugInMain(uint32_t hostHandshakeVersion, uint32_t* handshakeVersion,
                           host::PlugInSetupProc* setupProc, const uint32_t* platformData)
{
    if (platformData != nullptr)
        host::SetPlatformWords(platformData[0], platformData[1]);
    // A host offering 0x30000 is answered 0x20000; one offering 0x10000 gets 0x10000 back, which
    // SetupHostInterfaces would then refuse.
    if (handshakeVersion != nullptr)
        *handshakeVersion = hostHandshakeVersion < host::kHandshakeVersion ? hostHandshakeVersion
                                                                           : host::kHandshakeVersion;
    if (setupProc != nullptr)
        *setupProc = &SetupHostInterfaces;
    return true;
}

bool SetupHostInterfaces(uint32_t handshakeVersion, host::PlugInSetupData* data)
{
    if (handshakeVersion != host::kHandshakeVersion || data == nullptr || data->version != host::kHandshakeVersion)
        return false;
    // Clears the old records first, so a repeated set-up cannot go on with tables of an earlier
    // host.
    host::ForgetTables();
    // The cancel's code was registered with an earlier host.
    ForgetCanceledByUser();
    host::SetExtensionId(data->extension);
    host::RecordTable(host::TableId::Core, data->core, 0x20000);
    host::SetFrameRestoreProc(&RestoreExceptionFrame);

    host::HFT support = GetTableByName("AcroSupport", 0x60000);
    if (support != nullptr) {
        // Recorded first under the version asked for, so that AcroSupport is in place when it is
        // asked for its own real version, which then replaces it.
        host::RecordTable(host::TableId::AcroSupport, support, 0x60000);
        host::RecordTable(host::TableId::AcroSupport, support, host::AcroSupport::TableRealVersion(support));
    }
    if (!ImportEveryTable())
        return false;
    data->handshake = Wrap(&PluginHandshake);
    return true;
}

bool ImportHostInterface(const char* name, uint32_t wantedVersion, uint32_t* recordedVersion, host::HFT* table)
{
    *recordedVersion = 0;
    *table = nullptr;
    host::ASAtom atom = host::Core::AtomFromText(name);

    host::HFT unversioned = nullptr;
    uint32_t supportVersion = host::ImportedTableVersion(host::TableId::AcroSupport);
    // The unknown marker is ruled out separately, so it cannot pass for a late version.
    if (supportVersion >= 0x60000 && supportVersion != host::kUnknownTableVersion) {
        host::HFT direct = host::Core::GetTable(atom, wantedVersion);
        if (direct != nullptr) {
            uint32_t real = host::AcroSupport::TableRealVersion(direct);
            if (real != host::kUnknownTableVersion) {
                *table = direct;
                *recordedVersion = real;
                return real != 0;
            }
            // Found, but with no known version; held back while the fallback versions are tried.
            unversioned = direct;
        }
    }

    bool walkEndedAtOnce = true;
    for (uint32_t version : kFallbackVersions) {
        // Wanting 0x40000 tries 0x50001, 0x50000, 0x40005 and 0x40000, then stops. Wanting 0x60000
        // stops before the first try and leaves walkEndedAtOnce true.
        if (version < wantedVersion)
            break;
        walkEndedAtOnce = false;
        host::HFT given = host::Core::GetTable(atom, version);
        if (given != nullptr) {
            *table = given;
            *recordedVersion = version;
            return true;
        }
    }
    // The table without a version is accepted only when the wanted version lies above the whole
    // list, and is recorded as 0x50001, the list's highest.
    if (unversioned != nullptr && walkEndedAtOnce) {
        *table = unversioned;
        *recordedVersion = 0x50001;
        return true;
    }
    return false;
}

host::ASAtom GetExtensionNameAtom()
{
    return host::Core::AtomFromText("TLVN:Morvantis");
}

bool PluginHandshake(uint32_t handshakeVersion, host::PlugInHandshakeData* data)
{
    if (handshakeVersion != host::kHandshakeVersion || data == nullptr)
        return false;
    data->extensionName = GetExtensionNameAtom();
    data->exportTables = Wrap(&ExportHFTsProc);
    data->importReplaceAndRegister = Wrap(&ImportReplaceAndRegisterProc);
    data->init = Wrap(&PluginInit);
    data->unload = Wrap(&PluginUnload);
    return true;
}

bool ExportHFTsProc()
{
    return true;
}

bool ImportReplaceAndRegisterProc()
{
    const host::FrameResult result = host::RunInFrame([&] {
        host::AcroView::RegisterNotification(0, host::GetExtensionId(), Wrap(&StartupNotificationProc), nullptr);
        // Fetched apart from ImportEveryTable, so a host without this table still completes
        // start-up.
        host::RecordTable(host::TableId::Forms, GetTableByName("Forms", 0x10001), 0);
    });
    return result.Succeeded();
}

void RestoreExceptionFrame(host::HostExceptionFrame* frame)
{
    // Must not return, so a null frame throws too, with the general error code.
    throw host::HostError(frame != nullptr ? frame->errorCode : host::kErrGeneral);
}
