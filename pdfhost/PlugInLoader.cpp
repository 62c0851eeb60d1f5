/*
 * Loads one plug-in, from a shared library or from an entry function in the process, and takes it
 * through its start-up and unloading. Each stage supplies the next: the entry gives the set-up
 * procedure, set-up gives the handshake procedure, and the handshake fills in the procedures run
 * at start-up and at unload. Calls to these procedures go through Guarded, which turns host errors
 * and standard exceptions into a false result with a reason. Unload does its work only after a
 * load that completed.
 */
#include "pdfhost/PlugInLoader.h"

#include "pdfhost/Host.h"

#include "internal/AcroViewNotifications.h"
#include "internal/ExtensionHooks.h"
#include "internal/HostImpl.h"

#include <cstdio>
#include <dlfcn.h>
#include <exception>

namespace pdfhost {

namespace {

// Runs a call into the plug-in inside a host frame; false with the reason
// when it raised or threw.
template <class F>
bool Guarded(F&& call, std::string& failure)
{
    // A false result has two sources: the call returned false, which leaves failure empty, or it
    // threw, which fills it. Callers add the text only when there is some.
    try {
        HostFrame frame;
        bool result = call();
        frame.Pop();
        return result;
    } catch (const host::HostError& error) {
        // The message is copied while the exception is alive, so it remains usable after the
        // module is closed.
        failure = std::string("host error: ") + error.what();
    } catch (const std::exception& error) {
        failure = std::string("exception: ") + error.what();
    }
    return false;
}

}  // namespace

PlugInLoader::PlugInLoader(Host& host) : m_host(host) {}

PlugInLoader::~PlugInLoader()
{
    Unload();
}

bool PlugInLoader::Fail(const std::string& reason)
{
    m_reason = reason;
    m_loaded = false;
    if (m_module != nullptr) {
        dlclose(m_module);
        m_module = nullptr;
    }
    return false;
}

bool PlugInLoader::LoadFile(const std::string& path)
{
    if (m_loaded)
        return Fail("a plug-in is loaded already");
    // Clears any older error, so that the text read below belongs to this dlopen.
    dlerror();
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call; RTLD_LOCAL keeps
    // the plug-in's symbols from libraries loaded afterwards.
    m_module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_module == nullptr) {
        const char* why = dlerror();
        return Fail(path + ": cannot load: " + (why ? why : "unknown reason"));
    }
    auto entry = reinterpret_cast<host::PlugInMainProc>(dlsym(m_module, "PlugInMain"));
    if (entry == nullptr)
        return Fail(path + ": no PlugInMain entry");
    // Run has already closed the module through Fail, so this second Fail only puts the path
    // before the reason.
    if (!Run(entry))
        return Fail(path + ": " + m_reason);
    return true;
}

bool PlugInLoader::LoadEntry(host::PlugInMainProc entry)
{
    if (m_loaded)
        return Fail("a plug-in is loaded already");
    if (entry == nullptr)
        return Fail("no entry function");
    return Run(entry);
}

bool PlugInLoader::Run(host::PlugInMainProc entry)
{
    Host::Impl& impl = m_host.Internals();
    const HostConfig& config = impl.config;
    std::string failure;

    // Filled by the entry and passed on to set-up, which sees the version the plug-in answered
    // with.
    uint32_t handshakeVersion = 0;
    host::PlugInSetupProc setup = nullptr;
    if (!Guarded([&] { return entry(config.handshakeVersion, &handshakeVersion, &setup, m_platformWords); }, failure))
        return Fail("PlugInMain failed" + (failure.empty() ? std::string() : ": " + failure));
    if (setup == nullptr)
        return Fail("PlugInMain gave no set-up procedure");

    host::PlugInSetupData setupData;
    setupData.version = config.setupVersion;
    setupData.extension = m_host.NewExtensionId();
    setupData.core = m_host.Table(host::TableId::Core);
    // Kept because Unload passes it to the extension hooks.
    m_extension = setupData.extension;
    if (!Guarded([&] { return setup(handshakeVersion, &setupData); }, failure)) {
        std::string reason = "set-up refused (handshake version 0x";
        char hex[16];
        // A 32-bit version takes at most eight hex digits, so hex has room to spare; 131072 is
        // reported as 0x20000.
        std::snprintf(hex, sizeof hex, "%X", handshakeVersion);
        reason += std::string(hex) + ")";
        // The last table asked for, when the host refused it, is what ended set-up.
        if (!impl.tableRequests.empty() && !impl.tableRequests.back().given) {
            std::snprintf(hex, sizeof hex, "%X", impl.tableRequests.back().version);
            reason += "; table not given: " + impl.tableRequests.back().name + " 0x" + hex;
        }
        return Fail(reason + (failure.empty() ? std::string() : "; " + failure));
    }
    if (setupData.handshake == nullptr)
        return Fail("set-up gave no handshake procedure");

    m_handshake = host::PlugInHandshakeData();
    // Set before the call so the plug-in can tell how large a structure it may fill.
    m_handshake.size = sizeof(host::PlugInHandshakeData);
    if (!Guarded([&] { return setupData.handshake(host::kHandshakeVersion, &m_handshake); }, failure))
        return Fail("handshake refused" + (failure.empty() ? std::string() : ": " + failure));

    struct Step {
        const char* name;
        host::PlugInBoolProc proc;
    };
    const Step steps[] = {
        {"export", m_handshake.exportTables},
        {"import, replace and register", m_handshake.importReplaceAndRegister},
        {"init", m_handshake.init},
    };
    // The order matters, and the first procedure to fail ends the load. A null procedure is
    // skipped and does not count as a failure.
    for (const Step& step : steps) {
        if (step.proc == nullptr)
            continue;
        if (!Guarded([&] { return step.proc(); }, failure))
            return Fail(std::string(step.name) + " procedure failed" + (failure.empty() ? "" : ": " + failure));
    }
    // Set before the start-up notification because ExtensionName gives an empty string until the
    // plug-in counts as loaded.
    m_loaded = true;

    SendNotification(kStartupNotification);
    m_reason.clear();
    return true;
}

bool PlugInLoader::Unload()
{
    if (!m_loaded)
        return true;
    // Cleared before calling out, so a nested Unload, or the one in the destructor, returns at
    // once.
    m_loaded = false;
    bool ok = true;
    if (CurrentHostOrNull() != nullptr)
        RunExtensionHooks(ExtensionStage::BeforeUnload, m_extension);
    // A failed unload procedure is recorded, but the steps below still run.
    if (m_handshake.unload != nullptr) {
        std::string failure;
        ok = Guarded([&] { return m_handshake.unload(); }, failure);
        if (!ok)
            m_reason = "unload procedure failed" + (failure.empty() ? std::string() : ": " + failure);
    }
    // The current host is looked up again after the plug-in's code has run; without one, the hooks
    // and the clearing are skipped.
    if (Host::Impl* impl = CurrentHostOrNull()) {
        RunExtensionHooks(ExtensionStage::AfterUnload, m_extension);
        impl->wrappedCallbacks.clear();
    }
    // Comes last, since the unload procedure lies in the module's code. A plug-in started through
    // LoadEntry has no module to close.
    if (m_module != nullptr) {
        dlclose(m_module);
        m_module = nullptr;
    }
    return ok;
}

std::string PlugInLoader::ExtensionName() const
{
    Host::Impl* impl = CurrentHostOrNull();
    if (impl == nullptr || !m_loaded)
        return std::string();
    const char* text = impl->atoms.Text(m_handshake.extensionName);
    return text ? text : std::string();
}

}  // namespace pdfhost
