// Dialog windows: made from templates, run modally through the UI driver or
// left modeless under its watch.
#pragma once

#include "win32/DialogTemplate.h"
#include "win32/UiDialog.h"
#include "win32/Window.h"

#include <memory>

// Creates a modeless dialog from the template: the "#32770" window and its
// controls, then WM_INITDIALOG (wParam: the first tab-stop control, lParam:
// param) through the dialog procedure; when that returns TRUE the first
// tab-stop control gets the focus. The dialog shows when its template says
// "visible". The UI driver watches it from then on. Null when a control's
// class is unknown.
HWND CreateDialogIndirectParamA(HINSTANCE instance, const win32::DialogTemplate& dialogTemplate,
                               HWND owner, DLGPROC dialogProc, LPARAM param);
// The same for the template with that id (see DialogTemplateStore::Find).
HWND CreateDialogParamA(HINSTANCE instance, int templateId, HWND owner, DLGPROC dialogProc,
                       LPARAM param);
// Creates, runs modally and destroys a dialog; returns the value given to
// EndDialog, or -1 when it could not be created.
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const win32::DialogTemplate& dialogTemplate,
                               HWND owner, DLGPROC dialogProc, LPARAM param);
INT_PTR DialogBoxParamA(HINSTANCE instance, int templateId, HWND owner, DLGPROC dialogProc,
                       LPARAM param);
// A message box: asked of the process-wide message-box hook, which the UI
// driver answers (see MessageBoxHook.h). Returns the button (IDOK, ...).
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// Ends a modal dialog's run with the result, or hides a modeless dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);
// The default procedure of the dialog class: the dialog procedure first;
// WM_CLOSE becomes the command IDCANCEL.
LRESULT DefDlgProcA(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace win32 {

// The steps of the calls above, for the class library: creates and
// initialises the dialog, watched by the driver unless modal. Failures are
// written to the transcript as ERROR lines.
HWND CreateDialogWindow(const DialogTemplate& dialogTemplate, HWND owner, DLGPROC dialogProc,
                        LPARAM param, bool modal);
// Runs a dialog made with modal true until EndDialog: shows it, disables
// its owner meanwhile, and lets the UI driver answer it. Returns the result,
// -1 for no dialog. The window stays for the caller to destroy.
INT_PTR RunModalDialog(HWND dialog);
// Whether EndDialog was called on the dialog, and with what result (-1
// when it was not, or there is no such window).
bool IsDialogEnded(HWND dialog);
INT_PTR DialogResult(HWND dialog);

// The controls of a dialog in tab order, with the controls of its child
// dialogs (property pages, forms) in their place.
std::vector<HWND> DialogControls(HWND dialog);
// The control with the id among them: a visible one first (the page that
// shows), else the first found; null when there is none.
HWND FindDialogControl(HWND dialog, int id);

// The UI driver's view of a dialog window: its controls' values and a
// user's hands on them.
class DialogUi : public UiDialog {
public:
    explicit DialogUi(HWND dialog);

    HWND Window() const { return m_hWnd; }

    int UiTemplateId() const override;
    std::string UiCaption() const override;
    bool UiIsModeless() const override;
    bool UiIsOpen() const override;
    bool UiIsShown() const override;
    int UiResult() const override;
    std::vector<UiControl> UiControls() const override;
    bool UiSetValue(int controlId, const UiValue& value, std::string& error) override;
    bool UiClick(int controlId, std::string& error) override;
    bool UiDoubleClick(int controlId, std::string& error) override;
    bool UiAct(const UiStep& step, std::string& shown, std::string& error) override;
    int UiButtonWithLabel(const std::string& label) const override;
    void UiClose() override;
    void UiPump() override;

private:
    // The control, when a user can reach it; else null with the reason.
    HWND Reachable(int controlId, std::string& error) const;
    bool ChooseFromMenuBar(const UiValue& item, std::string& error);
    bool RightClick(HWND control);
    bool Drag(HWND control, const std::vector<UiPoint>& points, std::string& error);
    // A plain step handed to a control that lends its hands (see UiControlHands.h).
    bool ActOnHands(HWND control, UiStep::Kind kind, int controlId, std::string& error);

    HWND m_hWnd;
    int m_templateId = 0;
    bool m_modeless = false;
    mutable std::string m_caption;
    mutable int m_result = 0;
};

}  // namespace win32
