// The UI driver's hands on a control whose state lives above the window
// layer (the class library's grids).
#pragma once

#include "win32/UiDialog.h"
#include "win32/WinTypes.h"

#include <string>

// Sent by the driver to a control it does not know: a window that lends its
// hands answers with a pointer to its UiControlHands, valid while the window
// exists; any other window answers 0.
#define WM_UICONTROL 0x03F0

namespace win32 {

// What the driver asks of such a control. The driver has checked that the
// control is visible and enabled; `name` is how errors name it
// ("control 1333"). Refusals give a reason that never repeats the value.
class UiControlHands {
public:
    virtual ~UiControlHands() = default;

    // The control as the transcript shows it (kind, value, further lines);
    // false when it carries no value to show.
    virtual bool UiDescribe(UiControl& control) const = 0;
    // A step on the control (Set, Click and DoubleClick included).
    virtual bool UiAct(const std::string& name, const UiStep& step, std::string& shown, std::string& error) = 0;
};

// The hands the window lends, or null.
UiControlHands* ControlHandsOf(HWND control);

}  // namespace win32
