// What a prompt asks and what the UI driver answers it.
#pragma once

#include "win32/UiDialog.h"

#include <functional>
#include <string>
#include <vector>

namespace win32 {

// The things a person is asked.
enum class UiKind {
    Note,        // the host's alert: one OK button
    Question,    // the host's yes/no question
    Password,    // the host's password prompt
    MessageBox,  // a message box of the window layer (any button set)
    OpenFile,    // the open-file picker
    SaveFile,    // the save-file picker
    Folder,      // the folder picker
    Dialog,      // a dialog of the window layer, modal or modeless
    Menu,        // a popup (context) menu: a choice of one item, or none
};

// The kind's name in answers files and the transcript: "note", "question",
// "password", "messagebox", "open", "save", "folder", "dialog", "menu";
// an answers file may also call a note "alert".
const char* UiKindName(UiKind kind);
bool UiKindFromName(const std::string& name, UiKind& kind);

// Button results, with the values of the Windows dialog ids.
enum UiButton : int {
    UiOk = 1, UiCancel = 2, UiAbort = 3, UiRetry = 4, UiIgnore = 5, UiYes = 6, UiNo = 7,
    UiTryAgain = 10, UiContinue = 11,
};

// Message-box button sets (the low four bits of a message-box style).
enum UiButtonSet : unsigned {
    UiSetOk = 0, UiSetOkCancel = 1, UiSetAbortRetryIgnore = 2, UiSetYesNoCancel = 3,
    UiSetYesNo = 4, UiSetRetryCancel = 5, UiSetCancelTryContinue = 6,
};

// "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No", "TryAgain",
// "Continue"; other ids as their number.
std::string UiButtonName(int button);
// Accepts those names in any case, and "IDOK"-style names.
bool UiButtonFromName(const std::string& name, int& button);

// One question put to the driver (not dialogs: see UiDialog).
struct UiPrompt {
    UiKind kind = UiKind::Note;
    std::string caption;
    std::string text;          // the message, prompt or picker title
    unsigned buttons = UiSetOk;  // message boxes: the button set
    // Pickers. The filter is the "Name|*.ext|...||" form.
    std::string filter;
    std::string defaultExt;
    std::string initialName;
    std::string initialFolder;
    unsigned flags = 0;
    bool multiSelect = false;
};

// The driver's reply to a prompt.
struct UiReply {
    int button = UiCancel;           // UiOk, UiCancel, UiYes, UiNo...
    std::string text;                // a password prompt's entry
    std::vector<std::string> paths;  // a picker's choice (empty on Cancel)
    bool answered = false;           // false when the safe default was taken
};

// Called on a live dialog with the number of message pumps that ran since
// the dialog opened (0 at its opening). A modal dialog's callback runs once;
// a modeless dialog's runs at its opening and after every pump until it
// returns true.
using UiDialogCallback = std::function<bool(UiDialog& dialog, int updates)>;

// One scripted answer: what it matches and what it replies. Built with the
// named constructors and the chaining setters:
//   UiAnswer::Question("start splitting").Button(UiYes)
//   UiAnswer::Dialog(104).Set(1001, "12").Check(1002, true).Button(UiOk)
struct UiAnswer {
    UiKind kind = UiKind::Note;
    // Matching: empty texts and kAnyTemplate match anything; caption and
    // text match when they occur in the prompt's caption and text. Template
    // 0 matches the dialogs that have no template (the host's progress
    // display, a property sheet), as the transcript shows them: "dialog 0".
    static constexpr int kAnyTemplate = -1;
    std::string caption;
    std::string text;
    int templateId = kAnyTemplate;
    // Reply. The button defaults to the affirmative one: OK (Yes for a
    // question, the first button of a message box's set). A dialog answer
    // with hasButton false presses no button after its steps. A dialog's
    // button may be named by its label ("Apply"): buttonLabel is then
    // looked up among the dialog's push buttons when the answer acts.
    int button = 0;
    bool hasButton = true;
    std::string buttonLabel;
    std::string value;               // password prompts
    std::vector<std::string> paths;  // pickers
    std::vector<UiStep> steps;       // dialogs, in order, before the button
    int afterUpdates = 0;            // modeless dialogs: act after N pumps
    UiDialogCallback callback;       // dialogs: acts in place of steps and button
    // Menus: the item chosen (a text found anywhere in the menu, Texts for
    // the path through its submenus, or an index of the top level). A menu
    // answer with the button Cancel dismisses the menu.
    UiValue choice;
    // The answer's place among the answers the driver was given (1 for the
    // first of an answers file); the driver sets it.
    int number = 0;

