// AcroView: what the viewer says of itself (version, name, language,
// preferences), cursors, the application mode, idle procedures and the quit
// request.
#include "internal/ExtensionHooks.h"
#include "internal/HandleTable.h"
#include "internal/HostImpl.h"
#include "internal/PlugInCall.h"
#include "internal/TableRegistry.h"
#include "internal/Viewer.h"

#include "host/AcroView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace pdfhost {

namespace {

using Clock = std::chrono::steady_clock;

// Answers a plug-in's questions about the viewer and runs the idle procedures it registers.
// Version, language, name and preferences are read from the current host's configuration; what
// changes at run time sits in ViewerState, fetched through Area at each use. Idle procedures enter
// through RegisterIdleProc and are run by RunDueIdleProcs, which also tells its caller how long to
// wait. They must be dropped once the plug-in is unloaded, because the entries hold raw pointers
// into its code.
struct IdleRegistration {
    host::AVIdleProc proc = nullptr;
    void* client = nullptr;
    uint32_t period = 0;
    Clock::time_point due;
};

// Carries no image: a cursor is only its number, wrapped so that it can have a handle.
struct Cursor {
    int32_t number = 0;
};

// Belongs to the host, so a new host starts with no quit request, no procedures and no cursors.
// The handle table owns the Cursor objects, and the map beside it leads from a number to its
// handle.
struct ViewerState : AreaState {
    bool quitRequested = false;
    std::vector<IdleRegistration> idleProcs;
    HandleTable<Cursor, host::AVCursor> cursors{host::HandleKind::Cursor, "cursor"};
    std::map<int32_t, host::AVCursor> cursorByNumber;
    host::AVCursor currentCursor{};
    int32_t mode = 0;
};

void AppVersion(int16_t* major, int16_t* minor)
{
    const HostConfig& config = CurrentHost().config;
    if (major != nullptr)
        *major = config.viewerMajor;
    if (minor != nullptr)
        *minor = config.viewerMinor;
}

// Cuts to fit and always terminates when there is room for a byte: "ENU" with size 3 gives "EN".
void AppLanguage(char* buffer, int32_t size)
{
    if (buffer == nullptr || size <= 0)
        return;
    const std::string& language = CurrentHost().config.appLanguage;
    size_t length = std::min(language.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, language.data(), length);
    buffer[length] = '\0';
}

host::ASAtom AppName()
{
    Host::Impl& impl = CurrentHost();
    return impl.atoms.FromText(impl.config.appName);
}

// A preference that is not configured reads as 0, so callers cannot tell it from one set to 0.
int32_t GetPref(int32_t preference)
{
    const auto& preferences = CurrentHost().config.preferences;
    auto found = preferences.find(preference);
    return found == preferences.end() ? 0 : found->second;
}

// Asking twice for a number gives the same handle, so callers may compare handles. Cursors are
// made on first request and kept.
host::AVCursor CursorByNumber(int32_t number)
{
    ViewerState& state = Area<ViewerState>();
    auto found = state.cursorByNumber.find(number);
    if (found != state.cursorByNumber.end())
        return found->second;
    auto cursor = std::make_unique<Cursor>();
    cursor->number = number;
    host::AVCursor handle = state.cursors.Add(std::move(cursor));
    state.cursorByNumber.emplace(number, handle);
    return handle;
}

void CursorSet(host::AVCursor cursor)
{
    ViewerState& state = Area<ViewerState>();
    // The result is unused; the lookup stands before the assignment so that a handle it rejects
    // does not become current.
    state.cursors.Get(cursor);
    state.currentCursor = cursor;
}

// Until a cursor is set, number 0 is the current one; it is made at the first call and remembered.
host::AVCursor CursorCurrent()
{
    ViewerState& state = Area<ViewerState>();
    if (host::IsNull(state.currentCursor))
        state.currentCursor = CursorByNumber(0);
    return state.currentCursor;
}

// The mode around a run of merges; the stand-in only keeps it.
void AppSetMode(int32_t mode, int32_t)
{
    Area<ViewerState>().mode = mode;
}

// The first run is due at once, not after a period. Duplicates are not looked for, so registering
// a procedure twice runs it twice.
void RegisterIdleProc(host::AVIdleProc proc, void* client, uint32_t period)
{
    if (proc == nullptr)
        RaiseBadParameter("RegisterIdleProc", "no procedure");
    Area<ViewerState>().idleProcs.push_back(IdleRegistration{proc, client, period, Clock::now()});
}

void ForgetIdleProcsOf(host::ExtensionID)
{
    // Idle procedures carry no owner; the host loads one plug-in at a time.
    ForgetIdleProcs();
}

}  // namespace

