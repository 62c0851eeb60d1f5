/*
 * Translates cabinets to JSON and back. Types that JSON can express directly become plain values;
 * the others become an object with one "$" member, such as {"$atom": "x"}, and real keys are
 * escaped so they cannot be mistaken for it. CabinetValue() walks the tree when writing, and
 * Reader rebuilds it through CabinetStore::Put(). A failed read destroys the partly built tree and
 * returns a null cabinet. Pointers are written by type name alone and skipped on reading.
 */
#include "internal/CabinetJson.h"

#include "internal/HostImpl.h"
#include "internal/TextEncoding.h"
#include "win32/JsonValue.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace pdfhost {

namespace {

using win32::JsonValue;

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // The bytes are taken as unsigned so that c >> 4 stays within 0 to 15 and can index the
    // digits; 0xFF gives "ff".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 0xF];
    }
    return out;
}

// Reads pairs of digits in either case: "1F" becomes 1, then 1 * 16 + 15 = 31. An odd length or
// another character fails, and the output may then hold the bytes decoded so far. Empty text
// succeeds with no bytes.
bool Unhex(const std::string& text, std::string& bytes)
{
    if (text.size() % 2 != 0)
        return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        int value = 0;
        for (int k = 0; k < 2; ++k) {
            char c = text[i + k];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= c - '0';
            else if (c >= 'a' && c <= 'f')
                value |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                value |= c - 'A' + 10;
            else
                return false;
        }
        bytes += static_cast<char>(value);
    }
    return true;
}

JsonValue Marker(const char* name, JsonValue value)
{
    JsonValue object = JsonValue::MakeObject();
    object.Add(name, std::move(value));
    return object;
}

// Text that is not valid UTF-8 cannot be a JSON string, so it is written as hexadecimal under
// "$bytes". Reader::Bytes() accepts both forms.
JsonValue ByteText(const std::string& bytes)
{
    return IsValidUtf8(bytes) ? JsonValue::MakeString(bytes) : Marker("$bytes", JsonValue::MakeString(Hex(bytes)));
}

// Doubles a leading "$", so a key "$atom" is written as "$$atom" and stays distinct from a marker.
// A key that is not UTF-8 becomes "$#" plus its hexadecimal digits; a real key "$#ff" becomes
// "$$#ff", so the two forms do not collide. Reader::Key() undoes both.
std::string KeyText(const std::string& key)
{
    if (!IsValidUtf8(key))
        return "$#" + Hex(key);
    return key.empty() || key[0] != '$' ? key : "$" + key;
}

JsonValue CabinetValue(Host::Impl& impl, host::ASCab cab)
{
    JsonValue object = JsonValue::MakeObject();
    for (const auto& item : impl.cabinets.Get(cab).entries) {
        const CabEntry& entry = item.second;
        JsonValue value;
        switch (entry.type) {
        case host::kCabBool:
            value = JsonValue::MakeBool(entry.boolValue);
            break;
        case host::kCabInteger:
            value = JsonValue::MakeInteger(entry.intValue);
            break;
        case host::kCabDouble:
            // JSON numbers cannot express infinities or NaN, so these are written as the names
            // that Reader::Typed() recognises.
            if (std::isfinite(entry.doubleValue))
                value = JsonValue::MakeNumber(entry.doubleValue);
            else
                value = Marker("$double", JsonValue::MakeString(std::isnan(entry.doubleValue) ? "nan"
                                                            : entry.doubleValue > 0 ? "inf" : "-inf"));
            break;
        case host::kCabAtom: {
            const char* text = impl.atoms.Text(entry.atom);
            value = Marker("$atom", ByteText(text ? text : ""));
            break;
        }
        // A text is written as a plain JSON string and a kCabString under a marker, which is how
        // the reader tells the two types apart.
        case host::kCabText:
            value = JsonValue::MakeString(impl.texts.Get(entry.text).Utf8());
            break;
        case host::kCabString: {
            std::string bytes = entry.string ? entry.string.get() : "";
            value = IsValidUtf8(bytes) ? Marker("$string", JsonValue::MakeString(bytes))
                                       : Marker("$bytes", JsonValue::MakeString(Hex(bytes)));
            break;
        }
        case host::kCabCabinet:
            value = CabinetValue(impl, entry.cab);
            break;
        case host::kCabPointer:
            // The address is left out, and only the type name is kept for someone reading the
            // JSON.
            value = Marker("$pointer", JsonValue::MakeString(entry.pointer ? entry.pointer->type : ""));
            break;
        default:
            break;
        }
        object.Add(KeyText(item.first), std::move(value));
    }
    return object;
}