    static UiAnswer Note(std::string text = "");
    static UiAnswer Question(std::string text = "");
    static UiAnswer Password(std::string text = "");
    static UiAnswer MessageBox(std::string text = "");
    static UiAnswer Open(std::vector<std::string> paths);
    static UiAnswer Save(std::string path);
    static UiAnswer Folder(std::string path);
    static UiAnswer Dialog(int templateId);
    static UiAnswer Menu(UiValue choice);
    static UiAnswer Menu(std::string itemText) { return Menu(UiValue::Text(std::move(itemText))); }

    UiAnswer& Caption(std::string value) { caption = std::move(value); return *this; }
    UiAnswer& Text(std::string value) { text = std::move(value); return *this; }
    UiAnswer& Button(int id) { button = id; hasButton = true; buttonLabel.clear(); return *this; }
    UiAnswer& Button(std::string label) { button = 0; hasButton = true; buttonLabel = std::move(label); return *this; }
    UiAnswer& NoButton() { hasButton = false; return *this; }
    UiAnswer& Value(std::string entry) { value = std::move(entry); return *this; }
    UiAnswer& Set(int controlId, UiValue v);
    UiAnswer& Set(int controlId, std::string text) { return Set(controlId, UiValue::Text(std::move(text))); }
    UiAnswer& Check(int controlId, bool checked) { return Set(controlId, UiValue::Check(checked)); }
    UiAnswer& Click(int controlId);
    UiAnswer& DoubleClick(int controlId);
    // A spin or slider position, typed as a number.
    UiAnswer& Set(int controlId, int number) { return Set(controlId, UiValue::Text(std::to_string(number))); }
    UiAnswer& Select(int controlId, UiValue item) { return AddItemStep(UiStep::Kind::Select, controlId, std::move(item)); }
    UiAnswer& Select(int controlId, std::string text) { return Select(controlId, UiValue::Text(std::move(text))); }
    UiAnswer& Expand(int controlId, UiValue item) { return AddItemStep(UiStep::Kind::Expand, controlId, std::move(item)); }
    UiAnswer& Collapse(int controlId, UiValue item) { return AddItemStep(UiStep::Kind::Collapse, controlId, std::move(item)); }
    UiAnswer& Activate(int controlId, UiValue item) { return AddItemStep(UiStep::Kind::Activate, controlId, std::move(item)); }
    UiAnswer& Activate(int controlId);
    UiAnswer& Header(int controlId, int column);
    UiAnswer& RightClick(int controlId);
    UiAnswer& RightClick(int controlId, UiValue item) { return AddItemStep(UiStep::Kind::RightClick, controlId, std::move(item)); }
    UiAnswer& Key(int controlId, std::string keyName);
    UiAnswer& MenuItem(UiValue item);
    UiAnswer& MenuItem(std::string text) { return MenuItem(UiValue::Text(std::move(text))); }
    UiAnswer& Drag(int controlId, std::vector<UiPoint> points);
    UiAnswer& Hover(int controlId);
    // Grids, with cells and rows as the grid counts them.
    UiAnswer& EditCell(int controlId, int row, int column, std::string text);
    UiAnswer& ChooseCell(int controlId, int row, int column, UiValue item);
    UiAnswer& ChooseCell(int controlId, int row, int column, std::string text)
    {
        return ChooseCell(controlId, row, column, UiValue::Text(std::move(text)));
    }
    UiAnswer& ClickCell(int controlId, int row, int column) { return CellStep(UiStep::Kind::Click, controlId, {{row, column}}); }
    UiAnswer& DoubleClickCell(int controlId, int row, int column)
    {
        return CellStep(UiStep::Kind::DoubleClick, controlId, {{row, column}});
    }
    UiAnswer& RightClickCell(int controlId, int row, int column)
    {
        return CellStep(UiStep::Kind::RightClick, controlId, {{row, column}});
    }
    UiAnswer& SelectCells(int controlId, std::vector<UiCell> cells) { return CellStep(UiStep::Kind::Select, controlId, std::move(cells)); }
    UiAnswer& SelectRows(int controlId, std::vector<int> rows);
    UiAnswer& AddStep(UiStep step) { steps.push_back(std::move(step)); return *this; }
    UiAnswer& After(int updates) { afterUpdates = updates; return *this; }
    UiAnswer& Callback(UiDialogCallback fn) { callback = std::move(fn); return *this; }

    // A one-line description for the transcript (kind and what it matches).
    std::string Describe() const;

private:
    UiAnswer& AddItemStep(UiStep::Kind kind, int controlId, UiValue item);
    UiAnswer& CellStep(UiStep::Kind kind, int controlId, std::vector<UiCell> cells);
};

}  // namespace win32
