#include "AcrobatDialog.h"

#include "host/AcroView.h"
#include "host/ExceptionFrame.h"
#include "host/Win.h"

namespace {

HWND g_captureWindow = nullptr;

}  // namespace

CAcrobatDialog::CAcrobatDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}

HWND SaveCaptureAndGetModalParent()
{
    g_captureWindow = ::GetCapture();
    if (g_captureWindow != nullptr)
        ::ReleaseCapture();
    void* parent = nullptr;
    // Without a parent from the host the dialog belongs to no window.
    host::RunInFrame([&] { parent = host::Win::ModalParentOfView(host::AcroView::ActiveDocView()); });
    return static_cast<HWND>(parent);
}

void RestoreCapture()
{
    if (g_captureWindow != nullptr && ::IsWindow(g_captureWindow))
        ::SetCapture(g_captureWindow);
    g_captureWindow = nullptr;
}
