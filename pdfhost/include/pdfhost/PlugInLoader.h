// Loads the plug-in into a running host as the host application does:
// entry (PlugInMain), set-up, handshake, export, import-replace-and-register,
// init, then notification 0; and unloads it (unload procedure, then the
// module is closed). Every call into the plug-in runs inside a frame of the
// host's own, so a host error that escapes the plug-in fails the step
// instead of unwinding through the host.
#pragma once

#include "host/Records.h"

#include <string>

namespace pdfhost {

class Host;

class PlugInLoader {
public:
    explicit PlugInLoader(Host& host);
    // Unloads a loaded plug-in.
    ~PlugInLoader();
    PlugInLoader(const PlugInLoader&) = delete;
    PlugInLoader& operator=(const PlugInLoader&) = delete;

    // Opens the module and runs the load sequence with its "PlugInMain".
    // False with Reason() when any step fails (the module is closed again).
    bool LoadFile(const std::string& path);
    // Runs the load sequence with an entry function linked in (tests).
    bool LoadEntry(host::PlugInMainProc entry);
    // Calls the unload procedure and closes the module; nothing when not
    // loaded. False when the unload procedure failed.
    bool Unload();

    bool IsLoaded() const { return m_loaded; }
    const std::string& Reason() const { return m_reason; }
    // The extension name the handshake gave ("TLVN:Morvantis").
    std::string ExtensionName() const;
    host::ExtensionID Extension() const { return m_extension; }

private:
    bool Run(host::PlugInMainProc entry);
    bool Fail(const std::string& reason);

    Host& m_host;
    void* m_module = nullptr;
    bool m_loaded = false;
    std::string m_reason;
    host::ExtensionID m_extension = 0;
    host::PlugInHandshakeData m_handshake;
    uint32_t m_platformWords[2] = {0, 0};
};

}  // namespace pdfhost