void RequestQuit()
{
    Area<ViewerState>().quitRequested = true;
}

// Can be asked without a host, and is then false.
bool IsQuitRequested()
{
    Host::Impl* impl = CurrentHostOrNull();
    return impl != nullptr && impl->areas.Get<ViewerState>().quitRequested;
}

size_t IdleProcCount()
{
    return Area<ViewerState>().idleProcs.size();
}

// Runs what is due and returns the time until the next procedure. Zero means either that one is
// due already or that none is registered; IdleProcCount tells these apart.
std::chrono::milliseconds RunDueIdleProcs()
{
    // A procedure may register more: walk by index over what is there now.
    size_t count = Area<ViewerState>().idleProcs.size();
    // The quit flag is read before each procedure, so a quit requested by one keeps the rest from
    // running.
    for (size_t i = 0; i < count && !IsQuitRequested(); ++i) {
        // Works on a copy, because a procedure that registers another can make the vector move its
        // elements during the call.
        IdleRegistration registration = Area<ViewerState>().idleProcs[i];
        if (Clock::now() < registration.due)
            continue;
        std::string failure;
        // A failure is reported and the procedure stays registered, to be tried again after its
        // period.
        if (!CallPlugIn([&] { registration.proc(registration.client); }, &failure))
            std::fprintf(stderr, "pdfhost: idle procedure: %s\n", failure.c_str());
        auto& procs = Area<ViewerState>().idleProcs;
        // Fetched again and checked for range, as the call may have changed the list. The new time
        // counts from the end of the call, so slow procedures do not pile up. A period of
        // kTicksPerSecond gives 1000 ms; 1000LL keeps the product in 64 bits.
        if (i < procs.size())
            procs[i].due = Clock::now() + std::chrono::milliseconds(1000LL * registration.period / kTicksPerSecond);
    }
    const auto& procs = Area<ViewerState>().idleProcs;
    if (procs.empty())
        return std::chrono::milliseconds(0);
    Clock::time_point next = procs.front().due;
    for (const IdleRegistration& registration : procs)
        next = std::min(next, registration.due);
    Clock::time_point now = Clock::now();
    // The cast drops fractions, so 1.9 ms becomes 1; a caller that wakes slightly early finds
    // nothing due and gets a new wait.
    return next <= now ? std::chrono::milliseconds(0)
                       : std::chrono::duration_cast<std::chrono::milliseconds>(next - now);
}

void ForgetIdleProcs()
{
    if (CurrentHostOrNull() != nullptr)
        Area<ViewerState>().idleProcs.clear();
}

// Tied to the stage after unloading, when the stored pointers no longer lead to loaded code.
PDFHOST_EXTENSION_HOOK(IdleProcs, ExtensionStage::AfterUnload, &ForgetIdleProcsOf);

PDFHOST_AREA(AcroViewApp)
{
    registry.Register(host::AcroView::AppVersion, &AppVersion);
    registry.Register(host::AcroView::AppLanguage, &AppLanguage);
    registry.Register(host::AcroView::AppName, &AppName);
    registry.Register(host::AcroView::GetPref, &GetPref);
    registry.Register(host::AcroView::CursorByNumber, &CursorByNumber);
    registry.Register(host::AcroView::CursorSet, &CursorSet);
    registry.Register(host::AcroView::CursorCurrent, &CursorCurrent);
    registry.Register(host::AcroView::AppSetMode, &AppSetMode);
    registry.Register(host::AcroView::RegisterIdleProc, &RegisterIdleProc);
}

}  // namespace pdfhost
