/*
 * Runs the one host a process may have at a time, and holds the settings it starts from.
 * HostConfig's setters return the object, so calls can be chained before it is moved into a Host.
 * The constructor makes the host current, builds its Impl and then opens the frame window; the
 * destructor undoes this. Other code reaches the running host through CurrentHost, which throws
 * when there is none, or CurrentHostOrNull.
 */
#include "pdfhost/Host.h"

#include "internal/DocumentStore.h"
#include "internal/HostImpl.h"
#include "internal/Linearizer.h"

#include "win32/Window.h"

#include <stdexcept>

namespace pdfhost {

namespace {

// Not owned: set by the constructor and cleared by the destructor.
Host* g_current = nullptr;

// The viewer's main window, as the real host's: a top-level window of the
// class programs look it up by.
const char kFrameClass[] = "AcrobatSDIWIndow";

void* CreateFrameWindow()
{
    win32::RegisterWindowClass(kFrameClass, &DefWindowProcA);
    return CreateWindowExA(0, kFrameClass, "pdfhost", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1024, 768, nullptr,
                           nullptr, nullptr, nullptr);
}

}  // namespace

TableOffer HostConfig::OfferFor(const std::string& name) const
{
    auto found = tables.find(name);
    // A table never configured gets a default TableOffer.
    return found == tables.end() ? TableOffer() : found->second;
}

HostConfig& HostConfig::Offer(const std::string& name, uint32_t version, bool versionKnown)
{
    TableOffer& offer = tables[name];
    offer.offered = true;
    offer.version = version;
    offer.versionKnown = versionKnown;
    return *this;
}

HostConfig& HostConfig::Withhold(const std::string& name)
{
    // The version fields stay as they were; a name not yet listed gains an entry.
    tables[name].offered = false;
    return *this;
}

HostConfig& HostConfig::Disable(const std::string& table, uint16_t selector)
{
    disabled.emplace(table, selector);
    return *this;
}

HostConfig& HostConfig::ViewerVersion(int16_t major, int16_t minor)
{
    viewerMajor = major;
    viewerMinor = minor;
    return *this;
}

bool HostConfig::ParseViewerVersion(const std::string& text, int16_t& major, int16_t& minor)
{
    auto readNumber = [](const std::string& digits, int16_t& value) {
        // At most four digits, so the largest value, 9999, fits an int16_t and stoi cannot
        // overflow.
        if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        value = static_cast<int16_t>(std::stoi(digits));
        return true;
    };
    size_t dot = text.find('.');
    int16_t parsedMajor = 0, parsedMinor = 0;
    // Without a dot, substr takes the whole text: "11" gives 11 and 0. "9.05" gives 9 and 5, while
    // "11." fails on its empty minor part.
    if (!readNumber(text.substr(0, dot), parsedMajor))
        return false;
    if (dot != std::string::npos && !readNumber(text.substr(dot + 1), parsedMinor))
        return false;
    // Assigned only once both parts have parsed, so a failure leaves the caller's values alone.
    major = parsedMajor;
    minor = parsedMinor;
    return true;
}

Host::Host(HostConfig config)
{
    if (g_current != nullptr)
        throw std::logic_error("a host is already running in this process");
    // Areas register procedures while the tables are built; they may reach
    // the running host, so it is current from the start.
    g_current = this;
    try {
        m_impl = std::make_unique<Impl>(std::move(config));
    } catch (...) {
        // The destructor does not run when the constructor throws, so the pointer is cleared here
        // to let a later Host start.
        g_current = nullptr;
        throw;
    }
    m_impl->frameWindow = CreateFrameWindow();
}

Host::~Host()
{
    // Nothing of the host's runs once it has ended.
    FinishWriterModule();
    // Set before the areas go, so code run by their teardown can see that the host is ending.
    m_impl->shuttingDown = true;
    m_impl->areas.Clear();
    DestroyWindow(static_cast<HWND>(m_impl->frameWindow));
    m_impl.reset();
    // Cleared last, since teardown code may still ask for the current host.
    g_current = nullptr;
}

Host* Host::Current()
{
    return g_current;
}

const HostConfig& Host::Config() const
{
    return m_impl->config;
}

const std::vector<TableRequest>& Host::TableRequests() const
{
    return m_impl->tableRequests;
}

size_t Host::FrameDepth() const
{
    return m_impl->frames.Depth();
}

host::ASErrorCode Host::CurrentError() const
{
    return m_impl->errors.Current();
}

std::string Host::ErrorText(host::ASErrorCode code) const
{
    return m_impl->errors.Text(code);
}

host::HFT Host::Table(host::TableId id) const
{
    return m_impl->tables.Table(id);
}

host::ExtensionID Host::NewExtensionId()
{
    return ++m_impl->lastExtensionId;
}

void* Host::FrameWindow() const
{
    return m_impl->frameWindow;
}

void Host::LeaveClosedDocumentsToTheSystem()
{
    if (m_impl != nullptr)
        m_impl->areas.Get<DocumentStore>().LeaveClosedToTheSystem();
}

void Host::SetMainWindow(void* window)
{
    m_impl->mainWindow = window;
}

Host::Impl* CurrentHostOrNull()
{
    // Being current is not enough: IsRunning() must hold too before the internals are handed out.
    return g_current != nullptr && g_current->IsRunning() ? &g_current->Internals() : nullptr;
}

Host::Impl& CurrentHost()
{
    Host::Impl* impl = CurrentHostOrNull();
    if (impl == nullptr)
        throw host::HostError(host::kErrNotSetUp, "no host is running");
    return *impl;
}

}  // namespace pdfhost