// Builds cabinet entries from parsed JSON, going depth first: Fill() decodes keys, Entry() picks
// the type, and Typed() handles markers. Each returns false at the first failure, which stops the
// walk, and Error() then holds the reason.
class Reader {
public:
    explicit Reader(Host::Impl& impl) : m_impl(impl) {}

    // Fills the cabinet from a JSON object; false with the reason.
    bool Fill(host::ASCab cab, const JsonValue& object, const std::string& where)
    {
        for (const auto& member : object.Members()) {
            std::string key;
            if (!Key(member.first, key))
                return Fail(where + ": bad key \"" + member.first + "\"");
            // Places grow like a path: the root starts as an empty string, so key b inside a is
            // reported as "/a/b".
            std::string place = where + "/" + key;
            if (!Entry(cab, key, member.second, place))
                return false;
        }
        return true;
    }

    const std::string& Error() const { return m_error; }

private:
    bool Fail(const std::string& reason)
    {
        // The first reason is kept, being the one closest to the cause. Returning false lets
        // callers fail and report in one statement.
        if (m_error.empty())
            m_error = reason;
        return false;
    }

    // Reverses KeyText(): "$#61" becomes "a" and "$$a" becomes "$a". A single "$" before anything
    // else is kept as it is. Keys with a zero byte are refused in both forms.
    static bool Key(const std::string& text, std::string& key)
    {
        if (text.compare(0, 2, "$#") == 0)
            return Unhex(text.substr(2), key) && key.find('\0') == std::string::npos;
        key = text.compare(0, 2, "$$") == 0 ? text.substr(1) : text;
        return key.find('\0') == std::string::npos;
    }

    // The one member of a typed value ({"$string": ...}), or null.
    static const JsonValue::Member* MarkerOf(const JsonValue& value)
    {
        // A marker must stand alone. {"$string": "a", "x": 1} has two members and is therefore
        // read as an ordinary sub-cabinet.
        if (value.Members().size() != 1)
            return nullptr;
        const auto& member = value.Members()[0];
        // Typed() needs a branch for each of these names, since its last branch takes whatever
        // remains as "$double".
        static const char* const kMarkers[] = {"$string", "$bytes", "$atom", "$pointer", "$double"};
        for (const char* marker : kMarkers)
            if (member.first == marker)
                return &member;
        return nullptr;
    }

    bool Bytes(const JsonValue& value, std::string& bytes)
    {
        if (value.IsString()) {
            bytes = value.AsString();
            return true;
        }
        const auto* marker = MarkerOf(value);
        return marker != nullptr && marker->first == "$bytes"
               && marker->second.IsString() && Unhex(marker->second.AsString(), bytes);
    }

    bool PutString(host::ASCab cab, const std::string& key, const std::string& bytes, const std::string& place)
    {
        // String entries are read up to their terminator, so a zero byte inside would silently cut
        // off the rest.
        if (bytes.find('\0') != std::string::npos)
            return Fail(place + ": a string holds a zero byte");
        CabEntry entry;
        entry.type = host::kCabString;
        // Allocated with malloc like the copy in CabinetStore::CopyEntry(), because the same
        // owning field takes both buffers. The extra byte holds the terminator.
        char* copy = static_cast<char*>(std::malloc(bytes.size() + 1));
        if (copy == nullptr)
            return Fail(place + ": out of memory");
        std::memcpy(copy, bytes.c_str(), bytes.size() + 1);
        entry.string.reset(copy);
        m_impl.cabinets.Put(cab, key, std::move(entry));
        return true;
    }

