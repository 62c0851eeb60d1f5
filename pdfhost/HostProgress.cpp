// The host's progress display and cancel: progress-monitor records
// (AcroView DocProgressMonitor; batch commands share the record) drive a
// modeless "Progress" display that the UI driver watches, and the cancel
// procedure (AcroView AppCancelProc) reports a Cancel pressed on it or an
// interrupt.
#include "pdfhost/Cancel.h"

#include "internal/HostImpl.h"
#include "internal/TableRegistry.h"
#include "internal/Viewer.h"

#include "host/AcroView.h"
#include "win32/JsonValue.h"
#include "win32/Transcript.h"
#include "win32/UiDriver.h"

#include <atomic>
#include <csignal>
#include <memory>

namespace pdfhost {

namespace {

// Read by the drawing's cancel watcher on a thread of its own (see
// DrawCancel.h) as well: lock-free, so the signal handler may set it.
std::atomic<int> g_cancelRequested{0};
static_assert(std::atomic<int>::is_always_lock_free, "the interrupt handler sets the request");
// Set with the request when the progress display's Cancel made it.
volatile std::sig_atomic_t g_cancelledOnDisplay = 0;

constexpr int kStatusTextId = 1001;
constexpr int kProgressBarId = 1002;

// The display a person would see while work goes on; Cancel (or its close
// box) hides it and asks the work to stop.
class ProgressDisplay : public win32::UiDialog {
public:
    int UiTemplateId() const override { return 0; }
    std::string UiCaption() const override { return "Progress"; }
    bool UiIsModeless() const override { return true; }
    bool UiIsOpen() const override { return m_visible; }
    int UiResult() const override { return m_result; }

    std::vector<win32::UiControl> UiControls() const override
    {
        win32::UiControl text{kStatusTextId, "static", win32::JsonQuote(m_text), false};
        win32::UiControl bar{kProgressBarId, "progress",
                             std::to_string(m_value) + " of 0.." + std::to_string(m_duration), false};
        text.label = "Status";
        bar.label = "Progress";
        return {text, bar};
    }

    bool UiSetValue(int controlId, const win32::UiValue&, std::string& error) override
    {
        error = "control " + std::to_string(controlId) + " takes no value";
        return false;
    }

    bool UiClick(int controlId, std::string& error) override
    {
        if (controlId != win32::UiCancel) {
            error = "the progress display has only a Cancel button";
            return false;
        }
        UiClose();
        return true;
    }

    bool UiDoubleClick(int controlId, std::string& error) override { return UiClick(controlId, error); }

    void UiClose() override
    {
        if (!m_visible)
            return;
        m_visible = false;
        m_result = win32::UiCancel;
        g_cancelledOnDisplay = 1;
        RequestCancel();
    }

    void UiPump() override {}

    int32_t m_duration = 100;
    int32_t m_value = 0;
    std::string m_text;
    bool m_visible = true;
    int m_result = win32::UiOk;
    int m_depth = 1;
};

struct ProgressState : AreaState {
    std::shared_ptr<ProgressDisplay> display;
    bool cancelReported = false;
    ~ProgressState() override
    {
        if (display)
            win32::UiDriver::Instance().ModelessClosing(*display);
    }
};

void BeginOperation(void*)
{
    ProgressState& state = Area<ProgressState>();
    if (state.display) {
        ++state.display->m_depth;
        return;
    }
    state.display = std::make_shared<ProgressDisplay>();
    win32::UiDriver::Instance().ModelessOpened(state.display);
}

void EndOperation(void*)
{
    ProgressState& state = Area<ProgressState>();
    if (!state.display || --state.display->m_depth > 0)
        return;
    EndProgress();
}

// An operation begun inside another (a save or a page copy inside a
// split) leaves the display's count and total to the outer one, so the
// display counts what the person asked for from first to last.
void SetDuration(int32_t duration, void*)
{
    auto& display = Area<ProgressState>().display;
    if (display && display->m_depth <= 1)
        display->m_duration = duration;
}

void SetCurrentValue(int32_t value, void*)
{
    auto display = Area<ProgressState>().display;
    if (!display || display->m_depth > 1 || display->m_value == value)
        return;
    display->m_value = value;
    win32::Transcript::Instance().Write("PROGRESS " + std::to_string(value) + " of " +
                                        std::to_string(display->m_duration));
    win32::UiDriver::Instance().Pump();
}

int32_t GetDuration(void*)
{
    auto& display = Area<ProgressState>().display;
    return display ? display->m_duration : 0;
}

int32_t GetCurrentValue(void*)
{
    auto& display = Area<ProgressState>().display;
    return display ? display->m_value : 0;
}

void SetText(host::ASText text, void*)
{
    std::string utf8 = host::IsNull(text) ? std::string() : CurrentHost().texts.Get(text).Utf8();
    if (auto& display = Area<ProgressState>().display)
        display->m_text = utf8;
    win32::Transcript::Instance().Write("PROGRESS " + win32::JsonQuote(utf8));
}

host::HostProgressMonitor MakeMonitor()
{
    host::HostProgressMonitor monitor;
    monitor.size = sizeof monitor;
    monitor.beginOperation = &BeginOperation;
    monitor.endOperation = &EndOperation;
    monitor.setDuration = &SetDuration;
    monitor.setCurrentValue = &SetCurrentValue;
    monitor.getDuration = &GetDuration;
    monitor.getCurrentValue = &GetCurrentValue;
    monitor.setText = &SetText;
    return monitor;
}

bool HostCancelProc(void*)
{
    return CheckCancel();
}

host::HostCancelProc AppCancelProc(void** client)
{
    if (client != nullptr)
        *client = nullptr;
    return &HostCancelProc;
}

host::HostProgressMonitor* DocProgressMonitor(void** client)
{
    if (client != nullptr)
        *client = nullptr;
    return HostProgressMonitorRecord();
}

}  // namespace

void RequestCancel()
{
    g_cancelRequested = 1;
}

bool IsCancelRequested()
{
    return g_cancelRequested != 0;
}

void ClearCancel()
{
    g_cancelRequested = 0;
    g_cancelledOnDisplay = 0;
    if (CurrentHostOrNull() != nullptr)
        Area<ProgressState>().cancelReported = false;
}

bool CheckCancel()
{
    win32::UiDriver::Instance().Pump();
    if (!IsCancelRequested())
        return false;
    ProgressState& state = Area<ProgressState>();
    if (!state.cancelReported) {
        state.cancelReported = true;
        win32::Transcript::Instance().Write("CANCEL");
    }
    return true;
}

bool WasCancelSeen()
{
    return IsCancelRequested() && CurrentHostOrNull() != nullptr && Area<ProgressState>().cancelReported;
}

std::string CancelReason()
{
    if (!IsCancelRequested())
        return std::string();
    return g_cancelledOnDisplay != 0 ? "Cancel was pressed in the progress display" : "interrupted";
}

host::HostProgressMonitor* HostProgressMonitorRecord()
{
    static host::HostProgressMonitor monitor = MakeMonitor();
    return &monitor;
}

void EndProgress()
{
    ProgressState& state = Area<ProgressState>();
    std::shared_ptr<ProgressDisplay> display = std::move(state.display);
    if (display)
        win32::UiDriver::Instance().ModelessClosing(*display);
}

PDFHOST_AREA(AcroViewProgress)
{
    registry.Register(host::AcroView::AppCancelProc, &AppCancelProc);
    registry.Register(host::AcroView::DocProgressMonitor, &DocProgressMonitor);
}

}  // namespace pdfhost
