/*
 * Turns a JSON list into UiAnswer objects, refusing whatever it does not recognise. Read() parses
 * the text and hands each entry to ReadAnswer(), which checks the keys against the answer's kind
 * and passes a dialog's "steps" through ReadSteps() to ReadStep(). The small Read... helpers
 * convert single values and report failure by returning false. Messages gain a prefix at each
 * level on the way out, for example "answer 2: step 1: bad control id". The caller's list changes
 * only when the whole text has been accepted.
 */
#include "win32/UiAnswersReader.h"

#include "win32/JsonValue.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace win32 {

namespace {

bool IsPicker(UiKind kind)
{
    return kind == UiKind::OpenFile || kind == UiKind::SaveFile || kind == UiKind::Folder;
}

// Accepts a whole decimal number with an optional sign: "1001" and "-1" pass, while "12a" fails
// because strtol stops at the "a". id is written only on success.
bool ParseControlId(const std::string& text, int& id)
{
    if (text.empty())
        return false;
    // strtol sets errno on overflow but does not clear it on success, so a stale value would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // Where long is 32 bits, overflow shows up only in errno; where it is 64 bits, the explicit
    // limits do the work. The lower limit is written as a subtraction because 2147483648 does not
    // fit a 32-bit long.
    if (*end != '\0' || errno != 0 || value < -2147483647L - 1 || value > 2147483647L)
        return false;
    id = static_cast<int>(value);
    return true;
}

// A control id given as a number or as a button name ("OK").
bool ReadId(const JsonValue& v, int& id)
{
    if (v.IsInt()) {
        id = v.AsInt();
        return true;
    }
    return v.IsString() && UiButtonFromName(v.AsString(), id);
}

// The JSON type decides the kind of value: a number becomes text, so 5 means the text "5" and not
// a position. A position has to be written as {"index": 5}. Null ends in the default branch and is
// refused.
bool ReadValue(const JsonValue& v, UiValue& out, std::string& error)
{
    switch (v.GetType()) {
    case JsonValue::Type::String:
        out = UiValue::Text(v.AsString());
        return true;
    case JsonValue::Type::Bool:
        out = UiValue::Check(v.AsBool());
        return true;
    case JsonValue::Type::Number:
        if (v.IsInt()) {
            out = UiValue::Text(std::to_string(v.AsInt()));
        } else {
            // 15 significant digits keep 0.1 as "0.1", where 17 would show the binary rounding
            // error. The longest result, with sign, point and exponent, fits well within 40
            // characters.
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.15g", v.AsNumber());
            out = UiValue::Text(buf);
        }
        return true;
    case JsonValue::Type::Array: {
        std::vector<std::string> texts;
        for (const auto& item : v.Items()) {
            if (!item.IsString()) {
                error = "a list of selections holds only texts";
                return false;
            }
            texts.push_back(item.AsString());
        }
        out = UiValue::Texts(std::move(texts));
        return true;
    }
    case JsonValue::Type::Object: {
        const JsonValue* index = v.Find("index");
        // Requiring exactly one member refuses an object with extra keys instead of silently
        // ignoring them. The index is not range-checked here, so a negative one passes.
        if (index == nullptr || !index->IsInt() || v.Members().size() != 1) {
            error = "a value object is {\"index\": n}";
            return false;
        }
        out = UiValue::Index(index->AsInt());
        return true;
    }
    default:
        error = "a control value is a text, number, true/false, list or {\"index\": n}";
        return false;
    }
}

// An item of a list view, tree, tab control or menu: a text, a list of
// texts or {"index": n}.
bool ReadItem(const JsonValue& v, UiValue& out, std::string& error)
{
    // Numbers and true/false are turned away before ReadValue() would accept them; a bare 3 could
    // otherwise pass as the text "3" when an index was meant.
    if (v.IsString() || v.IsArray() || v.IsObject())
        return ReadValue(v, out, error);
    error = "an item is a text, a list of texts or {\"index\": n}";
    return false;
}

bool ReadPoint(const JsonValue& v, UiPoint& point)
{
    // Items() is called before the type is known, so this relies on it being callable on a value
    // that is not an array. point is written only once both coordinates have been checked.
    const auto& xy = v.Items();
    if (!v.IsArray() || xy.size() != 2 || !xy[0].IsInt() || !xy[1].IsInt())
        return false;
    point.x = xy[0].AsInt();
    point.y = xy[1].AsInt();
    return true;
}

// A grid cell: [row, column].
bool ReadCell(const JsonValue& v, UiCell& cell)
{
    const auto& rc = v.Items();
    if (!v.IsArray() || rc.size() != 2 || !rc[0].IsInt() || !rc[1].IsInt())
        return false;
    cell.row = rc[0].AsInt();
    cell.column = rc[1].AsInt();
    return true;
}

// The optional "cell" of a step; false when it is there and malformed.
bool ReadOptionalCell(const JsonValue& s, UiStep& step)
{
    const JsonValue* cell = s.Find("cell");
    if (cell == nullptr)
        return true;
    UiCell c;
    if (!ReadCell(*cell, c))
        return false;
    step.cells.push_back(c);
    return true;
}

// A Select's "cells" ([[r, c], ...]) or "rows" ([r, ...]).
bool ReadGridSelection(const JsonValue& s, UiStep& step)
{
    // With neither key present this succeeds and adds nothing, which is what a Select by "item"
    // needs. An empty list is refused. Cells added before a bad one do no harm, since ReadStep()
    // then drops the whole step.
    if (const JsonValue* cells = s.Find("cells")) {
        if (!cells->IsArray() || cells->Items().empty())
            return false;
        for (const auto& v : cells->Items()) {
            UiCell c;
            if (!ReadCell(v, c))
                return false;
            step.cells.push_back(c);
        }
    }
    if (const JsonValue* rows = s.Find("rows")) {
        if (!rows->IsArray() || rows->Items().empty())
            return false;
        for (const auto& v : rows->Items()) {
            if (!v.IsInt())
                return false;
            step.rows.push_back(v.AsInt());
        }
    }
    return true;
}

// The keys a step of each kind may have besides its own.
bool OnlyKeys(const JsonValue& s, std::initializer_list<const char*> keys)
{
    // Callers include the step's own verb in keys, as in {"set", "value"}; without it the verb
    // itself would count as unknown.
    for (const auto& m : s.Members()) {
        bool known = false;
        for (const char* k : keys)
            known = known || m.first == k;
        if (!known)
            return false;
    }
    return true;
}

const char kStepForms[] =
    "a step is {\"set\": id, \"value\": v}, {\"click\": id}, {\"dblclick\": id}, "
    "{\"select\"|\"expand\"|\"collapse\": id, \"item\": i}, {\"activate\"|\"rclick\": id[, \"item\": i]}, "
    "{\"header\": id, \"column\": n}, {\"key\": id, \"press\": name}, {\"menu\": i}, "
    "{\"drag\": id, \"from\": [x, y][, \"via\": [[x, y], ...]], \"to\": [x, y]}, {\"hover\": id}; "
    "on grids {\"edit\": id, \"cell\": [r, c], \"value\": text}, {\"choose\": id, \"cell\": [r, c], "
    "\"item\": i}, {\"click\"|\"dblclick\"|\"rclick\": id, \"cell\": [r, c]} or "
    "{\"select\": id, \"cells\": [[r, c], ...]} or {\"select\": id, \"rows\": [r, ...]}";

// Finds the verb, reads its target, checks the keys that belong to that kind, and appends the step
// to a only when all of it is valid. error must be empty on entry, because the menu branch uses
// that to tell whether ReadItem() left a message.
bool ReadStep(const JsonValue& s, UiAnswer& a, std::string& error)
{
    if (!s.IsObject() || s.Members().empty()) {
        error = kStepForms;
        return false;
    }
    // The step's verb is whichever of its keys names a step kind.
    const JsonValue::Member* verbMember = nullptr;
    UiStep step;
    // The first key that names a kind wins. Argument keys such as "item" or "cell" are not step
    // names, so they cannot be taken for the verb. A second verb, as in {"click": 1, "hover": 1},
    // is refused later by the key checks. The loop needs kinds numbered from 0 with Choose as the
    // last.
    for (const auto& m : s.Members()) {
        for (int k = 0; k <= static_cast<int>(UiStep::Kind::Choose) && verbMember == nullptr; ++k) {
            if (m.first == UiStepName(static_cast<UiStep::Kind>(k))) {
                step.kind = static_cast<UiStep::Kind>(k);
                verbMember = &m;
            }
        }
    }
    if (verbMember == nullptr) {
        error = kStepForms;
        return false;
    }
    const std::string& verb = verbMember->first;
    const JsonValue& target = verbMember->second;
    // A menu step's target is an item, not a control id, so it must be handled before ReadId()
    // below.
    if (step.kind == UiStep::Kind::Menu) {
        if (!OnlyKeys(s, {"menu"}) || !ReadItem(target, step.value, error)) {
            error = error.empty() ? kStepForms : error;
            return false;
        }
        step.hasItem = true;
        a.AddStep(std::move(step));
        return true;
    }
    if (!ReadId(target, step.controlId)) {
        error = "bad control id";
        return false;
    }
    // Looked up once for all kinds. The switch decides whether an item is allowed or required; the
    // conversion happens after it.
    const JsonValue* item = s.Find("item");
    bool ok = true;
    switch (step.kind) {
    case UiStep::Kind::Set: {
        const JsonValue* value = s.Find("value");
        ok = OnlyKeys(s, {"set", "value"}) && value != nullptr;
        // Returns at once to keep ReadValue()'s specific message, which the general text set for
        // !ok would overwrite.
        if (ok && !ReadValue(*value, step.value, error))
            return false;
        break;
    }
    case UiStep::Kind::Click:
    case UiStep::Kind::DoubleClick:
        ok = OnlyKeys(s, {verb.c_str(), "cell"}) && ReadOptionalCell(s, step);
        break;
    case UiStep::Kind::Hover:
        ok = s.Members().size() == 1;
        break;
    case UiStep::Kind::Select: {
        // Exactly one way of selecting may be given: {"select": 5, "rows": [0, 2]} counts 1 and
        // passes, adding "item" makes it 2, and {"select": 5} alone counts 0.
        int given = (item != nullptr ? 1 : 0) + (s.Find("cells") != nullptr ? 1 : 0) +
                    (s.Find("rows") != nullptr ? 1 : 0);
        ok = OnlyKeys(s, {"select", "item", "cells", "rows"}) && given == 1 && ReadGridSelection(s, step);
        break;
    }
    case UiStep::Kind::Expand:
    case UiStep::Kind::Collapse:
        ok = OnlyKeys(s, {verb.c_str(), "item"}) && item != nullptr;
        break;
    case UiStep::Kind::Activate:
        ok = OnlyKeys(s, {verb.c_str(), "item"});
        break;
    case UiStep::Kind::RightClick:
        // An item and a cell are two ways to name the spot, so at most one may appear. With
        // neither, the click is on the control as a whole.
        ok = OnlyKeys(s, {verb.c_str(), "item", "cell"}) && (item == nullptr || s.Find("cell") == nullptr) &&
             ReadOptionalCell(s, step);
        break;
    case UiStep::Kind::Edit: {
        const JsonValue* value = s.Find("value");
        // "cell" is tested explicitly because ReadOptionalCell() treats a missing one as success.
        // The value is limited to text or number, which ReadValue() both stores as text.
        ok = OnlyKeys(s, {"edit", "cell", "value"}) && s.Find("cell") != nullptr && ReadOptionalCell(s, step) &&
             value != nullptr && (value->IsString() || value->IsNumber());
        if (ok && !ReadValue(*value, step.value, error))
            return false;
        break;
    }
    case UiStep::Kind::Choose:
        // Narrower than ReadItem(): a list of texts is refused, since a choice in a cell is one
        // text or one index.
        ok = OnlyKeys(s, {"choose", "cell", "item"}) && s.Find("cell") != nullptr && ReadOptionalCell(s, step) &&
             item != nullptr && (item->IsString() || item->IsObject());
        break;
    case UiStep::Kind::Header: {
        const JsonValue* column = s.Find("column");
        ok = OnlyKeys(s, {"header", "column"}) && column != nullptr && column->IsInt();
        // column may be null when ok is false, so it is read only after the check. The 0 is never
        // used, because the step is then dropped.
        step.column = ok ? column->AsInt() : 0;
        break;
    }
    case UiStep::Kind::Key: {
        const JsonValue* press = s.Find("press");
        ok = OnlyKeys(s, {"key", "press"}) && press != nullptr && press->IsString();
        step.key = ok ? press->AsString() : std::string();
        break;
    }
    case UiStep::Kind::Drag: {
        const JsonValue* from = s.Find("from");
        const JsonValue* to = s.Find("to");
        const JsonValue* via = s.Find("via");
        UiPoint p;
        // Points are stored in the order of travel: from [1, 2] via [[5, 5]] to [9, 9] gives
        // (1,2), (5,5), (9,9). A point may be pushed after a failure, but ok stays false and the
        // step is discarded.
        ok = OnlyKeys(s, {"drag", "from", "via", "to"}) && from != nullptr && to != nullptr &&
             ReadPoint(*from, p);
        if (ok)
            step.points.push_back(p);
        if (ok && via != nullptr) {
            ok = via->IsArray();
            for (const auto& v : via->Items()) {
                ok = ok && ReadPoint(v, p);
                step.points.push_back(p);
            }
        }
        ok = ok && ReadPoint(*to, p);
        step.points.push_back(p);
        break;
    }
    default:
        break;
    }
    if (!ok) {
        error = kStepForms;
        return false;
    }
    // Kinds that take no item have already refused the key through OnlyKeys(), so this cannot
    // overwrite the value that Set or Edit stored in step.value.
    if (item != nullptr) {
        if (!ReadItem(*item, step.value, error))
            return false;
        step.hasItem = true;
    }
    a.AddStep(std::move(step));
    return true;
}

bool ReadSteps(const JsonValue& steps, UiAnswer& a, std::string& error)
{
    if (!steps.IsArray()) {
        error = "\"steps\" is a list";
        return false;
    }
    int n = 0;
    for (const auto& s : steps.Items()) {
        // Counts from 1, so the message names the step as a person would count it.
        ++n;
        if (!ReadStep(s, a, error)) {
            error = "step " + std::to_string(n) + ": " + error;
            return false;
        }
    }
    return true;
}

// Fills a as it goes, sometimes before a value's type has been checked, so a holds partial data
// after a failure and must be thrown away. Read() does so by using a new answer for each entry.
bool ReadAnswer(const JsonValue& entry, UiAnswer& a, std::string& error)
{
    if (!entry.IsObject()) {
        error = "an answer is an object";
        return false;
    }
    // Looked up before the loop because the kind decides which other keys are allowed, wherever
    // "kind" stands in the object.
    const JsonValue* kind = entry.Find("kind");
    if (kind == nullptr || !kind->IsString() || !UiKindFromName(kind->AsString(), a.kind)) {
        error = "\"kind\" is one of note (or alert), question, password, messagebox, open, save, folder, dialog, menu";
        return false;
    }
    bool dialog = a.kind == UiKind::Dialog;
    for (const auto& m : entry.Members()) {
        const std::string& key = m.first;
        const JsonValue& v = m.second;
        bool ok = true;
        if (key == "kind" || key == "comment") {
            continue;
        } else if (key == "caption" || key == "text") {
            ok = v.IsString();
            (key == "caption" ? a.caption : a.text) = v.AsString();
        } else if (key == "template" && dialog) {
            ok = v.IsInt() && v.AsInt() >= 0;
            a.templateId = v.AsInt();
        } else if (key == "button") {
            // In a dialog, null means no button, and a non-empty text that names no standard
            // button is kept as a label. Other kinds need a standard button: an unnamed id such as
            // 99 comes back from UiButtonName() as "99", equals its own digits and is refused.
            if (v.IsNull() && dialog)
                a.NoButton();
            else if (dialog && v.IsString() && !v.AsString().empty() && !ReadId(v, a.button))
                a.Button(v.AsString());  // a button's label, found when the dialog is there
            else
                ok = ReadId(v, a.button) && (dialog || UiButtonName(a.button) != std::to_string(a.button));
        } else if (key == "value" && a.kind == UiKind::Password) {
            ok = v.IsString();
            a.value = v.AsString();
        } else if (key == "path" && IsPicker(a.kind)) {
            ok = v.IsString() && !v.AsString().empty();
            a.paths.push_back(v.AsString());
        } else if (key == "paths" && a.kind == UiKind::OpenFile) {
            ok = v.IsArray();
            // Each path must be a non-empty text, but an empty list is accepted and leaves the
            // answer without paths.
            for (const auto& p : v.Items()) {
                ok = ok && p.IsString() && !p.AsString().empty();
                a.paths.push_back(p.AsString());
            }
        } else if (key == "values" && dialog) {
            ok = v.IsObject();
            for (const auto& cv : v.Members()) {
                int id = 0;
                UiValue value;
                // JSON keys are texts, so the id arrives as "1001" and is parsed as digits. Button
                // names such as "OK" are not accepted here, unlike in a step.
                if (!ParseControlId(cv.first, id)) {
                    error = "\"values\": \"" + cv.first + "\" is not a control id";
                    return false;
                }
                if (!ReadValue(cv.second, value, error)) {
                    error = "\"values\": control " + cv.first + ": " + error;
                    return false;
                }
                // Each entry becomes an ordinary Set step, so "values" is a short form for steps
                // that come first.
                a.Set(id, std::move(value));
            }
        } else if (key == "choice" && a.kind == UiKind::Menu) {
            if (!ReadItem(v, a.choice, error)) {
                error = "\"choice\": " + error;
                return false;
            }
        } else if (key == "after" && dialog) {
            ok = v.IsInt() && v.AsInt() >= 0;
            a.afterUpdates = v.AsInt();
        } else if (key == "steps" && dialog) {
            // Read after "values" whatever the key order; see below.
            continue;
        } else {
            error = "\"" + key + "\" is not a key of a " + kind->AsString() + " answer";
            return false;
        }
        if (!ok) {
            error = "\"" + key + "\" has a value of the wrong kind";
            return false;
        }
    }
    // Runs after the loop so that the Set steps from "values" are already in place: "values" for
    // control 3 and a step clicking 5 give Set 3, then Click 5. Other kinds have already failed on
    // the unknown key "steps".
    if (const JsonValue* steps = entry.Find("steps"); steps != nullptr && dialog) {
        if (!ReadSteps(*steps, a, error))
            return false;
    }
    // A menu must either pick something or be dismissed, so "choice" may be missing only when the
    // button is Cancel.
    if (a.kind == UiKind::Menu && entry.Find("choice") == nullptr && a.button != UiCancel) {
        error = "a menu answer names its \"choice\", or the button Cancel";
        return false;
    }
    // Both keys append to the same list, so giving both would mix them in key order. Only an open
    // answer can get this far with the two.
    if (entry.Find("path") != nullptr && entry.Find("paths") != nullptr) {
        error = "give \"path\" or \"paths\", not both";
        return false;
    }
    return true;
}

}  // namespace

// Appends to answers and keeps what is already there. An empty JSON list succeeds and adds
// nothing; on failure error says why.
bool UiAnswersReader::Read(const std::string& text, std::vector<UiAnswer>& answers,
                           std::string& error)
{
    JsonValue doc;
    if (!JsonValue::Parse(text, doc, error))
        return false;
    if (!doc.IsArray()) {
        error = "an answers file is a JSON list of answers";
        return false;
    }
    // Collected separately so that a bad third entry does not leave the first two in the caller's
    // list.
    std::vector<UiAnswer> read;
    int n = 0;
    for (const auto& entry : doc.Items()) {
        ++n;
        UiAnswer a;
        std::string reason;
        if (!ReadAnswer(entry, a, reason)) {
            error = "answer " + std::to_string(n) + ": " + reason;
            return false;
        }
        read.push_back(std::move(a));
    }
    for (auto& a : read)
        answers.push_back(std::move(a));
    return true;
}

}  // namespace win32