    bool Typed(host::ASCab cab, const std::string& key, const JsonValue::Member& marker,
               const std::string& place)
    {
        const std::string& name = marker.first;
        const JsonValue& value = marker.second;
        // Reports success without a Put(), so the key is absent from the cabinet that is read.
        if (name == "$pointer")
            return true;  // a pointer does not survive its process
        if (name == "$string") {
            if (!value.IsString())
                return Fail(place + ": $string needs a string");
            return PutString(cab, key, value.AsString(), place);
        }
        if (name == "$bytes") {
            std::string bytes;
            if (!value.IsString() || !Unhex(value.AsString(), bytes))
                return Fail(place + ": $bytes needs hexadecimal digits");
            return PutString(cab, key, bytes, place);
        }
        CabEntry entry;
        if (name == "$atom") {
            std::string text;
            if (!Bytes(value, text) || text.find('\0') != std::string::npos)
                return Fail(place + ": $atom needs a text");
            entry.type = host::kCabAtom;
            entry.atom = m_impl.atoms.FromText(text);
        } else {
            const std::string& text = value.AsString();
            entry.type = host::kCabDouble;
            if (value.IsString() && text == "nan")
                entry.doubleValue = std::numeric_limits<double>::quiet_NaN();
            else if (value.IsString() && text == "inf")
                entry.doubleValue = std::numeric_limits<double>::infinity();
            else if (value.IsString() && text == "-inf")
                entry.doubleValue = -std::numeric_limits<double>::infinity();
            else
                return Fail(place + ": $double needs \"nan\", \"inf\" or \"-inf\"");
        }
        m_impl.cabinets.Put(cab, key, std::move(entry));
        return true;
    }

    bool Entry(host::ASCab cab, const std::string& key, const JsonValue& value, const std::string& place)
    {
        CabEntry entry;
        switch (value.GetType()) {
        case JsonValue::Type::Null:
            entry.type = host::kCabNull;
            break;
        case JsonValue::Type::Bool:
            entry.type = host::kCabBool;
            entry.boolValue = value.AsBool();
            break;
        case JsonValue::Type::Number:
            if (!value.IsInteger()) {
                entry.type = host::kCabDouble;
                entry.doubleValue = value.AsNumber();
                break;
            }
            // The cabinet integer has 32 bits, so 2147483647 is accepted and 2147483648 is an
            // error; it is not turned into a double.
            if (value.AsInteger() < INT32_MIN || value.AsInteger() > INT32_MAX)
                return Fail(place + ": integer beyond 32 bits");
            entry.type = host::kCabInteger;
            entry.intValue = static_cast<int32_t>(value.AsInteger());
            break;
        case JsonValue::Type::String:
            entry.type = host::kCabText;
            // The new text has no owner until the Put() at the end claims it for this cabinet.
            entry.text = m_impl.texts.New(value.AsString());
            break;
        case JsonValue::Type::Array:
            return Fail(place + ": arrays are not cabinet values");
        case JsonValue::Type::Object: {
            // Markers are tested before a sub-cabinet is made. An empty object has no marker and
            // becomes an empty sub-cabinet.
            if (const auto* marker = MarkerOf(value))
                return Typed(cab, key, *marker, place);
            host::ASCab sub = m_impl.cabinets.New();
            entry.type = host::kCabCabinet;
            entry.cab = sub;
            // The child is attached before it is filled, so if its contents fail, destroying the
            // root also removes it. The handle is kept in sub because entry has been moved away.
            m_impl.cabinets.Put(cab, key, std::move(entry));
            return Fill(sub, value, place);
        }
        }
        // Put() replaces an earlier value under the same decoded key, so of "a" and "$#61" in one
        // object the later member wins.
        m_impl.cabinets.Put(cab, key, std::move(entry));
        return true;
    }

    Host::Impl& m_impl;
    std::string m_error;
};

}  // namespace

std::string CabinetToJson(host::ASCab cab)
{
    return CabinetValue(CurrentHost(), cab).Format();
}

// On success the caller owns the returned root and must destroy it or put it into another cabinet.
// On failure the result is null and error holds the reason.
host::ASCab CabinetFromJson(const std::string& text, std::string& error)
{
    JsonValue value;
    if (!JsonValue::Parse(text, value, error))
        return host::ASCab{};
    if (!value.IsObject()) {
        error = "the text is not a JSON object";
        return host::ASCab{};
    }
    Host::Impl& impl = CurrentHost();
    host::ASCab cab = impl.cabinets.New();
    Reader reader(impl);
    // The top object goes straight to Fill() without a marker test, so {"$atom": "x"} at the top
    // is a cabinet with a text under the key "$atom".
    if (!reader.Fill(cab, value, "")) {
        // Destroying the root also releases the texts and sub-cabinets stored before the failure.
        impl.cabinets.Destroy(cab);
        error = reader.Error();
        return host::ASCab{};
    }
    return cab;
}

}  // namespace pdfhost
