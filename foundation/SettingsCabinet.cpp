#include "SettingsCabinet.h"

#include "HostText.h"

#include "host/Host.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

namespace AX = host::ASExtra;
namespace AS = host::AcroSupport;

const char* const kNumItems = "NumItems";

CString IndexKey(int index)
{
    CString key;
    key.Format("%d", index);
    return key;
}

// Points back to 16.16, half away from zero; beyond the range the nearest
// limit (a NaN reads as 0).
host::ASFixed ToFixed(double points)
{
    double scaled = points * 65536.0;
    if (std::isnan(scaled))
        return 0;
    scaled += scaled >= 0 ? 0.5 : -0.5;
    if (scaled >= 2147483647.0)
        return INT32_MAX;
    if (scaled <= -2147483648.0)
        return INT32_MIN;
    return static_cast<host::ASFixed>(scaled);
}

// The highest index whose "%d" key holds a text, or -1: readers stop there
// instead of walking up to a "NumItems" that a damaged file may set to
// billions.
int HighestTextIndex(host::ASCab sub)
{
    struct Walk {
        host::ASCab cab;
        int highest;
    } walk{sub, -1};
    AX::CabEnum(sub, [](host::ASCab cab, const char* key, void* client) {
        Walk& w = *static_cast<Walk*>(client);
        size_t length = std::strlen(key);
        if (length == 0 || length > 10 || (key[0] == '0' && length > 1))
            return true;
        long long index = 0;
        for (size_t i = 0; i < length; ++i) {
            if (key[i] < '0' || key[i] > '9')
                return true;
            index = index * 10 + (key[i] - '0');
        }
        if (index <= INT32_MAX && index > w.highest && AX::CabValueType(cab, key) == host::kCabText)
            w.highest = static_cast<int>(index);
        return true;
    }, &walk);
    return walk.highest;
}

CString TextAt(host::ASCab sub, int index)
{
    host::ASText text = AX::CabGetText(sub, IndexKey(index));
    const char* chars = ASTextToHostText(text);
    return CString(chars != nullptr ? chars : "");
}

// Puts a new sub-cabinet filled by fill under the key; false when the host
// gives no new cabinet.
template <class Fill>
bool WriteSubCabinet(const char* key, host::ASCab cab, Fill fill)
{
    host::ASCab sub = AX::CabNew();
    if (host::IsNull(sub))
        return false;
    fill(sub);
    AX::CabPutCab(cab, key, sub);
    return true;
}

}  // namespace

bool ReadRectFromCab(const char* key, host::ASCab cab, host::ASFixedRect& rect)
{
    host::ASCab sub = AX::CabGetCab(cab, key);
    if (host::IsNull(sub))
        return false;
    rect.left = ToFixed(AX::CabGetDouble(sub, "Left", 0.0));
    rect.right = ToFixed(AX::CabGetDouble(sub, "Right", 0.0));
    rect.top = ToFixed(AX::CabGetDouble(sub, "Top", 0.0));
    rect.bottom = ToFixed(AX::CabGetDouble(sub, "Bottom", 0.0));
    return true;
}

bool ReadStringMapFromCab(const char* key, host::ASCab cab, CMapStringToString& map)
{
    map.RemoveAll();
    host::ASCab sub = AX::CabGetCab(cab, key);
    if (host::IsNull(sub))
        return false;
    int count = AX::CabGetInt(sub, kNumItems, 0);
    int end = std::min(count, HighestTextIndex(sub) + 1);
    int i = 0;
    for (; i < end; i += 2)
        map.SetAt(TextAt(sub, i), TextAt(sub, i + 1));
    // Pairs beyond the last text are all absent: the last of them maps the
    // empty key to the empty value.
    if (i < count)
        map.SetAt("", "");
    return true;
}

bool ReadStringArrayFromCab(const char* key, host::ASCab cab, CStringArray& array)
{
    array.RemoveAll();
    host::ASCab sub = AX::CabGetCab(cab, key);
    if (host::IsNull(sub))
        return false;
    int end = std::min(AX::CabGetInt(sub, kNumItems, 0), HighestTextIndex(sub) + 1);
    for (int i = 0; i < end; ++i) {
        const char* chars = ASTextToHostText(AX::CabGetText(sub, IndexKey(i)));
        if (chars != nullptr)
            array.Add(CString(chars));
    }
    return true;
}

CString GetCabString(const char* key, host::ASCab cab, const char* defaultText)
{
    const char* chars = ASTextToHostText(AX::CabGetText(cab, key));
    if (chars == nullptr)
        return CString(defaultText != nullptr ? defaultText : "");
    return CString(chars);
}

bool WriteRectToCab(const char* key, host::ASCab cab, const host::ASFixedRect& rect)
{
    return WriteSubCabinet(key, cab, [&](host::ASCab sub) {
        AX::CabPutDouble(sub, "Left", rect.left / 65536.0);
        AX::CabPutDouble(sub, "Right", rect.right / 65536.0);
        AX::CabPutDouble(sub, "Top", rect.top / 65536.0);
        AX::CabPutDouble(sub, "Bottom", rect.bottom / 65536.0);
    });
}

