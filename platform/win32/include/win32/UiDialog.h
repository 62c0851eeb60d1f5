// What the UI driver needs of a live dialog: its identity, its controls'
// values, and the hands of a user (type, select, click).
#pragma once

#include <string>
#include <vector>

namespace win32 {

// A value a user gives a control.
//  Text:  an edit's text; a check box or radio button "1" (checked) or "0";
//         a combo box or single-selection list box: the entry with exactly
//         this text (an editable combo box takes any text);
//  Index: the entry at this 0-based position of a combo or list box
//         (-1 clears the selection);
//  Texts: the entries of a multiple-selection list box, by text.
struct UiValue {
    enum class Kind { Text, Index, Texts };
    Kind kind = Kind::Text;
    std::string text;
    int index = -1;
    std::vector<std::string> texts;

    static UiValue Text(std::string value);
    static UiValue Check(bool checked) { return Text(checked ? "1" : "0"); }
    static UiValue Index(int index);
    static UiValue Texts(std::vector<std::string> values);
};

// One control as the transcript shows it when its dialog closes.
struct UiControl {
    int id = 0;
    std::string kind;    // "edit", "check", "radio", "combo", "list", "progress", "static"
    std::string value;   // transcript form: a JSON string, 0/1, a JSON list, "pos of lo..hi"
    bool secret = false; // a password field: the transcript writes *** instead
};

// A dialog the driver can play with. The window layer implements it; the
// driver shares a modeless one while it watches it. All calls happen on the
// user-interface thread, and every call copes with a window that is gone.
// The actions act as a person would: on a disabled or hidden control, or
// with a value the control does not take, they fail with a reason that
// never repeats the value (it may be a password).
class UiDialog {
public:
    virtual ~UiDialog() = default;

    // The template id of the dialog (0 when it has none).
    virtual int UiTemplateId() const = 0;
    virtual std::string UiCaption() const = 0;
    virtual bool UiIsModeless() const = 0;
    // Modal: until its end is asked for. Modeless: while the window exists
    // and is visible (a modeless dialog's Cancel hides it).
    virtual bool UiIsOpen() const = 0;
    // The modal result once ended; a modeless dialog's end code.
    virtual int UiResult() const = 0;
    // The controls that carry a value, in template order.
    virtual std::vector<UiControl> UiControls() const = 0;

    virtual bool UiSetValue(int controlId, const UiValue& value, std::string& error) = 0;
    virtual bool UiClick(int controlId, std::string& error) = 0;
    virtual bool UiDoubleClick(int controlId, std::string& error) = 0;
    // Closes the dialog as its close box does (Cancel); a modal dialog that
    // refuses is ended with Cancel all the same.
    virtual void UiClose() = 0;
    // Runs the commands posted to the dialog and its controls.
    virtual void UiPump() = 0;
};

}  // namespace win32
