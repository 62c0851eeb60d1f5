// The stand-in host: one running instance with its tables, atoms, errors,
// frames and objects. The executable makes one; tests make one per test
// (see tests/support InProcessHost).
#pragma once

#include "host/Tables.h"

#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace pdfhost {

// What the host offers of one table when the plug-in asks for it.
struct TableOffer {
    // false: the host withholds the table (every request gives null).
    bool offered = true;
    // The table's version: a request for this version or below is given.
    uint32_t version = 0x60000;
    // false: AcroSupport TableRealVersion answers kUnknownTableVersion.
    bool versionKnown = true;
};

// How a host is set up: the handshake it offers and the tables it gives.
// Tables not named take the default offer (every table at 0x60000).
struct HostConfig {
    // Handshake version offered to the plug-in's entry.
    uint32_t handshakeVersion = 0x20000;
    // Version written into the set-up data.
    uint32_t setupVersion = 0x20000;
    std::map<std::string, TableOffer> tables;
    // Operations left as "not implemented" stubs whatever the areas
    // register, by table name and selector (tests of failure paths).
    std::set<std::pair<std::string, uint16_t>> disabled;

    // What the viewer says of itself (AcroView AppVersion, AppName,
    // AppLanguage, GetPref). Plug-ins gate features on the major version.
    int16_t viewerMajor = 11;
    int16_t viewerMinor = 0;
    std::string appName = "pdfhost";
    std::string appLanguage = "ENU";
    // Preferences by number; an unset one reads 0 (39, page units: 0 points).
    std::map<int32_t, int32_t> preferences;
    // Files that answer the file-open dialog (AcroView FileOpenDialog)
    // every time it is shown, in place of the UI driver: the files named on
    // the command line of an unattended run. Empty: the driver answers.
    std::vector<std::string> openDialogFiles;

    // The offer for a table name (the default one when not named).
    TableOffer OfferFor(const std::string& name) const;
    // Offers the table at this version only and below.
    HostConfig& Offer(const std::string& name, uint32_t version, bool versionKnown = true);
    HostConfig& Withhold(const std::string& name);
    HostConfig& Disable(const std::string& table, uint16_t selector);
    HostConfig& ViewerVersion(int16_t major, int16_t minor);
    // Reads "MAJOR.MINOR" (or "MAJOR"); false for anything else.
    static bool ParseViewerVersion(const std::string& text, int16_t& major, int16_t& minor);
};

// One request for a table (Core GetTable), in the order they came.
struct TableRequest {
    std::string name;
    uint32_t version = 0;
    bool given = false;
};

class Host {
public:
    // Starts a host; only one runs at a time (a second throws
    // std::logic_error).
    explicit Host(HostConfig config = HostConfig());
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The running host, or null.
    static Host* Current();

    const HostConfig& Config() const;
    const std::vector<TableRequest>& TableRequests() const;
    // Number of exception frames pushed and not yet popped.
    size_t FrameDepth() const;
    // The current error code and its text (Core CurrentErrorCode,
    // AcroSupport ErrorText).
    host::ASErrorCode CurrentError() const;
    std::string ErrorText(host::ASErrorCode code) const;

    // The table record of an id, as the Core table lookup hands it out.
    host::HFT Table(host::TableId id) const;
    // A new extension identifier (one per plug-in loaded).
    host::ExtensionID NewExtensionId();

    // The window used as the modal parent of dialogs (none by default).
    void SetMainWindow(void* window);
    // The viewer's main window (an HWND): a visible top-level window of the
    // class "AcrobatSDIWIndow" that lives as long as the host, so programs
    // find it (FindWindowA) and hide it as they would the real one.
    void* FrameWindow() const;
    // The process ends next: what closed documents still hold is left to
    // the system instead of being freed object by object.
    void LeaveClosedDocumentsToTheSystem();

    class Impl;
    Impl& Internals() { return *m_impl; }
    // False while the host is still starting or already stopping.
    bool IsRunning() const { return m_impl != nullptr; }

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace pdfhost