bool WriteStringMapToCab(const char* key, host::ASCab cab, const CMapStringToString& map)
{
    return WriteSubCabinet(key, cab, [&](host::ASCab sub) {
        AX::CabPutInt(sub, kNumItems, static_cast<int32_t>(map.GetCount() * 2));
        int index = 0;
        POSITION position = map.GetStartPosition();
        while (position != nullptr) {
            CString mapKey, value;
            map.GetNextAssoc(position, mapKey, value);
            AX::CabPutText(sub, IndexKey(index++), HostTextToASText(mapKey));
            AX::CabPutText(sub, IndexKey(index++), HostTextToASText(value));
        }
    });
}

bool WriteStringArrayToCab(const char* key, host::ASCab cab, const CStringArray& array)
{
    return WriteSubCabinet(key, cab, [&](host::ASCab sub) {
        AX::CabPutInt(sub, kNumItems, static_cast<int32_t>(array.GetSize()));
        for (INT_PTR i = 0; i < array.GetSize(); ++i)
            AX::CabPutText(sub, IndexKey(static_cast<int>(i)), HostTextToASText(array[i]));
    });
}

bool PutCabText(const char* key, host::ASCab cab, const char* text)
{
    if (key == nullptr || text == nullptr)
        return false;
    AX::CabPutText(cab, key, HostTextToASText(text));
    return true;
}

bool PutCabString(host::ASCab cab, const char* key, const char* string)
{
    size_t length = string != nullptr ? std::strlen(string) : 0;
    char* memory = static_cast<char*>(AS::MemAlloc(length + 2));
    if (memory == nullptr)
        host::Core::RaiseError(host::kErrNoMemory);
    std::memset(memory, 0, length + 2);
    if (length > 0)
        std::memcpy(memory, string, length);
    AX::CabPutString(cab, key, memory);
    return true;
}

host::ASCab LoadCabFromFile(const char* path)
{
    host::ASPath pathObject{};
    host::ASFile file{};
    host::ASStream stream{};
    host::ASCab cab{};
    HOST_DURING
        pathObject = AS::PathFromText(host::ASFileSys{}, host::Core::AtomFromText("Cstring"), path, host::ASPath{});
        if (AS::OpenFile(host::ASFileSys{}, pathObject, host::kFileRead, &file) == host::kNoError) {
            stream = AS::OpenReadStream(file);
            if (!host::IsNull(stream)) {
                cab = AX::CabRead(stream);
                AS::CloseStream(stream);
                stream = host::ASStream{};
            }
            AS::CloseFile(file);
            file = host::ASFile{};
        }
        AS::ReleasePath(host::ASFileSys{}, pathObject);
        pathObject = host::ASPath{};
    HOST_HANDLER
        cab = host::ASCab{};
    HOST_END_HANDLER
    if (!host::IsNull(stream) || !host::IsNull(file) || !host::IsNull(pathObject)) {
        // A raise left something open.
        HOST_DURING
            if (!host::IsNull(stream))
                AS::CloseStream(stream);
            if (!host::IsNull(file))
                AS::CloseFile(file);
            if (!host::IsNull(pathObject))
                AS::ReleasePath(host::ASFileSys{}, pathObject);
        HOST_HANDLER
        HOST_END_HANDLER
    }
    return cab;
}

bool SaveCabToFile(const char* path, host::ASCab cab)
{
    host::ASPath pathObject{};
    host::ASFile file{};
    host::ASStream stream{};
    bool saved = false;
    HOST_DURING
        pathObject = AS::PathFromText(host::ASFileSys{}, host::Core::AtomFromText("Cstring"), path, host::ASPath{});
        if (AS::OpenFile(host::ASFileSys{}, pathObject, host::kFileWrite | host::kFileCreate, &file) == host::kNoError) {
            stream = AS::OpenWriteStream(file, 0);
            if (!host::IsNull(stream)) {
                AX::CabWrite(cab, stream);
                AS::CloseStream(stream);
                stream = host::ASStream{};
                saved = true;
            }
            // A failed close (the new file could not replace the old) is a
            // failed save.
            if (AS::CloseFile(file) != host::kNoError)
                saved = false;
            file = host::ASFile{};
        }
        AS::ReleasePath(host::ASFileSys{}, pathObject);
        pathObject = host::ASPath{};
    HOST_HANDLER
        saved = false;
    HOST_END_HANDLER
    if (!host::IsNull(stream) || !host::IsNull(file) || !host::IsNull(pathObject)) {
        HOST_DURING
            if (!host::IsNull(stream))
                AS::CloseStream(stream);
            if (!host::IsNull(file))
                AS::CloseFile(file);
            if (!host::IsNull(pathObject))
                AS::ReleasePath(host::ASFileSys{}, pathObject);
        HOST_HANDLER
        HOST_END_HANDLER
    }
    return saved;
}
