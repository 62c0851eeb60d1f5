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
// The steps of rich controls read the same value as an item (see UiStep).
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

// A point in a control's client area, in pixels.
struct UiPoint {
    int x = 0;
    int y = 0;
};

// A cell of a grid, as its grid counts rows and columns (see the grid's
// header: one kit counts its heading row as row 0, the other as row -1).
struct UiCell {
    int row = 0;
    int column = 0;
};

// One step of a scripted dialog answer: what a person does to one control.
//  Set          types or chooses a value (edits, buttons, combo and list
//               boxes; spin and slider controls take a number);
//  Click, DoubleClick  a click on the control;
//  Select       clicks an item: a list view's row (value: the text of its
//               first column, an index, or Texts for a multiple selection),
//               a tree's item (value: a text found anywhere, depth first, or
//               Texts for the path from the top), a tab (text or index);
//  Expand, Collapse    a tree item's button (the item as for Select);
//  Activate     double-clicks an item (list view or tree; without an item
//               the selected one);
//  Header       clicks a list view's column header (column);
//  RightClick   right-clicks a control, or an item of a list view or tree;
//  Key          presses a key in the control ("Delete", "Return", "Space",
//               "Up", "Down", "Left", "Right", "Home", "End", "F2", "Escape");
//  Menu         chooses from the dialog's menu bar (value: an item text
//               found anywhere, or Texts for the path from the bar);
//  Drag         the left button goes down at the first point, moves through
//               the others and comes up at the last (a click with one point);
//  Hover        rests the mouse on the control: its tool-tip text is shown
//               (and written to the transcript);
//  Edit         types a text into a grid's cell (value) and ends the edit
//               with Enter;
//  Choose       picks an entry of a grid cell's drop list (value: its text
//               or its index).
// On a grid, Click, DoubleClick and RightClick may name a cell, and Select
// names cells (clicked, the further ones with Ctrl held) or rows (their
// row headings, or the rows themselves, clicked likewise).
struct UiStep {
    enum class Kind {
        Set, Click, DoubleClick, Select, Expand, Collapse, Activate, Header, RightClick, Key, Menu,
        Drag, Hover, Edit, Choose,
    };
    Kind kind = Kind::Click;
    int controlId = 0;
    UiValue value;
    bool hasItem = false;  // Activate, RightClick: an item is named in value
    int column = 0;        // Header
    std::string key;       // Key
    std::vector<UiPoint> points;  // Drag
    std::vector<UiCell> cells;    // grids: the cell of a click or an edit, the cells of a Select
    std::vector<int> rows;        // grids: the rows of a Select
};

// The step kind's name in answers files ("set", "click", "dblclick",
// "select", "expand", "collapse", "activate", "header", "rclick", "key",
// "menu", "drag", "hover", "edit", "choose").
const char* UiStepName(UiStep::Kind kind);

// One control as the transcript shows it when its dialog closes.
struct UiControl {
    int id = 0;
    // "edit", "check", "radio", "combo", "list", "progress", "static",
    // "listview", "tree", "spin", "slider", "tab", "grid"
    std::string kind;
    std::string value;   // transcript form (see Transcript.h)
    bool secret = false; // a password field: the transcript writes *** instead
    // Further lines the transcript writes under the control's (a grid's
    // rows), one event still one line each.
    std::vector<std::string> lines{};
    // The name a person knows it by (its template's label; see
    // DialogItemTemplate), or empty.
    std::string label{};
    // A combo or list box's entries, in order, as a person sees them.
    bool hasChoices = false;
    std::vector<std::string> choices{};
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
    // Whether a person sees the dialog now. A modeless dialog made hidden
    // (a status window shown once its work starts) takes its answer only
    // once it shows. The default: always.
    virtual bool UiIsShown() const { return true; }
    // The modal result once ended; a modeless dialog's end code.
    virtual int UiResult() const = 0;
    // The controls that carry a value, in template order.
    virtual std::vector<UiControl> UiControls() const = 0;

    virtual bool UiSetValue(int controlId, const UiValue& value, std::string& error) = 0;
    virtual bool UiClick(int controlId, std::string& error) = 0;
    virtual bool UiDoubleClick(int controlId, std::string& error) = 0;
    // The other steps (see UiStep). `shown` receives what the step showed a
    // person that the transcript should keep (a tool-tip's text). The
    // default refuses every step.
    virtual bool UiAct(const UiStep& step, std::string& shown, std::string& error)
    {
        (void)step;
        (void)shown;
        error = std::string("this dialog cannot take a ") + UiStepName(step.kind) + " step";
        return false;
    }
    // The id of the push button whose label reads `label` (its text without
    // the '&' of its mnemonic, in any letter case); 0 when there is none.
    // The default knows no labels.
    virtual int UiButtonWithLabel(const std::string& label) const
    {
        (void)label;
        return 0;
    }
    // Closes the dialog as its close box does (Cancel); a modal dialog that
    // refuses is ended with Cancel all the same.
    virtual void UiClose() = 0;
    // Runs the commands posted to the dialog and its controls.
    virtual void UiPump() = 0;
};

}  // namespace win32
