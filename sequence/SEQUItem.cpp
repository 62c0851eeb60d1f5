/*
 * Turns the XML parameter items of a sequence command into host cabinet entries in two passes.
 * Reading builds a tree in which lists own their children by name; writing then walks that tree
 * and stores each child under its name, by kind. Lists become nested cabinets, and depth is
 * limited while reading, which also bounds the recursion of the writing pass.
 */
#include "SEQUItem.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "SettingsCabinet.h"
#include "XmlLibrary.h"

#include "host/ASExtra.h"
#include "host/Core.h"
#include "host/Host.h"

namespace {

CString Attribute(const XmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return CString(value != nullptr ? value : "");
}

// The leading decimal number of the text (sign allowed), 0 when there is
// none; a number beyond the 32-bit range reads as its nearest limit.
int32_t LeadingInteger(const char* text)
{
    // strtoll stops at the first character that is no digit and saturates at the 64-bit limits, so
    // the range tests below also catch longer numbers: "12pt" gives 12, "3000000000" gives
    // 2147483647.
    errno = 0;
    long long value = std::strtoll(text, nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// The leading floating value of the text; 0 when there is none or it is not
// finite (a cabinet keeps only finite numbers).
double LeadingDouble(const char* text)
{
    double value = std::strtod(text, nullptr);
    return std::isfinite(value) ? value : 0.0;
}

}  // namespace

int SEQUItemKindFromType(const char* type)
{
    static const struct {
        const char* name;
        int kind;
    } kTypes[] = {
        {"boolean", kSEQUItemBoolean}, {"text", kSEQUItemText}, {"integer", kSEQUItemInteger},
        {"double", kSEQUItemDouble},   {"string", kSEQUItemString}, {"atom", kSEQUItemAtom},
        {"null", kSEQUItemNull},
    };
    if (type == nullptr)
        return kSEQUItemNone;
    for (const auto& entry : kTypes) {
        if (std::strcmp(type, entry.name) == 0)
            return entry.kind;
    }
    return kSEQUItemNone;
}

void CSEQUItem::Clear()
{
    m_strName.Empty();
    m_strValue.Empty();
    m_nKind = kSEQUItemNone;
    m_children.clear();
}

bool CSEQUItem::ReadItems(const XmlElement& element, int depth)
{
    // The outermost list is level 1, so level 64 still loads and level 65 fails. The failure
    // passes up through every enclosing call; children read before it stay in the tree, so a
    // caller must not use the item after false.
    if (depth > kMaxSEQUItemDepth)
        return false;
    m_strName = Attribute(element, "name");
    m_nKind = kSEQUItemList;
    for (const XmlElement& child : element.children) {
        auto item = std::make_unique<CSEQUItem>();
        if (child.name == "Items") {
            if (!item->ReadItems(child, depth + 1))
                return false;
        } else if (child.name == "Item") {
            item->ReadItem(child);
        } else {
            // Other elements are skipped without failing the load.
            continue;
        }
        // Items without a name share the empty key, so only the last of them in a list survives.
        std::string name = item->m_strName.GetString();
        m_children[name] = std::move(item);
    }
    return true;
}

void CSEQUItem::ReadItem(const XmlElement& element)
{
    m_strName = Attribute(element, "name");
    m_strValue = Attribute(element, "value");
    m_nKind = SEQUItemKindFromType(element.Attribute("type"));
}

void CSEQUItem::WriteToCabinet(host::ASCab cab) const
{
    // The map yields children in name order, not in the order of the XML.
    for (const auto& entry : m_children) {
        const CSEQUItem& child = *entry.second;
        const char* key = entry.first.c_str();
        const char* value = child.m_strValue.GetString();
        // The kind is tested as well, so an empty list still produces an empty sub-cabinet under
        // its key.
        if (!child.m_children.empty() || child.m_nKind == kSEQUItemList) {
            host::CabHolder sub(host::ASExtra::CabNew());
            child.WriteToCabinet(sub.Get());
            // Detach gives up the holder's ownership, as the sub-cabinet now belongs to its
            // parent.
            host::ASExtra::CabPutCab(cab, key, sub.Detach());
            continue;
        }
        switch (child.m_nKind) {
        case kSEQUItemBoolean:
            // Only "true", in any case, gives true; "1" or an empty value is stored as false.
            host::ASExtra::CabPutBool(cab, key, child.m_strValue.CompareNoCase("true") == 0);
            break;
        case kSEQUItemText:
            PutCabText(key, cab, value);
            break;
        case kSEQUItemInteger:
            // An empty value writes no key, so a later read gets its own default; text without a
            // number, such as "abc", does write 0.
            if (!child.m_strValue.IsEmpty())
                host::ASExtra::CabPutInt(cab, key, LeadingInteger(value));
            break;
        case kSEQUItemDouble:
            if (!child.m_strValue.IsEmpty())
                host::ASExtra::CabPutDouble(cab, key, LeadingDouble(value));
            break;
        case kSEQUItemString:
            PutCabString(cab, key, value);
            break;
        case kSEQUItemAtom:
            host::ASExtra::CabPutAtom(cab, key, host::Core::AtomFromText(value));
            break;
        case kSEQUItemNull:
            host::ASExtra::CabPutNull(cab, key);
            break;
        default:
            // An item of kind none, from a missing or unknown type, leaves no entry.
            break;
        }
    }
}
