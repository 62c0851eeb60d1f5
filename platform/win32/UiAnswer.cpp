/*
 * Builds scripted answers to user-interface prompts and maps kinds, steps and buttons to their
 * names. A static factory such as Dialog() starts an answer of one kind, and chained calls such as
 * Set() and Click() append a UiStep to it, so call order becomes step order. The kind and button
 * tables are searched in both directions, so an edit there changes what is printed as well as what
 * is accepted. Describe() condenses an answer into one line of text.
 */
#include "win32/UiAnswer.h"

#include "win32/JsonValue.h"

#include <cctype>

namespace win32 {

namespace {

struct KindName {
    UiKind kind;
    const char* name;
};

// Order matters where a kind has two names: UiKindName() returns the first match, so Note prints
// as "note", while UiKindFromName() accepts both "note" and "alert".
const KindName kKindNames[] = {
    {UiKind::Note, "note"},         {UiKind::Question, "question"},
    {UiKind::Password, "password"}, {UiKind::MessageBox, "messagebox"},
    {UiKind::OpenFile, "open"},     {UiKind::SaveFile, "save"},
    {UiKind::Folder, "folder"},     {UiKind::Dialog, "dialog"},
    {UiKind::Menu, "menu"},
    // The host's alert is a note; answers may call it either.
    {UiKind::Note, "alert"},
};

// Indexed by the numeric value of UiStep::Kind, so the names must stay in the enum's order. A kind
// inserted in the middle of the enum needs its name at the same place here.
const char* const kStepNames[] = {"set",    "click",  "dblclick", "select", "expand",
                                  "collapse", "activate", "header", "rclick", "key",
                                  "menu",   "drag",   "hover", "edit", "choose"};

struct ButtonName {
    int id;
    const char* name;
};

// Names are stored without the "ID" prefix, which UiButtonFromName() strips from its input before
// comparing.
const ButtonName kButtonNames[] = {
    {UiOk, "OK"},   {UiCancel, "Cancel"}, {UiAbort, "Abort"},       {UiRetry, "Retry"},
    {UiIgnore, "Ignore"}, {UiYes, "Yes"}, {UiNo, "No"}, {UiTryAgain, "TryAgain"},
    {UiContinue, "Continue"},
};

std::string Upper(const std::string& text)
{
    std::string out;
    // std::toupper is undefined for negative values other than EOF, so a char above 0x7F must pass
    // through unsigned char first.
    for (char c : text)
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

UiValue UiValue::Text(std::string value)
{
    UiValue v;
    v.kind = Kind::Text;
    v.text = std::move(value);
    return v;
}

UiValue UiValue::Index(int index)
{
    UiValue v;
    v.kind = Kind::Index;
    v.index = index;
    return v;
}

UiValue UiValue::Texts(std::vector<std::string> values)
{
    UiValue v;
    v.kind = Kind::Texts;
    v.texts = std::move(values);
    return v;
}

// A value past the end of the table gives "?" instead of reading beyond it. A negative value also
// ends up there, because the cast to size_t makes it huge.
const char* UiStepName(UiStep::Kind kind)
{
    size_t at = static_cast<size_t>(kind);
    return at < sizeof kStepNames / sizeof kStepNames[0] ? kStepNames[at] : "?";
}

const char* UiKindName(UiKind kind)
{
    for (const auto& k : kKindNames) {
        if (k.kind == kind)
            return k.name;
    }
    return "?";
}

// The match is exact and case-sensitive, unlike the one for buttons. On failure kind keeps its old
// value.
bool UiKindFromName(const std::string& name, UiKind& kind)
{
    for (const auto& k : kKindNames) {
        if (name == k.name) {
            kind = k.kind;
            return true;
        }
    }
    return false;
}

// An id without a name comes back as its decimal digits, so the result is never empty.
// ReadAnswer() depends on this: it recognises an unnamed id by comparing the result with
// std::to_string(button).
std::string UiButtonName(int button)
{
    for (const auto& b : kButtonNames) {
        if (b.id == button)
            return b.name;
    }
    return std::to_string(button);
}

// Ignores case and an optional "ID" prefix: "idYes" becomes "IDYES", then "YES", and matches
// "Yes". On failure button is left untouched.
bool UiButtonFromName(const std::string& name, int& button)
{
    std::string key = Upper(name);
    // The size test keeps a bare "ID" from being cut to an empty key. compare() starts at position
    // 0, so it does not throw even for an empty name.
    if (key.compare(0, 2, "ID") == 0 && key.size() > 2)
        key = key.substr(2);
    for (const auto& b : kButtonNames) {
        if (key == Upper(b.name)) {
            button = b.id;
            return true;
        }
    }
    return false;
}

UiAnswer UiAnswer::Note(std::string text)
{
    UiAnswer a;
    a.kind = UiKind::Note;
    a.text = std::move(text);
    return a;
}

UiAnswer UiAnswer::Question(std::string text)
{
    UiAnswer a;
    a.kind = UiKind::Question;
    a.text = std::move(text);
    return a;
}

UiAnswer UiAnswer::Password(std::string text)
{
    UiAnswer a;
    a.kind = UiKind::Password;
    a.text = std::move(text);
    return a;
}

UiAnswer UiAnswer::MessageBox(std::string text)
{
    UiAnswer a;
    a.kind = UiKind::MessageBox;
    a.text = std::move(text);
    return a;
}

UiAnswer UiAnswer::Open(std::vector<std::string> paths)
{
    UiAnswer a;
    a.kind = UiKind::OpenFile;
    a.paths = std::move(paths);
    return a;
}

// The single path goes into the same list that Open() fills, so code reading an answer finds the
// paths of all three pickers in one place.
UiAnswer UiAnswer::Save(std::string path)
{
    UiAnswer a;
    a.kind = UiKind::SaveFile;
    a.paths.push_back(std::move(path));
    return a;
}

UiAnswer UiAnswer::Folder(std::string path)
{
    UiAnswer a;
    a.kind = UiKind::Folder;
    a.paths.push_back(std::move(path));
    return a;
}

UiAnswer UiAnswer::Dialog(int id)
{
    UiAnswer a;
    a.kind = UiKind::Dialog;
    a.templateId = id;
    return a;
}

// Returns the answer itself so that calls can be chained. When the chain starts from a factory's
// temporary, copy the result within the same statement; a reference kept from it would dangle.
UiAnswer& UiAnswer::Set(int controlId, UiValue v)
{
    UiStep step;
    step.kind = UiStep::Kind::Set;
    step.controlId = controlId;
    step.value = std::move(v);
    steps.push_back(std::move(step));
    return *this;
}

UiAnswer& UiAnswer::Click(int controlId)
{
    UiStep step;
    step.kind = UiStep::Kind::Click;
    step.controlId = controlId;
    steps.push_back(std::move(step));
    return *this;
}

UiAnswer& UiAnswer::DoubleClick(int controlId)
{
    UiStep step;
    step.kind = UiStep::Kind::DoubleClick;
    step.controlId = controlId;
    steps.push_back(std::move(step));
    return *this;
}

UiAnswer UiAnswer::Menu(UiValue choice)
{
    UiAnswer a;
    a.kind = UiKind::Menu;
    a.choice = std::move(choice);
    return a;
}

// Shared by step kinds that address an item inside a control. hasItem records that value holds an
// item, since the value alone does not tell whether one was given.
UiAnswer& UiAnswer::AddItemStep(UiStep::Kind kind, int controlId, UiValue item)
{
    UiStep step;
    step.kind = kind;
    step.controlId = controlId;
    step.value = std::move(item);
    step.hasItem = true;
    steps.push_back(std::move(step));
    return *this;
}

UiAnswer& UiAnswer::Activate(int controlId)
{
    UiStep step;
    step.kind = UiStep::Kind::Activate;
    step.controlId = controlId;
    steps.push_back(std::move(step));
    return *this;
}

UiAnswer& UiAnswer::Header(int controlId, int column)
{
    UiStep step;
    step.kind = UiStep::Kind::Header;
    step.controlId = controlId;
    step.column = column;
    steps.push_back(std::move(step));
    return *this;
}

UiAnswer& UiAnswer::RightClick(int controlId)
{
    UiStep step;
    step.kind = UiStep::Kind::RightClick;
    step.controlId = controlId;
    steps.push_back(std::move(step));
    return *this;
}

UiAnswer& UiAnswer::Key(int controlId, std::string keyName)
{
    UiStep step;
    step.kind = UiStep::Kind::Key;
    step.controlId = controlId;
    step.key = std::move(keyName);
    steps.push_back(std::move(step));
    return *this;
}

// The one step built here without a controlId: the item alone says what to pick.
UiAnswer& UiAnswer::MenuItem(UiValue item)
{
    UiStep step;
    step.kind = UiStep::Kind::Menu;
    step.value = std::move(item);
    step.hasItem = true;
    steps.push_back(std::move(step));
    return *this;
}

UiAnswer& UiAnswer::Drag(int controlId, std::vector<UiPoint> points)
{
    UiStep step;
    step.kind = UiStep::Kind::Drag;
    step.controlId = controlId;
    step.points = std::move(points);
    steps.push_back(std::move(step));
    return *this;
}

UiAnswer& UiAnswer::Hover(int controlId)
{
    UiStep step;
    step.kind = UiStep::Kind::Hover;
    step.controlId = controlId;
    steps.push_back(std::move(step));
    return *this;
}

UiAnswer& UiAnswer::CellStep(UiStep::Kind kind, int controlId, std::vector<UiCell> cells)
{
    UiStep step;
    step.kind = kind;
    step.controlId = controlId;
    step.cells = std::move(cells);
    steps.push_back(std::move(step));
    return *this;
}

// CellStep() appends the step, so steps.back() is the new one and can still receive its text.
// Nothing may be appended between the two lines.
UiAnswer& UiAnswer::EditCell(int controlId, int row, int column, std::string text)
{
    CellStep(UiStep::Kind::Edit, controlId, {{row, column}});
    steps.back().value = UiValue::Text(std::move(text));
    return *this;
}

UiAnswer& UiAnswer::ChooseCell(int controlId, int row, int column, UiValue item)
{
    CellStep(UiStep::Kind::Choose, controlId, {{row, column}});
    steps.back().value = std::move(item);
    return *this;
}

UiAnswer& UiAnswer::SelectRows(int controlId, std::vector<int> rows)
{
    UiStep step;
    step.kind = UiStep::Kind::Select;
    step.controlId = controlId;
    step.rows = std::move(rows);
    steps.push_back(std::move(step));
    return *this;
}

// Lists the kind plus whichever of template, caption, text and menu choice apply. The button,
// paths, steps and password value are left out, so a password given in value does not show up in
// the line.
std::string UiAnswer::Describe() const
{
    std::string out = UiKindName(kind);
    if (templateId != kAnyTemplate)
        out += " template=" + std::to_string(templateId);
    if (!caption.empty())
        out += " caption=" + JsonQuote(caption);
    if (!text.empty())
        out += " text=" + JsonQuote(text);
    if (kind == UiKind::Menu) {
        if (choice.kind == UiValue::Kind::Index) {
            out += " choice=" + std::to_string(choice.index);
        } else if (choice.kind == UiValue::Kind::Text) {
            out += " choice=" + JsonQuote(choice.text);
        } else {
            std::string path;
            // Joins a menu path with slashes: {"File", "Open"} gives "File/Open". The separator
            // depends on path being non-empty, so a leading empty text adds no slash.
            for (const auto& t : choice.texts)
                path += (path.empty() ? "" : "/") + t;
            out += " choice=" + JsonQuote(path);
        }
    }
    return out;
}

}  // namespace win32
