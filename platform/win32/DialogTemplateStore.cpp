/*
 * Turns dialog templates written as JSON into DialogTemplate records and keeps them in a
 * process-wide map by id. Find answers from the map, or else loads the id's file from the template
 * folder, parses it with Read and registers the result for later calls. Read hands each control to
 * ReadControl, which starts from the kind's row in kKinds and applies named styles from the
 * tables; missing labels are filled in last. Describe writes a template out as text. One mutex
 * guards the map and the folder, and it is not held while a file is read.
 */
#include "win32/DialogTemplate.h"

#include "win32/JsonValue.h"
#include "win32/Module.h"
#include "win32/CommonControls.h"
#include "win32/WindowStyles.h"

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace win32 {

namespace {

// One word of a "styles" list. For a control the clear bits are removed before the set bits are
// added, so a row can swap one value of a multi-bit field for another, or, with set 0, switch off
// a default of the kind.
struct StyleName {
    const char* name;
    DWORD set;
    DWORD clear;
};

// Styles every control may take.
const StyleName kCommonStyles[] = {
    {"disabled", WS_DISABLED, 0}, {"hidden", 0, WS_VISIBLE},     {"group", WS_GROUP, 0},
    {"tabstop", WS_TABSTOP, 0},   {"notabstop", 0, WS_TABSTOP},  {"border", WS_BORDER, 0},
    {"vscroll", WS_VSCROLL, 0},   {"hscroll", WS_HSCROLL, 0},
};

// The static control's type is a number in the low bits, not a set of flags, so "ownerdraw" clears
// the whole field first. Adding SS_OWNERDRAW (0xD) to SS_ICON (0x3) would give 0xF, a different
// type.
const StyleName kStaticStyles[] = {
    {"center", SS_CENTER, 0},   {"right", SS_RIGHT, 0},     {"noprefix", SS_NOPREFIX, 0},
    {"notify", SS_NOTIFY, 0},   {"sunken", SS_SUNKEN, 0},   {"centerimage", SS_CENTERIMAGE, 0},
    {"ownerdraw", SS_OWNERDRAW, SS_TYPEMASK},
};
const StyleName kEditStyles[] = {
    {"multiline", ES_MULTILINE | ES_AUTOVSCROLL, 0}, {"readonly", ES_READONLY, 0},
    {"number", ES_NUMBER, 0},                        {"password", ES_PASSWORD, 0},
    {"wantreturn", ES_WANTRETURN, 0},                {"center", ES_CENTER, 0},
    {"right", ES_RIGHT, 0},                          {"uppercase", ES_UPPERCASE, 0},
    {"lowercase", ES_LOWERCASE, 0},                  {"noautohscroll", 0, ES_AUTOHSCROLL},
};
const StyleName kPushStyles[] = {
    {"default", BS_DEFPUSHBUTTON, BS_TYPEMASK}, {"notify", BS_NOTIFY, 0}, {"multiline", BS_MULTILINE, 0},
    {"icon", BS_ICON, 0},                       {"bitmap", BS_BITMAP, 0}, {"flat", BS_FLAT, 0},
};
// "manual" has no bits of its own. The row lets the name be found for these kinds, and ReadControl
// then rewrites the button type.
const StyleName kCheckStyles[] = {
    {"manual", 0, 0}, {"lefttext", BS_LEFTTEXT, 0}, {"notify", BS_NOTIFY, 0},
};
// The combo type fills the low two bits, hence the 0x3 to clear. The kind starts as
// CBS_DROPDOWNLIST (3), and adding CBS_DROPDOWN (2) without clearing would leave it at 3.
const StyleName kComboStyles[] = {
    {"dropdown", CBS_DROPDOWN, 0x3},         {"simple", CBS_SIMPLE, 0x3},
    {"dropdownlist", CBS_DROPDOWNLIST, 0x3}, {"sort", CBS_SORT, 0},
    {"autohscroll", CBS_AUTOHSCROLL, 0},
};
const StyleName kListStyles[] = {
    {"sort", LBS_SORT, 0},           {"multiple", LBS_MULTIPLESEL, 0},
    {"extended", LBS_EXTENDEDSEL, 0}, {"nonotify", 0, LBS_NOTIFY},
    {"usetabstops", LBS_USETABSTOPS, 0}, {"nointegralheight", LBS_NOINTEGRALHEIGHT, 0},
    {"multicolumn", LBS_MULTICOLUMN, 0},
};
const StyleName kProgressStyles[] = {
    {"smooth", PBS_SMOOTH, 0}, {"vertical", PBS_VERTICAL, 0},
};
// "multiple" and "hideselection" work by taking away bits that the listview kind starts with.
const StyleName kListViewStyles[] = {
    {"multiple", 0, LVS_SINGLESEL},          {"sortascending", LVS_SORTASCENDING, 0},
    {"sortdescending", LVS_SORTDESCENDING, 0}, {"noheader", LVS_NOCOLUMNHEADER, 0},
    {"nosortheader", LVS_NOSORTHEADER, 0},   {"editlabels", LVS_EDITLABELS, 0},
    {"hideselection", 0, LVS_SHOWSELALWAYS},
};
const StyleName kTreeStyles[] = {
    {"nobuttons", 0, TVS_HASBUTTONS}, {"nolines", 0, TVS_HASLINES | TVS_LINESATROOT},
    {"editlabels", TVS_EDITLABELS, 0}, {"disabledragdrop", TVS_DISABLEDRAGDROP, 0},
    {"hideselection", 0, TVS_SHOWSELALWAYS},
};
// The spin kind starts with UDS_ALIGNRIGHT, so "alignleft" has to remove it, and "noalign" removes
// both sides.
const StyleName kSpinStyles[] = {
    {"nobuddyint", 0, UDS_SETBUDDYINT}, {"noautobuddy", 0, UDS_AUTOBUDDY},
    {"alignleft", UDS_ALIGNLEFT, UDS_ALIGNRIGHT}, {"noalign", 0, UDS_ALIGNRIGHT | UDS_ALIGNLEFT},
    {"horz", UDS_HORZ, 0},              {"wrap", UDS_WRAP, 0},
    {"nothousands", UDS_NOTHOUSANDS, 0},
};
const StyleName kSliderStyles[] = {
    {"autoticks", TBS_AUTOTICKS, 0}, {"vert", TBS_VERT, 0}, {"both", TBS_BOTH, 0},
    {"top", TBS_TOP, 0},             {"noticks", TBS_NOTICKS, 0},
};
// The clear column is 0 throughout, and Read uses just the set bits of these rows.
const StyleName kDialogStyles[] = {
    {"popup", WS_POPUP, 0},         {"child", WS_CHILD, 0},         {"caption", WS_CAPTION, 0},
    {"sysmenu", WS_SYSMENU, 0},     {"modalframe", DS_MODALFRAME, 0}, {"center", DS_CENTER, 0},
    {"visible", WS_VISIBLE, 0},     {"control", DS_CONTROL, 0},     {"thickframe", WS_THICKFRAME, 0},
    {"setfont", DS_SETFONT, 0},     {"3dlook", DS_3DLOOK, 0},
};

// What a template's kind word stands for: the window class, the style bits it starts from and the
// style names it accepts besides the common ones. styles is null for kinds that accept the common
// names alone.
struct KindInfo {
    const char* kind;
    const char* className;
    DWORD style;
    const StyleName* styles;
    size_t styleCount;
};

// Expands to the last two fields of a row. The argument must be a real array, because sizeof on a
// pointer would give a wrong count.
#define STYLES(table) table, sizeof(table) / sizeof(table[0])
const KindInfo kKinds[] = {
    {"static", "Static", SS_LEFT, STYLES(kStaticStyles)},
    {"icon", "Static", SS_ICON, STYLES(kStaticStyles)},
    {"bitmap", "Static", SS_BITMAP, STYLES(kStaticStyles)},
    {"frame", "Static", SS_ETCHEDFRAME, STYLES(kStaticStyles)},
    {"group", "Button", BS_GROUPBOX, nullptr, 0},
    {"edit", "Edit", ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, STYLES(kEditStyles)},
    {"push", "Button", BS_PUSHBUTTON | WS_TABSTOP, STYLES(kPushStyles)},
    {"defpush", "Button", BS_DEFPUSHBUTTON | WS_TABSTOP, STYLES(kPushStyles)},
    {"ownerdraw", "Button", BS_OWNERDRAW | WS_TABSTOP, STYLES(kPushStyles)},
    {"check", "Button", BS_AUTOCHECKBOX | WS_TABSTOP, STYLES(kCheckStyles)},
    {"3state", "Button", BS_AUTO3STATE | WS_TABSTOP, STYLES(kCheckStyles)},
    {"radio", "Button", BS_AUTORADIOBUTTON, STYLES(kCheckStyles)},
    {"combo", "ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, STYLES(kComboStyles)},
    {"list", "ListBox", LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, STYLES(kListStyles)},
    {"progress", "msctls_progress32", 0, STYLES(kProgressStyles)},
    {"listview", WC_LISTVIEW, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
     STYLES(kListViewStyles)},
    {"tree", WC_TREEVIEW,
     TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
     STYLES(kTreeStyles)},
    {"spin", UPDOWN_CLASS, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS, STYLES(kSpinStyles)},
    {"slider", TRACKBAR_CLASS, TBS_HORZ | WS_TABSTOP, STYLES(kSliderStyles)},
    {"tab", WC_TABCONTROL, WS_TABSTOP, nullptr, 0},
    {"custom", "", WS_TABSTOP, nullptr, 0},
};
#undef STYLES

// Exact, case-sensitive match. The result points into the static table, and null means the name is
// not in it.
const StyleName* FindStyle(const StyleName* table, size_t count, const std::string& name)
{
    for (size_t i = 0; i < count; ++i) {
        if (name == table[i].name)
            return &table[i];
    }
    return nullptr;
}

// A missing rectangle is accepted and leaves the four values as they were. They are assigned after
// the whole list has passed, so a list with a wrong item changes nothing, though a negative width
// or height is refused after assignment.
bool ReadRect(const JsonValue* v, int& x, int& y, int& cx, int& cy)
{
    if (v == nullptr)
        return true;
    const auto& items = v->Items();
    if (!v->IsArray() || items.size() != 4)
        return false;
    for (const auto& i : items) {
        if (!i.IsInt())
            return false;
    }
    x = items[0].AsInt();
    y = items[1].AsInt();
    cx = items[2].AsInt();
    cy = items[3].AsInt();
    return cx >= 0 && cy >= 0;
}

// Adds the number's bits to what is already there, so it can switch bits on but not off. A missing
// value is accepted and changes nothing.
bool ReadBits(const JsonValue* v, DWORD& bits)
{
    if (v == nullptr)
        return true;
    // The range is tested before the cast, since converting a double outside uint64_t's range is
    // undefined. Casting there and back drops a fraction, so 1.5 becomes 1, differs from the
    // original and is refused.
    if (!v->IsNumber() || v->AsNumber() < 0 || v->AsNumber() > 4294967295.0 ||
        v->AsNumber() != static_cast<double>(static_cast<uint64_t>(v->AsNumber())))
        return false;
    bits |= static_cast<DWORD>(v->AsNumber());
    return true;
}

// Stops at the first key outside the list, so a misspelt key such as "stlye" is an error rather
// than a setting silently ignored.
bool CheckKeys(const JsonValue& object, std::initializer_list<const char*> keys, std::string& error)
{
    for (const auto& m : object.Members()) {
        bool known = false;
        for (const char* k : keys)
            known = known || m.first == k;
        if (!known) {
            error = "unknown key \"" + m.first + "\"";
            return false;
        }
    }
    return true;
}

// On failure item may be partly filled, so the caller has to discard it, as Read does. error then
// holds the reason without the control's number, which Read puts in front.
bool ReadControl(const JsonValue& c, DialogItemTemplate& item, std::string& error)
{
    if (!c.IsObject()) {
        error = "a control is an object";
        return false;
    }
    if (!CheckKeys(c, {"kind", "id", "text", "label", "choices", "rect", "styles", "style", "exstyle", "class"},
                   error))
        return false;
    const JsonValue* kind = c.Find("kind");
    const KindInfo* info = nullptr;
    for (const auto& k : kKinds) {
        if (kind != nullptr && kind->AsString() == k.kind)
            info = &k;
    }
    if (info == nullptr) {
        error = "unknown kind \"" + (kind != nullptr ? kind->AsString() : std::string()) + "\"";
        return false;
    }
    item.kind = info->kind;
    item.className = info->className;
    const JsonValue* cls = c.Find("class");
    // The first test is an exclusive or. A "push" with a class gives true != false and a "custom"
    // without one gives false != true, and both are refused. The second test refuses an empty
    // class name.
    if ((cls != nullptr) != (item.kind == "custom") || (cls != nullptr && cls->AsString().empty())) {
        error = "\"class\" names the window class of a custom control, and only there";
        return false;
    }
    if (cls != nullptr)
        item.className = cls->AsString();
    // The base on which the names and numbers below work. Controls are visible children by
    // default, which is why \"hidden\" is a row that clears WS_VISIBLE.
    item.style = WS_CHILD | WS_VISIBLE | info->style;

    const JsonValue* id = c.Find("id");
    if (id != nullptr && !id->IsInt()) {
        error = "\"id\" is an integer";
        return false;
    }
    // -1 stands for a control without an id. Read exempts it from the duplicate test, so several
    // controls may have it.
    item.id = id != nullptr ? id->AsInt() : -1;
    const JsonValue* text = c.Find("text");
    if (text != nullptr && !text->IsString()) {
        error = "\"text\" is a string";
        return false;
    }
    item.text = text != nullptr ? text->AsString() : "";
    const JsonValue* label = c.Find("label");
    if (label != nullptr && (!label->IsString() || label->AsString().empty())) {
        error = "\"label\" is a text";
        return false;
    }
    item.label = label != nullptr ? label->AsString() : "";
    if (const JsonValue* choices = c.Find("choices")) {
        if (item.kind != "combo" && item.kind != "list") {
            error = "\"choices\" are a combo or list box's";
            return false;
        }
        if (!choices->IsArray()) {
            error = "\"choices\" is a list of texts";
            return false;
        }
        for (const auto& choice : choices->Items()) {
            if (!choice.IsString()) {
                error = "\"choices\" is a list of texts";
                return false;
            }
            item.choices.push_back(choice.AsString());
        }
    }
    if (!ReadRect(c.Find("rect"), item.x, item.y, item.cx, item.cy)) {
        error = "\"rect\" is [x, y, width, height]";
        return false;
    }
    if (const JsonValue* styles = c.Find("styles")) {
        if (!styles->IsArray()) {
            error = "\"styles\" is a list of names";
            return false;
        }
        for (const auto& s : styles->Items()) {
            const std::string& name = s.AsString();
            // The common names are looked up first and the kind's own table second. A name valid
            // for another kind, such as "readonly" on a list, is found in neither and is refused.
            const StyleName* st = FindStyle(kCommonStyles, sizeof kCommonStyles / sizeof kCommonStyles[0], name);
            if (st == nullptr && info->styles != nullptr)
                st = FindStyle(info->styles, info->styleCount, name);
            if (st == nullptr) {
                error = "kind \"" + item.kind + "\" has no style \"" + name + "\"";
                return false;
            }
            if (name == "manual") {
                // The buttons whose state the program sets itself.
                DWORD type = item.style & BS_TYPEMASK;
                // Maps the automatic button types to their manual twins: BS_AUTOCHECKBOX (3) to
                // BS_CHECKBOX (2), BS_AUTO3STATE (6) to BS_3STATE (5) and BS_AUTORADIOBUTTON (9)
                // to BS_RADIOBUTTON (4). The type is a number, so it is replaced as a whole and
                // not changed bit by bit.
                DWORD manual = type == BS_AUTOCHECKBOX ? BS_CHECKBOX
                               : type == BS_AUTO3STATE ? BS_3STATE
                                                       : BS_RADIOBUTTON;
                item.style = (item.style & ~static_cast<DWORD>(BS_TYPEMASK)) | manual;
                continue;
            }
            // Names apply in list order, so of two that contradict each other the later wins:
            // "tabstop" followed by "notabstop" leaves WS_TABSTOP off.
            item.style = (item.style & ~st->clear) | st->set;
        }
    }
    // The raw numbers come after the names and only add bits. A "style" containing WS_VISIBLE
    // therefore makes a control visible again even if "hidden" is in its list.
    if (!ReadBits(c.Find("style"), item.style) || !ReadBits(c.Find("exstyle"), item.exStyle)) {
        error = "\"style\" and \"exstyle\" are unsigned 32-bit numbers";
        return false;
    }
    return true;
}

// Kinds whose caption is their name for a person (the others show a value,
// or a picture named by its resource).
bool CaptionIsName(const std::string& kind)
{
    static const char* const kNamed[] = {"static", "group", "push", "defpush", "ownerdraw", "check", "3state", "radio"};
    for (const char* k : kNamed) {
        if (kind == k)
            return true;
    }
    return false;
}

// The labels of controls whose template gives none (see DialogItemTemplate).
void FillLabels(std::vector<DialogItemTemplate>& items)
{
    for (size_t i = 0; i < items.size(); ++i) {
        DialogItemTemplate& item = items[i];
        if (!item.label.empty())
            continue;
        // A button or static text without a caption falls through to the neighbour rule below,
        // like an edit box.
        if (CaptionIsName(item.kind) && !item.text.empty()) {
            item.label = item.text;
            continue;
        }
        if (i == 0)
            continue;
        // The label comes from the control directly before in template order, not from its
        // position on the dialog. After a static "Name:" an edit gets "Name:", but a second edit
        // right behind it gets nothing, since its neighbour is an edit. The neighbour's text is
        // used, not its label.
        const DialogItemTemplate& before = items[i - 1];
        if (before.kind == "static" || before.kind == "check" || before.kind == "3state" || before.kind == "radio")
            item.label = before.text;
    }
}

std::string Texts(const std::vector<std::string>& texts)
{
    std::string out = "[";
    for (size_t i = 0; i < texts.size(); ++i)
        out += (i == 0 ? "" : ", ") + JsonQuote(texts[i]);
    return out + "]";
}

// The value an answerable control of the template starts with, in the
// transcript's form; empty for the others.
std::string StartValue(const DialogItemTemplate& item)
{
    // A password field's text is masked, so the template's initial password does not appear in the
    // description.
    if (item.kind == "edit")
        return (item.style & ES_PASSWORD) != 0 ? "***" : JsonQuote(item.text);
    if (item.kind == "check" || item.kind == "3state" || item.kind == "radio")
        return "0";
    // A drop-down list starts with no selection, hence null. The other two combo types have an
    // edit field, so they start with the template's text.
    if (item.kind == "combo")
        return (item.style & 0x3) == CBS_DROPDOWNLIST ? "null" : JsonQuote(item.text);
    // A list that allows several selections answers with a list, so it starts as an empty one. A
    // single-selection list starts as null.
    if (item.kind == "list")
        return (item.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0 ? "[]" : "null";
    return std::string();
}

// The template's words for the control's styles that matter to an answer.
std::string StyleWords(const DialogItemTemplate& item)
{
    std::string out;
    if ((item.style & WS_DISABLED) != 0)
        out += " disabled";
    if ((item.style & WS_VISIBLE) == 0)
        out += " hidden";
    // The low style bits mean different things in different window classes: 0x2000 is ES_NUMBER on
    // an edit and BS_MULTILINE on a button. The kind must be checked before such a bit is read.
    if (item.kind == "edit") {
        if ((item.style & ES_READONLY) != 0)
            out += " readonly";
        if ((item.style & ES_NUMBER) != 0)
            out += " number";
        if ((item.style & ES_PASSWORD) != 0)
            out += " password";
        if ((item.style & ES_MULTILINE) != 0)
            out += " multiline";
    }
    if (item.kind == "combo" && (item.style & 0x3) != CBS_DROPDOWNLIST)
        out += " editable";
    if (item.kind == "list" && (item.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0)
        out += " multiple";
    return out;
}

// The mutex guards both fields. An empty folder means that DefaultFolder applies, and templates is
// keyed by the id inside each template.
struct Store {
    std::mutex mutex;
    std::map<int, DialogTemplate> templates;
    std::string folder;
};

// Built on the first call, so it can be used from other static initialisers whatever their order.
Store& TheStore()
{
    static Store store;
    return store;
}

std::string DefaultFolder()
{
    std::string self = ModulePathOfAddress(reinterpret_cast<const void*>(&DefaultFolder));
    // Keeps the path up to and including the last slash: "/opt/app/libx.so" gives
    // "/opt/app/dialogs". Without a slash, npos + 1 wraps to 0, the prefix is empty and the result
    // is the relative "dialogs".
    return self.substr(0, self.find_last_of('/') + 1) + "dialogs";
}

}  // namespace

// Works on a local template and moves it to out at the very end, so out is unchanged on failure.
// It does not touch the store, so it needs no lock.
bool DialogTemplateStore::Read(const std::string& text, DialogTemplate& out, std::string& error)
{
    JsonValue doc;
    if (!JsonValue::Parse(text, doc, error))
        return false;
    if (!doc.IsObject()) {
        error = "a dialog template is a JSON object";
        return false;
    }
    if (!CheckKeys(doc, {"id", "caption", "rect", "styles", "style", "exstyle", "font", "controls"}, error))
        return false;
    DialogTemplate t;
    const JsonValue* id = doc.Find("id");
    // The id is required and positive. The store files the template under it, and Find builds the
    // file name from it.
    if (id == nullptr || !id->IsInt() || id->AsInt() <= 0) {
        error = "\"id\" is a positive integer";
        return false;
    }
    t.id = id->AsInt();
    const JsonValue* caption = doc.Find("caption");
    if (caption != nullptr && !caption->IsString()) {
        error = "\"caption\" is a string";
        return false;
    }
    t.caption = caption != nullptr ? caption->AsString() : "";
    if (!ReadRect(doc.Find("rect"), t.x, t.y, t.cx, t.cy)) {
        error = "\"rect\" is [x, y, width, height]";
        return false;
    }
    if (const JsonValue* styles = doc.Find("styles")) {
        for (const auto& s : styles->Items()) {
            const StyleName* st = FindStyle(kDialogStyles, sizeof kDialogStyles / sizeof kDialogStyles[0], s.AsString());
            if (st == nullptr) {
                error = "a dialog has no style \"" + s.AsString() + "\"";
                return false;
            }
            t.style |= st->set;
        }
    } else {
        // The default look applies when "styles" is missing. A list that is present replaces it,
        // even an empty one, so a template that names "center" must also name "popup" and
        // "caption" to keep them.
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    }
    if (!ReadBits(doc.Find("style"), t.style) || !ReadBits(doc.Find("exstyle"), t.exStyle)) {
        error = "\"style\" and \"exstyle\" are unsigned 32-bit numbers";
        return false;
    }
    if (const JsonValue* font = doc.Find("font")) {
        const auto& f = font->Items();
        if (f.size() != 2 || !f[0].IsString() || !f[1].IsInt()) {
            error = "\"font\" is [name, size]";
            return false;
        }
        t.fontName = f[0].AsString();
        t.fontSize = f[1].AsInt();
    }
    const JsonValue* controls = doc.Find("controls");
    if (controls != nullptr && !controls->IsArray()) {
        error = "\"controls\" is a list";
        return false;
    }
    int n = 0;
    if (controls != nullptr) {
        for (const auto& c : controls->Items()) {
            // Counted from 1, so errors say "control 1" for the first entry.
            ++n;
            DialogItemTemplate item;
            if (!ReadControl(c, item, error)) {
                error = "control " + std::to_string(n) + ": " + error;
                return false;
            }
            // Compares with the controls already accepted, so the error names the second user of
            // an id. If controls 2 and 5 both have id 100, the message is about control 5.
            if (item.id != -1) {
                for (const auto& other : t.items) {
                    if (other.id == item.id) {
                        error = "control " + std::to_string(n) + ": id " + std::to_string(item.id) +
                                " is used twice";
                        return false;
                    }
                }
            }
            t.items.push_back(std::move(item));
        }
    }
    // Done before the template is handed out, so stored copies already have their labels and
    // Describe can print them as they are.
    FillLabels(t.items);
    out = std::move(t);
    return true;
}

// Writes a heading with the dialog's id and caption, then one indented line per control in
// template order: id, label, kind, style words, choices and starting value.
std::string DialogTemplateStore::Describe(const DialogTemplate& dialogTemplate)
{
    std::string out = "dialog " + std::to_string(dialogTemplate.id) + " " + JsonQuote(dialogTemplate.caption) + "\n";
    for (const DialogItemTemplate& item : dialogTemplate.items) {
        // A control without an id shows "-" in place of -1.
        out += "  " + (item.id == -1 ? std::string("-") : std::to_string(item.id)) + " " + JsonQuote(item.label) +
               " " + item.kind + StyleWords(item);
        // Combo and list boxes get this part even when the template gives no choices. They then
        // show null, as opposed to a bracketed list.
        if (item.kind == "combo" || item.kind == "list")
            out += " choices " + (item.choices.empty() ? std::string("null") : Texts(item.choices));
        const std::string start = StartValue(item);
        if (!start.empty())
            out += " default " + start;
        out += "\n";
    }
    return out;
}

bool DialogTemplateStore::Find(int id, DialogTemplate& out, std::string& error)
{
    Store& store = TheStore();
    std::string path;
    {
        // The lock covers the lookup, the copy to out and the reading of the folder. It must end
        // with this block, because Register below takes the same mutex, which a thread cannot lock
        // twice.
        std::lock_guard<std::mutex> lock(store.mutex);
        auto it = store.templates.find(id);
        if (it != store.templates.end()) {
            out = it->second;
            return true;
        }
        path = (store.folder.empty() ? DefaultFolder() : store.folder) + "/" + std::to_string(id) + ".json";
    }
    // A miss is not remembered, so a file added later is found by the next call.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "no dialog template " + std::to_string(id) + " (" + path + " cannot be read)";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    DialogTemplate t;
    if (!Read(text.str(), t, error)) {
        error = path + ": " + error;
        return false;
    }
    // Register files a template under its own id. If 5.json held id 7, it would be stored as 7 and
    // a request for 5 would return the wrong dialog, so the mismatch is an error and nothing is
    // stored.
    if (t.id != id) {
        error = path + ": holds template " + std::to_string(t.id);
        return false;
    }
    // Register copies the template into the map, so it has to come before the move into out.
    Register(t);
    out = std::move(t);
    return true;
}

// Replaces a template with the same id. Find looks in the map first, so a registered template
// takes precedence over a file for that id.
void DialogTemplateStore::Register(const DialogTemplate& dialogTemplate)
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.templates[dialogTemplate.id] = dialogTemplate;
}

// Text that fails to parse leaves the store as it was, and error tells why.
bool DialogTemplateStore::RegisterText(const std::string& text, std::string& error)
{
    DialogTemplate t;
    if (!Read(text, t, error))
        return false;
    Register(t);
    return true;
}

// Keeps the folder. Later Find calls read the files again, while templates that came through
// Register or RegisterText alone are gone until they are registered again.
void DialogTemplateStore::Reset()
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.templates.clear();
}

// The map is emptied along with the change, or Find would go on answering with templates from the
// previous folder. This also drops registered templates, so set the folder before registering any.
void DialogTemplateStore::SetFolder(const std::string& folder)
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.folder = folder;
    store.templates.clear();
}

// Returns a copy made under the lock, with the default filled in when no folder is set.
std::string DialogTemplateStore::Folder()
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    return store.folder.empty() ? DefaultFolder() : store.folder;
}

}  // namespace win32
