// The UI driver's hands on a dialog window: what a person can see and do.
#include "win32/Dialog.h"

#include "internal/ControlUi.h"
#include "internal/ListItems.h"
#include "internal/WindowRecord.h"
#include "win32/CommonControls.h"
#include "win32/JsonValue.h"
#include "win32/Menu.h"
#include "win32/UiControlHands.h"

#include <cctype>

namespace win32 {

namespace {

std::string Quoted(const std::string& text)
{
    return JsonQuote(text);
}

std::string Name(int id)
{
    return "control " + std::to_string(id);
}

// EntryOf tests the kinds separately because lists also take an index; edits and buttons accept
// nothing but a single text.
bool IsTextValue(const UiValue& value)
{
    return value.kind == UiValue::Kind::Text;
}

// The type sits in the low style bits as one number, not as flags, so it must be masked out and
// compared whole. BS_AUTOCHECKBOX (3) would otherwise also match a bit test for BS_CHECKBOX (2).
DWORD ButtonType(const WindowRecord* r)
{
    return r->style & BS_TYPEMASK;
}

// Owner-drawn buttons count as push buttons: they have no check state, so they are clicked and
// take no value. A check box drawn with BS_PUSHLIKE keeps its check type and is not matched here.
bool IsPushLike(DWORD type)
{
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW;
}

// A button's text as a person reads it: without the '&' that marks its
// mnemonic ("&&" shows one), in lower case.
std::string ReadableLabel(const std::string& text)
{
    std::string out;
    // "Save && E&xit" becomes "save & exit": at each '&' the index moves on one, so the character
    // after it is copied, even if that is another '&'. A lone '&' at the very end has nothing to
    // mark and is kept.
    for (size_t i = 0; i < text.size(); ++i) {
        // "&x" shows x (underlined), "&&" shows one '&'.
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    }
    return out;
}

// Multi-line edits hold CR LF line ends; a single-line edit takes the text
// up to its first line break, as pasting does.
std::string FitLines(const std::string& text, bool multiline)
{
    // Without a line break find_first_of gives npos, and substr then returns the whole text.
    if (!multiline)
        return text.substr(0, text.find_first_of("\r\n"));
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // The CR of a CR LF pair is dropped here and its LF writes both characters in the next
        // round. So "a\r\nb", "a\nb" and "a\rb" all become "a\r\nb", and text that already fits is
        // not doubled.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (c == '\n' || c == '\r')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

// Does by hand what typing would do: check the value against the edit's styles, shape it, store it
// in the record and notify the parent. The text replaces the old one as a whole. All refusals come
// before the focus moves, so a refused value leaves the edit as it was.
bool TypeIntoEdit(HWND edit, int id, const UiValue& value, std::string& error)
{
    WindowRecord* r = FindWindowRecord(edit);
    if (!IsTextValue(value)) {
        error = Name(id) + " is an edit and takes a text";
        return false;
    }
    if ((r->style & ES_READONLY) != 0) {
        error = Name(id) + " is read-only";
        return false;
    }
    std::string text = FitLines(value.text, (r->style & ES_MULTILINE) != 0);
    // The digits are checked after FitLines, so whatever a single-line edit drops behind its first
    // line break cannot cause a refusal. An empty text passes and clears the field.
    if ((r->style & ES_NUMBER) != 0) {
        for (char c : text) {
            if (c < '0' || c > '9') {
                error = Name(id) + " takes digits only";
                return false;
            }
        }
    }
    // ES_UPPERCASE wins if both case styles are set. The casts to unsigned char are required:
    // toupper and tolower are undefined for negative char values, which bytes of UTF-8 text can
    // be.
    for (char& c : text) {
        if ((r->style & ES_UPPERCASE) != 0)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        else if ((r->style & ES_LOWERCASE) != 0)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Typing stops at the field's limit.
    int limit = static_cast<int>(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0));
    bool cut = limit >= 0 && text.size() > static_cast<size_t>(limit);
    if (cut)
        text = CutUtf8(text, static_cast<size_t>(limit));
    // Moving the focus runs handlers of the program, which may destroy the edit. The record is
    // therefore looked up again, and a vanished edit counts as success because the step did reach
    // the program.
    SetFocus(edit);
    r = FindWindowRecord(edit);
    if (r == nullptr)
        return true;
    r->text = text;
    r->modified = true;
    r->caret = r->topIndex = static_cast<int>(text.size());
    InvalidateRect(edit, nullptr, TRUE);
    // The text is stored before the parent is told, so a handler that reads the edit sees the new
    // value. A handler may also destroy the window, so the record must not be touched after this
    // point.
    NotifyParent(edit, EN_UPDATE);
    NotifyParent(edit, EN_CHANGE);
    if (cut)
        NotifyParent(edit, EN_MAXTEXT);
    return true;
}

// Reaches the wanted state through BM_CLICK rather than by writing the check field, so the
// program's click handling runs as it would for a person. A click on a box that already shows the
// state is spared.
bool SetButtonState(HWND button, int id, const UiValue& value, std::string& error)
{
    WindowRecord* r = FindWindowRecord(button);
    DWORD type = ButtonType(r);
    if (IsPushLike(type) || type == BS_GROUPBOX) {
        error = Name(id) + " takes no value: click it";
        return false;
    }
    bool threeState = type == BS_3STATE || type == BS_AUTO3STATE;
    // -1 stands for "not understood". It remains for a value that is not a text, for an unknown
    // word and for "2" on a box with two states, and all of these end in the same error.
    int want = -1;
    if (IsTextValue(value)) {
        if (value.text == "0" || value.text == "false")
            want = BST_UNCHECKED;
        else if (value.text == "1" || value.text == "true")
            want = BST_CHECKED;
        else if (value.text == "2" && threeState)
            want = BST_INDETERMINATE;
    }
    if (want < 0) {
        error = Name(id) + (threeState ? " takes 0, 1 or 2" : " takes 0 or 1");
        return false;
    }
    bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    // A person cannot uncheck a radio button by clicking it, so only the checked state is
    // accepted. The click is sent even if the button is already checked.
    if (radio) {
        if (want != BST_CHECKED) {
            error = Name(id) + " is a radio button: check another one of its group";
            return false;
        }
        SendMessageA(button, BM_CLICK, 0, 0);
        return true;
    }
    // Click until the box shows the state; a manual box changes only when
    // its program says so, so it gets one click.
    for (int clicks = 0; clicks < 3; ++clicks) {
        r = FindWindowRecord(button);
        if (r == nullptr || r->check == want)
            return true;
        SendMessageA(button, BM_CLICK, 0, 0);
        if (type == BS_CHECKBOX || type == BS_3STATE)
            return true;
    }
    return true;
}

// The entry a value names in a combo or list box, or -1 with the reason.
int EntryOf(const WindowRecord* r, int id, const UiValue& value, std::string& error)
{
    int count = static_cast<int>(r->items.size());
    if (value.kind == UiValue::Kind::Index) {
        if (value.index < 0 || value.index >= count) {
            error = Name(id) + " has no entry " + std::to_string(value.index) + " (" +
                    std::to_string(count) + " entries)";
            return -1;
        }
        return value.index;
    }
    if (value.kind == UiValue::Kind::Text) {
        int at = FindListItemExactCase(r->items, value.text);
        if (at < 0)
            error = Name(id) + " has no entry " + Quoted(value.text);
        return at;
    }
    error = Name(id) + " takes one entry";
    return -1;
}

// An editable combo treats a text that matches no entry as typed input, while a matching text or
// an index selects the entry. A drop-down list has no edit part, so there an unknown text ends as
// an error from EntryOf.
bool SelectInCombo(HWND combo, int id, const UiValue& value, std::string& error)
{
    WindowRecord* r = FindWindowRecord(combo);
    // The low two style bits hold the combo's kind as a number, CBS_DROPDOWNLIST being 3, so they
    // are compared as a whole.
    bool editable = (r->style & 0x3) != CBS_DROPDOWNLIST;
    if (editable && IsTextValue(value) && FindListItemExactCase(r->items, value.text) < 0) {
        // Typed into the edit part.
        std::string text = r->limit > 0 ? CutUtf8(value.text, static_cast<size_t>(r->limit)) : value.text;
        SetFocus(combo);
        r = FindWindowRecord(combo);
        if (r == nullptr)
            return true;
        r->text = text;
        // The typed text is not an entry, so the old selection must go; otherwise the program
        // would read an index that disagrees with the text.
        r->curSel = -1;
        NotifyParent(combo, CBN_EDITUPDATE);
        NotifyParent(combo, CBN_EDITCHANGE);
        return true;
    }
    int at = EntryOf(r, id, value, error);
    if (at < 0)
        return false;
    SetFocus(combo);
    // CB_SETCURSEL does not notify the parent, so the messages that a person's choice would cause
    // are sent by hand. The selection comes first because handlers ask the combo for it.
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    NotifyParent(combo, CBN_SELCHANGE);
    NotifyParent(combo, CBN_SELENDOK);
    return true;
}

// Works out all the entries before it changes anything, so one unknown text leaves the old
// selection intact. The value is the complete new selection: in a multiple-selection list, entries
// it does not name are deselected.
bool SelectInList(HWND list, int id, const UiValue& value, std::string& error)
{
    WindowRecord* r = FindWindowRecord(list);
    if ((r->style & LBS_NOSEL) != 0) {
        error = Name(id) + " shows entries that cannot be selected";
        return false;
    }
    bool multi = (r->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
    std::vector<int> chosen;
    if (value.kind == UiValue::Kind::Texts) {
        // A single-selection list accepts the list form if it holds exactly one text. For a
        // multiple-selection list an empty list is valid and clears the selection.
        if (!multi && value.texts.size() != 1) {
            error = Name(id) + " takes one entry";
            return false;
        }
        for (const auto& text : value.texts) {
            int at = FindListItemExactCase(r->items, text);
            if (at < 0) {
                error = Name(id) + " has no entry " + Quoted(text);
                return false;
            }
            chosen.push_back(at);
        }
    } else {
        int at = EntryOf(r, id, value, error);
        if (at < 0)
            return false;
        chosen.push_back(at);
    }
    SetFocus(list);
    r = FindWindowRecord(list);
    if (r == nullptr)
        return true;
    // The two kinds of list keep their selection in different places: flags on the items for
    // multiple selection, curSel for single. ListValue and UiDoubleClick rely on the same split.
    if (multi) {
        for (auto& item : r->items)
            item.selected = false;
        for (int at : chosen)
            r->items[static_cast<size_t>(at)].selected = true;
        // With nothing chosen there is no last entry, so the caret stays put. Otherwise it goes to
        // the entry named last, not to the lowest one.
        r->caret = chosen.empty() ? r->caret : chosen.back();
    } else {
        // There is exactly one element here: either the list form was checked for size 1 or
        // EntryOf supplied one index.
        r->curSel = chosen.front();
        r->caret = chosen.front();
    }
    if ((r->style & LBS_NOTIFY) != 0)
        NotifyParent(list, LBN_SELCHANGE);
    return true;
}

// Gives JSON: a quoted text or null for a single selection, an array for a multiple one, such as
// ["a", "c"], or [] when nothing is selected. The array follows the order of the items, not the
// order of choosing.
std::string ListValue(const WindowRecord* r)
{
    bool multi = (r->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
    if (!multi) {
        if (r->curSel < 0 || r->curSel >= static_cast<int>(r->items.size()))
            return "null";
        return Quoted(r->items[static_cast<size_t>(r->curSel)].text);
    }
    std::string out = "[";
    for (const auto& item : r->items) {
        if (!item.selected)
            continue;
        // The opening bracket alone has length 1, so anything longer means that an entry has
        // already been written and a comma is due.
        if (out.size() > 1)
            out += ", ";
        out += Quoted(item.text);
    }
    return out + "]";
}

}  // namespace

// Asks the window itself for an object that can describe and operate it. The pointer travels as
// the message result, and an answer of 0 becomes nullptr, on which callers fall back to the
// handling by window class. Callers here use the pointer at once and do not free it.
UiControlHands* ControlHandsOf(HWND control)
{
    if (!IsWindow(control))
        return nullptr;
    return reinterpret_cast<UiControlHands*>(SendMessageA(control, WM_UICONTROL, 0, 0));
}

// Names match with their case, so "Delete" is found and "delete" is not. 0 is no virtual-key code
// and so can serve as "unknown".
int VirtualKeyOfName(const std::string& name)
{
    static const struct {
        const char* name;
        int key;
    } kKeys[] = {{"Delete", VK_DELETE}, {"Return", VK_RETURN}, {"Enter", VK_RETURN}, {"Space", VK_SPACE},
                 {"Up", VK_UP},         {"Down", VK_DOWN},     {"Left", VK_LEFT},    {"Right", VK_RIGHT},
                 {"Home", VK_HOME},     {"End", VK_END},       {"F2", VK_F2},        {"Escape", VK_ESCAPE},
                 {"Insert", VK_INSERT}, {"Tab", VK_TAB},       {"Back", VK_BACK}};
    for (const auto& k : kKeys) {
        if (name == k.name)
            return k.key;
    }
    return 0;
}

// Copies what must still be known after the window is destroyed. The record's modal flag has to be
// right before this runs; RunModalDialog and CreateDialogWindow both set it earlier.
DialogUi::DialogUi(HWND dialog) : m_hWnd(dialog)
{
    if (WindowRecord* r = FindWindowRecord(dialog)) {
        m_templateId = r->templateId;
        m_modeless = !r->modal;
        m_caption = r->text;
    }
}

int DialogUi::UiTemplateId() const
{
    return m_templateId;
}

std::string DialogUi::UiCaption() const
{
    // Refreshes the stored caption while the window lives, since the program may change it. Once
    // the window is gone, the last caption read is returned.
    if (IsWindow(m_hWnd))
        m_caption = WindowText(m_hWnd);
    return m_caption;
}

bool DialogUi::UiIsModeless() const
{
    return m_modeless;
}

bool DialogUi::UiIsOpen() const
{
    // A dialog can have ended while its window still exists: EndDialog marks and hides it, and
    // destruction comes later. Both conditions are needed.
    WindowRecord* r = FindWindowRecord(m_hWnd);
    return r != nullptr && !r->ended;
}

bool DialogUi::UiIsShown() const
{
    return IsWindowVisible(m_hWnd) != FALSE;
}

int DialogUi::UiResult() const
{
    // Answers 0 while the dialog is running. A result read between EndDialog and the destruction
    // of the window is stored, so later calls still get it when the record is gone.
    if (WindowRecord* r = FindWindowRecord(m_hWnd))
        m_result = r->ended ? static_cast<int>(r->result) : 0;
    return m_result;
}

// Takes a fresh snapshot on each call, in the order of DialogControls. The built-in classes are
// tested first; a window of another class is asked for its hands and left out if it has none. Push
// buttons and group boxes hold no value and are skipped.
std::vector<UiControl> DialogUi::UiControls() const
{
    std::vector<UiControl> controls;
    if (FindWindowRecord(m_hWnd) == nullptr)
        return controls;
    for (HWND c : DialogControls(m_hWnd)) {
        WindowRecord* r = FindWindowRecord(c);
        if (r == nullptr)
            continue;
        UiControl control;
        control.id = r->id;
        control.label = r->label;
        if (r->className == WC_EDIT) {
            control.kind = "edit";
            control.value = Quoted(r->text);
            // The value is filled in for a password edit as well; this flag is what tells the
            // reader to treat it differently.
            control.secret = (r->style & ES_PASSWORD) != 0;
        } else if (r->className == WC_BUTTON) {
            DWORD type = ButtonType(r);
            if (IsPushLike(type) || type == BS_GROUPBOX)
                continue;
            control.kind = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON ? "radio" : "check";
            control.value = std::to_string(r->check);
        } else if (r->className == WC_COMBOBOX) {
            control.kind = "combo";
            control.value = Quoted(r->text);
            control.hasChoices = true;
            for (const auto& item : r->items)
                control.choices.push_back(item.text);
        } else if (r->className == WC_LISTBOX) {
            control.kind = "list";
            control.value = ListValue(r);
            control.hasChoices = true;
            for (const auto& item : r->items)
                control.choices.push_back(item.text);
        } else if (r->className == PROGRESS_CLASS) {
            control.kind = "progress";
            // Reads like "40 of 0..100": the position, then both ends of the range.
            control.value = std::to_string(r->position) + " of " + std::to_string(r->rangeLow) + ".." +
                            std::to_string(r->rangeHigh);
        } else if (r->className == WC_LISTVIEW) {
            control.kind = "listview";
            control.value = ListViewValue(c);
            control.lines = ListViewLines(c);
        } else if (r->className == WC_TREEVIEW) {
            control.kind = "tree";
            control.value = TreeViewValue(c);
        } else if (r->className == UPDOWN_CLASS) {
            control.kind = "spin";
            control.value = UpDownValue(c);
        } else if (r->className == TRACKBAR_CLASS) {
            control.kind = "slider";
            control.value = TrackbarValue(c);
        } else if (r->className == WC_TABCONTROL) {
            control.kind = "tab";
            control.value = TabValue(c);
        } else if (r->className == WC_STATIC) {
            DWORD type = r->style & SS_TYPEMASK;
            // Labels no code refers to and pictures carry no value.
            if (r->id == -1 || r->id == 0xFFFF || type == SS_ICON || type == SS_BITMAP ||
                type == SS_ETCHEDFRAME || type == SS_OWNERDRAW)
                continue;
            control.kind = "static";
            control.value = Quoted(r->text);
        } else if (UiControlHands* hands = ControlHandsOf(c)) {
            if (!hands->UiDescribe(control))
                continue;
            // Set again after UiDescribe, which received the whole control and may have written
            // its own label; the one from the record wins.
            control.label = r->label;
        } else {
            continue;
        }
        controls.push_back(std::move(control));
    }
    return controls;
}

// Looks for a push button by its window text or its template label and returns the id of the first
// match, or 0. "OK" finds "&OK". The wanted label is only put in lower case, so it must come
// without mnemonic marks. Hidden and disabled buttons match too; UiClick then gives the reason for
// refusing them.
int DialogUi::UiButtonWithLabel(const std::string& label) const
{
    std::string wanted;
    for (char ch : label)
        wanted += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // An empty label must stop here, or it would match the first push button that has no text.
    if (wanted.empty() || FindWindowRecord(m_hWnd) == nullptr)
        return 0;
    for (HWND c : DialogControls(m_hWnd)) {
        WindowRecord* r = FindWindowRecord(c);
        if (r == nullptr || r->className != WC_BUTTON || !IsPushLike(ButtonType(r)))
            continue;
        if (ReadableLabel(r->text) == wanted || ReadableLabel(r->label) == wanted)
            return r->id;
    }
    return 0;
}

// The common gate for steps on a control: it must exist, be visible and be enabled, and the first
// test that fails supplies the error. FindDialogControl prefers a visible control, so "is hidden"
// means that no control with this id is visible.
HWND DialogUi::Reachable(int controlId, std::string& error) const
{
    if (!IsWindow(m_hWnd)) {
        error = "the dialog is gone";
        return nullptr;
    }
    HWND c = FindDialogControl(m_hWnd, controlId);
    if (c == nullptr) {
        error = "no " + Name(controlId);
        return nullptr;
    }
    if (!IsWindowVisible(c)) {
        error = Name(controlId) + " is hidden";
        return nullptr;
    }
    // The dialog itself must be enabled too. While it owns a running modal dialog, RunModalDialog
    // keeps it disabled, and a person could not reach its controls either.
    if (!IsWindowEnabled(c) || !IsWindowEnabled(m_hWnd)) {
        error = Name(controlId) + " is disabled";
        return nullptr;
    }
    return c;
}

bool DialogUi::UiSetValue(int controlId, const UiValue& value, std::string& error)
{
    HWND c = Reachable(controlId, error);
    if (c == nullptr)
        return false;
    // A control with its own hands goes first, whatever its class is. The value is wrapped in a
    // Set step so that UiAct is the single entry for such controls; the text it may show is
    // dropped.
    if (UiControlHands* hands = ControlHandsOf(c)) {
        UiStep step;
        step.kind = UiStep::Kind::Set;
        step.controlId = controlId;
        step.value = value;
        std::string shown;
        return hands->UiAct(Name(controlId), step, shown, error);
    }
    std::string cls = WindowClassName(c);
    if (cls == WC_EDIT)
        return TypeIntoEdit(c, controlId, value, error);
    if (cls == WC_BUTTON)
        return SetButtonState(c, controlId, value, error);
    if (cls == WC_COMBOBOX)
        return SelectInCombo(c, controlId, value, error);
    if (cls == WC_LISTBOX)
        return SelectInList(c, controlId, value, error);
    if (cls == UPDOWN_CLASS)
        return UpDownSetValue(c, Name(controlId), value, error);
    if (cls == TRACKBAR_CLASS)
        return TrackbarSetValue(c, Name(controlId), value, error);
    error = Name(controlId) + " takes no value";
    return false;
}

bool DialogUi::UiClick(int controlId, std::string& error)
{
    HWND dialog = m_hWnd;
    // This applies only if the control does not exist. A hidden or disabled OK button goes on to
    // Reachable and is refused there.
    if (IsWindow(dialog) && FindDialogControl(dialog, controlId) == nullptr &&
        (controlId == IDOK || controlId == IDCANCEL)) {
        // Enter and Escape send these commands even without their buttons.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(controlId, BN_CLICKED), 0);
        return true;
    }
    HWND c = Reachable(controlId, error);
    if (c == nullptr)
        return false;
    if (ControlHandsOf(c) != nullptr)
        return ActOnHands(c, UiStep::Kind::Click, controlId, error);
    WindowRecord* r = FindWindowRecord(c);
    if (r->className == WC_BUTTON && ButtonType(r) != BS_GROUPBOX) {
        SendMessageA(c, BM_CLICK, 0, 0);
        return true;
    }
    // A static without SS_NOTIFY does not report clicks to its parent, so clicking it is an error
    // rather than a silent success.
    if (r->className == WC_STATIC && (r->style & SS_NOTIFY) != 0) {
        SendMessageA(c, WM_LBUTTONDOWN, 0, 0);
        return true;
    }
    error = Name(controlId) + " cannot be clicked";
    return false;
}

bool DialogUi::UiDoubleClick(int controlId, std::string& error)
{
    HWND c = Reachable(controlId, error);
    if (c == nullptr)
        return false;
    if (ControlHandsOf(c) != nullptr)
        return ActOnHands(c, UiStep::Kind::DoubleClick, controlId, error);
    WindowRecord* r = FindWindowRecord(c);
    if (r->className == WC_LISTBOX) {
        bool multi = (r->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
        // The selection must be made by an earlier step, as a double-click names no entry.
        // Multiple-selection lists keep it in the item flags, hence the count by message, while
        // single ones have it in curSel.
        bool any = multi ? SendMessageA(c, LB_GETSELCOUNT, 0, 0) > 0 : r->curSel >= 0;
        if (!any) {
            error = Name(controlId) + " has no selected entry to double-click";
            return false;
        }
        if ((r->style & LBS_NOTIFY) != 0)
            NotifyParent(c, LBN_DBLCLK);
        return true;
    }
    // The list part of a simple combo is permanently visible, so it alone can be double-clicked;
    // the other kinds close their list at the first click.
    if (r->className == WC_COMBOBOX && (r->style & 0x3) == CBS_SIMPLE) {
        NotifyParent(c, CBN_DBLCLK);
        return true;
    }
    if (r->className == WC_BUTTON && ButtonType(r) != BS_GROUPBOX) {
        // A real double-click begins with a complete click, so the program gets that first and the
        // double-click message after it.
        SendMessageA(c, BM_CLICK, 0, 0);
        SendMessageA(c, WM_LBUTTONDBLCLK, 0, 0);
        return true;
    }
    if (r->className == WC_STATIC && (r->style & SS_NOTIFY) != 0) {
        SendMessageA(c, WM_LBUTTONDBLCLK, 0, 0);
        return true;
    }
    if (r->className == WC_LISTVIEW)
        return ListViewActivate(c, Name(controlId), nullptr, error);
    if (r->className == WC_TREEVIEW)
        return TreeViewActivate(c, Name(controlId), nullptr, error);
    error = Name(controlId) + " cannot be double-clicked";
    return false;
}

// Sends a step to the code that fits the control: its own hands, then the helpers by window class.
// A branch that finds no match breaks out of the switch and shares the error at the end, so a new
// case should either return or break.
bool DialogUi::UiAct(const UiStep& step, std::string& shown, std::string& error)
{
    // A menu step concerns the dialog's menu bar and has no control, so it must be handled before
    // Reachable looks for one.
    if (step.kind == UiStep::Kind::Menu)
        return ChooseFromMenuBar(step.value, error);
    HWND c = Reachable(step.controlId, error);
    if (c == nullptr)
        return false;
    std::string name = Name(step.controlId);
    if (UiControlHands* hands = ControlHandsOf(c))
        return hands->UiAct(name, step, shown, error);
    std::string cls = WindowClassName(c);
    // The null pointer lets the helpers tell a step without an item from one that names an item.
    const UiValue* item = step.hasItem ? &step.value : nullptr;
    bool list = cls == WC_LISTVIEW;
    bool tree = cls == WC_TREEVIEW;
    switch (step.kind) {
    case UiStep::Kind::Select:
        if (list)
            return ListViewSelect(c, name, step.value, error);
        if (tree)
            return TreeViewSelect(c, name, step.value, error);
        if (cls == WC_TABCONTROL)
            return TabSelect(c, name, step.value, error);
        if (cls == WC_LISTBOX || cls == WC_COMBOBOX)
            return UiSetValue(step.controlId, step.value, error);
        break;
    case UiStep::Kind::Expand:
    case UiStep::Kind::Collapse:
        if (tree)
            return TreeViewExpand(c, name, step.value, step.kind == UiStep::Kind::Expand, error);
        break;
    case UiStep::Kind::Activate:
        if (list)
            return ListViewActivate(c, name, item, error);
        if (tree)
            return TreeViewActivate(c, name, item, error);
        break;
    case UiStep::Kind::Header:
        if (list)
            return ListViewHeader(c, name, step.column, error);
        break;
    case UiStep::Kind::RightClick:
        if (list)
            return ListViewRightClick(c, name, item, error);
        if (tree)
            return TreeViewRightClick(c, name, item, error);
        // A plain control can be right-clicked only as a whole. If the step names an item, it
        // falls through to the error, which then adds "with an item".
        if (item == nullptr)
            return RightClick(c);
        break;
    case UiStep::Kind::Key: {
        // The name is resolved before anything is sent, so an unknown key neither moves the focus
        // nor reaches the control.
        int key = VirtualKeyOfName(step.key);
        if (key == 0) {
            error = "no key named " + JsonQuote(step.key);
            return false;
        }
        if (list)
            return ListViewKey(c, name, key, error);
        if (tree)
            return TreeViewKey(c, name, key, error);
        SetFocus(c);
        // The 1 in lParam is the repeat count: one press.
        SendMessageA(c, WM_KEYDOWN, static_cast<WPARAM>(key), 1);
        SendMessageA(c, WM_KEYUP, static_cast<WPARAM>(key), 1);
        return true;
    }
    case UiStep::Kind::Drag:
        return Drag(c, step.points, error);
    case UiStep::Kind::Hover:
        if (!ToolTipTextOf(c, shown)) {
            error = name + " shows no tool-tip";
            return false;
        }
        return true;
    default:
        break;
    }
    error = name + " cannot take a " + UiStepName(step.kind) + " step" +
            (step.hasItem && !list && !tree ? " with an item" : "");
    return false;
}

bool DialogUi::ChooseFromMenuBar(const UiValue& item, std::string& error)
{
    HMENU bar = GetMenu(m_hWnd);
    if (bar == nullptr) {
        error = "the dialog has no menu bar";
        return false;
    }
    if (!IsWindowEnabled(m_hWnd)) {
        error = "the dialog is disabled";
        return false;
    }
    // Programs enable, disable or check their menu items in answer to WM_INITMENU, so it has to
    // come before the choice is resolved against the menu.
    SendMessageA(m_hWnd, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
    int command = 0;
    std::string label;
    if (!ResolveMenuChoice(bar, m_hWnd, item, command, label, error))
        return false;
    // A high word of 0 marks the command as coming from a menu.
    SendMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    return true;
}

bool DialogUi::RightClick(HWND control)
{
    // The point lies just inside the top left corner. The button messages carry it in client
    // coordinates, while WM_CONTEXTMENU takes screen coordinates, so both forms are kept. The
    // cursor is moved as well for programs that ask where it is.
    POINT at{2, 2};
    ClientToScreen(control, &at);
    SetCursorPos(at.x, at.y);
    LPARAM client = MAKELPARAM(2, 2);
    SendMessageA(control, WM_RBUTTONDOWN, MK_RBUTTON, client);
    SendMessageA(control, WM_RBUTTONUP, 0, client);
    // A handler of the button messages may have destroyed the control.
    if (IsWindow(control))
        SendMessageA(control, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control), MAKELPARAM(at.x, at.y));
    return true;
}

bool DialogUi::Drag(HWND control, const std::vector<UiPoint>& points, std::string& error)
{
    if (points.empty()) {
        error = Name(GetDlgCtrlID(control)) + ": a drag needs a point";
        return false;
    }
    // Each message goes to the window that holds the capture, if any, with
    // the point in its client coordinates; the cursor follows the mouse.
    auto send = [&](UINT message, WPARAM keys, const UiPoint& p) {
        POINT screen{p.x, p.y};
        ClientToScreen(control, &screen);
        SetCursorPos(screen.x, screen.y);
        // Asked anew for every message, because the program usually takes the capture while
        // handling the button press and may release it during the drag.
        HWND target = GetCapture();
        if (target == nullptr)
            target = control;
        if (!IsWindow(target))
            return;
        POINT local = screen;
        ScreenToClient(target, &local);
        if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN)
            SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(HTCLIENT, message));
        SendMessageA(target, message, keys, MAKELPARAM(local.x, local.y));
    };
    // The first point presses, the others move and the last one also releases. A single point
    // gives a press and a release in the same place, which is a plain click.
    send(WM_LBUTTONDOWN, MK_LBUTTON, points.front());
    for (size_t i = 1; i < points.size(); ++i)
        send(WM_MOUSEMOVE, MK_LBUTTON, points[i]);
    send(WM_LBUTTONUP, 0, points.back());
    return true;
}

// Wraps a click or double-click in a step for a control with its own hands. The step carries no
// item, and any text the hands show is dropped.
bool DialogUi::ActOnHands(HWND control, UiStep::Kind kind, int controlId, std::string& error)
{
    UiStep step;
    step.kind = kind;
    step.controlId = controlId;
    std::string shown;
    UiControlHands* hands = ControlHandsOf(control);
    return hands != nullptr && hands->UiAct(Name(controlId), step, shown, error);
}

void DialogUi::UiClose()
{
    HWND dialog = m_hWnd;
    if (!IsWindow(dialog))
        return;
    SendMessageA(dialog, WM_CLOSE, 0, 0);
    // The program may answer WM_CLOSE by destroying the window, so the record is looked up again.
    // A modal dialog that ignored the message is ended as cancelled; a modeless one is left to its
    // program.
    WindowRecord* r = FindWindowRecord(dialog);
    if (r != nullptr && r->modal && !r->ended)
        EndDialog(dialog, IDCANCEL);
}

void DialogUi::UiPump()
{
    DispatchPosted(nullptr, -1);
}

}  // namespace win32
