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

bool ParseControlId(const std::string& text, int& id)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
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

bool ReadSteps(const JsonValue& steps, UiAnswer& a, std::string& error)
{
    if (!steps.IsArray()) {
        error = "\"steps\" is a list";
        return false;
    }
    int n = 0;
    for (const auto& s : steps.Items()) {
        ++n;
        std::string where = "step " + std::to_string(n) + ": ";
        const JsonValue* set = s.Find("set");
        const JsonValue* click = s.Find("click");
        const JsonValue* dbl = s.Find("dblclick");
        const JsonValue* value = s.Find("value");
        int id = 0;
        if (set != nullptr && s.Members().size() == 2 && value != nullptr) {
            UiValue v;
            if (!ReadId(*set, id) || !ReadValue(*value, v, error)) {
                error = where + (error.empty() ? "bad control id" : error);
                return false;
            }
            a.Set(id, std::move(v));
        } else if (click != nullptr && s.Members().size() == 1) {
            if (!ReadId(*click, id)) {
                error = where + "bad control id";
                return false;
            }
            a.Click(id);
        } else if (dbl != nullptr && s.Members().size() == 1) {
            if (!ReadId(*dbl, id)) {
                error = where + "bad control id";
                return false;
            }
            a.DoubleClick(id);
        } else {
            error = where + "a step is {\"set\": id, \"value\": v}, {\"click\": id} or {\"dblclick\": id}";
            return false;
        }
    }
    return true;
}

bool ReadAnswer(const JsonValue& entry, UiAnswer& a, std::string& error)
{
    if (!entry.IsObject()) {
        error = "an answer is an object";
        return false;
    }
    const JsonValue* kind = entry.Find("kind");
    if (kind == nullptr || !kind->IsString() || !UiKindFromName(kind->AsString(), a.kind)) {
        error = "\"kind\" is one of note, question, password, messagebox, open, save, folder, dialog";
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
            ok = v.IsInt() && v.AsInt() > 0;
            a.templateId = v.AsInt();
        } else if (key == "button") {
            if (v.IsNull() && dialog)
                a.NoButton();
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
            for (const auto& p : v.Items()) {
                ok = ok && p.IsString() && !p.AsString().empty();
                a.paths.push_back(p.AsString());
            }
        } else if (key == "values" && dialog) {
            ok = v.IsObject();
            for (const auto& cv : v.Members()) {
                int id = 0;
                UiValue value;
                if (!ParseControlId(cv.first, id)) {
                    error = "\"values\": \"" + cv.first + "\" is not a control id";
                    return false;
                }
                if (!ReadValue(cv.second, value, error)) {
                    error = "\"values\": control " + cv.first + ": " + error;
                    return false;
                }
                a.Set(id, std::move(value));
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
    if (const JsonValue* steps = entry.Find("steps"); steps != nullptr && dialog) {
        if (!ReadSteps(*steps, a, error))
            return false;
    }
    if (entry.Find("path") != nullptr && entry.Find("paths") != nullptr) {
        error = "give \"path\" or \"paths\", not both";
        return false;
    }
    return true;
}

}  // namespace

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
