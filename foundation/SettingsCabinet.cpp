/*
 * Stores rectangles, string maps and string arrays as sub-cabinets of a host cabinet, reads them
 * back, and moves whole cabinets to and from files. Writers fill a fresh sub-cabinet and only then
 * hand it to the parent, while list readers bound their loops by the entries that are there as
 * well as by the stored count. List entries are keyed by their decimal index, so writers, readers
 * and the key scan depend on the one spelling NumberedKey gives. File work runs in a host frame,
 * and a second frame then closes the stream before its file, whether or not the first succeeded.
 */
#include "SettingsCabinet.h"

#include "HostText.h"
#include "NumericHelpers.h"

#include "host/Host.h"
#include "win32/FileApi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

namespace AX = host::ASExtra;
namespace AS = host::AcroSupport;

// Readers and writers share this key. It does not start with a digit, so HighestNumberedKey with
// an empty prefix passes over it.
const char* const kNumItems = "NumItems";

// An absent text gives an empty string instead of being skipped, because the map reader needs each
// key and value to keep its place in the pair.
CString TextAt(host::ASCab sub, int index)
{
    host::ASText text = AX::CabGetText(sub, NumberedKey("", index));
    const char* chars = ASTextToHostText(text);
    return CString(chars != nullptr ? chars : "");
}

// The path, file and stream a load or save holds.
struct CabinetFile {
    // Members are destroyed in reverse order of declaration, so a holder that CloseAll has not
    // emptied goes stream first, then file, then path.
    host::PathHolder path;
    host::FileHolder file;
    host::StreamHolder stream;

    // Makes the path and opens the file; false when the file does not open.
    // Raises a host error.
    bool Open(const char* text, uint16_t mode)
    {
        path.Reset(AS::PathFromText(host::ASFileSys{}, host::Core::AtomFromText("Cstring"), text, host::ASPath{}));
        return AS::OpenFile(host::ASFileSys{}, path.Get(), mode, file.Receive()) == host::kNoError;
    }

    // Closes the stream and then the file, in a frame of its own; true when
    // the file closed cleanly. The path goes with the object.
    bool CloseAll()
    {
        // With no file open there is nothing to fail, so this starts true. A caller that must know
        // whether anything was written has to track that itself, as SaveCabToFile does.
        bool closed = file.IsNull();
        const host::FrameResult result = host::RunInFrame([&] {
            // Closed by hand: a write stream's close flushes it, and a file's close result tells whether a
            // written file is whole.
            if (!stream.IsNull())
                AS::CloseStream(stream.Detach());
            // If closing the stream raises, this step is skipped: the file stays in its holder and
            // CloseAll returns false.
            if (!file.IsNull())
                closed = AS::CloseFile(file.Detach()) == host::kNoError;
        });
        return result.Succeeded() && closed;
    }
};

// Puts a new sub-cabinet filled by fill under the key; false when the host
// gives no new cabinet.
template <class Fill>
bool WriteSubCabinet(const char* key, host::ASCab cab, Fill fill)
{
    host::CabHolder sub(AX::CabNew());
    if (sub.IsNull())
        return false;
    // When fill raises, the put below is not reached, so the parent never receives a half-filled
    // sub-cabinet and keeps its former entry.
    fill(sub.Get());
    AX::CabPutCab(cab, key, sub.Detach());
    return true;
}

}  // namespace

CString NumberedKey(const char* prefix, int index)
{
    CString key;
    key.Format("%s%d", prefix, index);
    return key;
}

// Walks the keys present instead of probing indexes, so the cost follows the size of the cabinet
// and gaps do not end the search. With an empty prefix and text entries "0", "3" and "07" the
// result is 3, since "07" is not a spelling NumberedKey produces.
int HighestNumberedKey(host::ASCab cab, const char* prefix, int32_t valueType)
{
    struct Walk {
        const char* prefix;
        size_t prefixLength;
        int32_t valueType;
        long long highest;
    } walk{prefix, std::strlen(prefix), valueType, -1};
    // The callback returns true for keys that do not qualify too, because false would end the
    // enumeration early. Its state travels through the client pointer, as the lambda captures
    // nothing.
    AX::CabEnum(cab, [](host::ASCab parent, const char* key, void* client) {
        Walk& w = *static_cast<Walk*>(client);
        if (std::strncmp(key, w.prefix, w.prefixLength) != 0)
            return true;
        const char* digits = key + w.prefixLength;
        size_t length = std::strlen(digits);
        // "%d" never writes a leading zero or more than ten digits.
        if (length == 0 || length > 10 || (digits[0] == '0' && length > 1))
            return true;
        // Ten digits can reach 9999999999, which passes the int range but fits a long long. The
        // limit is therefore checked after the whole number is built, and the final cast to int
        // loses nothing.
        long long index = 0;
        for (size_t i = 0; i < length; ++i) {
            if (digits[i] < '0' || digits[i] > '9')
                return true;
            index = index * 10 + (digits[i] - '0');
        }
        if (index <= INT32_MAX && index > w.highest && AX::CabValueType(parent, key) == w.valueType)
            w.highest = index;
        return true;
    }, &walk);
    return static_cast<int>(walk.highest);
}

bool ReadRectFromCab(const char* key, host::ASCab cab, host::ASFixedRect& rect)
{
    host::ASCab sub = AX::CabGetCab(cab, key);
    if (host::IsNull(sub))
        return false;
    rect.left = DoubleToASFixed(AX::CabGetDouble(sub, "Left", 0.0));
    rect.right = DoubleToASFixed(AX::CabGetDouble(sub, "Right", 0.0));
    rect.top = DoubleToASFixed(AX::CabGetDouble(sub, "Top", 0.0));
    rect.bottom = DoubleToASFixed(AX::CabGetDouble(sub, "Bottom", 0.0));
    return true;
}

bool ReadStringMapFromCab(const char* key, host::ASCab cab, CMapStringToString& map)
{
    map.RemoveAll();
    host::ASCab sub = AX::CabGetCab(cab, key);
    if (host::IsNull(sub))
        return false;
    int count = AX::CabGetInt(sub, kNumItems, 0);
    // With NumItems 6 and texts "0" to "2", end is 3: the loop reads pairs (0, 1) and (2, 3), the
    // absent "3" giving an empty value, and stops at i = 4. As 4 is below 6, the empty pair is
    // then added. A negative count reads nothing.
    int end = std::min(count, HighestNumberedKey(sub, "", host::kCabText) + 1);
    int i = 0;
    for (; i < end; i += 2)
        map.SetAt(TextAt(sub, i), TextAt(sub, i + 1));
    // Pairs beyond the last text are all absent: the last of them maps the
    // empty key to the empty value.
    if (i < count)
        map.SetAt("", "");
    return true;
}

// Skipped entries close the gap, so positions in the array need not match the stored indexes:
// NumItems 3 with only texts "0" and "2" gives two elements, the second from "2".
bool ReadStringArrayFromCab(const char* key, host::ASCab cab, CStringArray& array)
{
    array.RemoveAll();
    host::ASCab sub = AX::CabGetCab(cab, key);
    if (host::IsNull(sub))
        return false;
    int end = std::min(AX::CabGetInt(sub, kNumItems, 0), HighestNumberedKey(sub, "", host::kCabText) + 1);
    for (int i = 0; i < end; ++i) {
        const char* chars = ASTextToHostText(AX::CabGetText(sub, NumberedKey("", i)));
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

// The clamp is applied to whatever CabGetInt returns, so a default outside the limits is clamped
// as well.
int GetCabSettingNumber(const char* key, host::ASCab cab, int defaultValue)
{
    return ClampSettingNumber(AX::CabGetInt(cab, key, defaultValue));
}

// The string entry is tried first, then a text entry under the same key, and only then the
// default; a null default ends as an empty string.
CString GetCabStringEntry(const char* key, host::ASCab cab, const char* defaultText)
{
    if (const char* chars = AX::CabGetString(cab, key))
        return CString(chars);
    return GetCabString(key, cab, defaultText);
}

bool WriteRectToCab(const char* key, host::ASCab cab, const host::ASFixedRect& rect)
{
    return WriteSubCabinet(key, cab, [&](host::ASCab sub) {
        AX::CabPutDouble(sub, "Left", ASFixedToDouble(rect.left));
        AX::CabPutDouble(sub, "Right", ASFixedToDouble(rect.right));
        AX::CabPutDouble(sub, "Top", ASFixedToDouble(rect.top));
        AX::CabPutDouble(sub, "Bottom", ASFixedToDouble(rect.bottom));
    });
}

bool WriteStringMapToCab(const char* key, host::ASCab cab, const CMapStringToString& map)
{
    return WriteSubCabinet(key, cab, [&](host::ASCab sub) {
        // The count is of texts, not pairs, and ReadStringMapFromCab steps through it by two: a
        // map of two pairs stores 4 and the texts "0" to "3".
        AX::CabPutInt(sub, kNumItems, static_cast<int32_t>(map.GetCount() * 2));
        int index = 0;
        POSITION position = map.GetStartPosition();
        while (position != nullptr) {
            CString mapKey, value;
            map.GetNextAssoc(position, mapKey, value);
            // The key must be written before its value, since the reader takes even indexes as
            // keys. Pairs follow the map's own iteration order, so a pair's number has no further
            // meaning.
            AX::CabPutText(sub, NumberedKey("", index++), HostTextToASText(mapKey));
            AX::CabPutText(sub, NumberedKey("", index++), HostTextToASText(value));
        }
    });
}

bool WriteStringArrayToCab(const char* key, host::ASCab cab, const CStringArray& array)
{
    return WriteSubCabinet(key, cab, [&](host::ASCab sub) {
        // An empty array still writes a sub-cabinet with NumItems 0, so it reads back as true with
        // no elements, unlike a missing key.
        AX::CabPutInt(sub, kNumItems, static_cast<int32_t>(array.GetSize()));
        for (INT_PTR i = 0; i < array.GetSize(); ++i)
            AX::CabPutText(sub, NumberedKey("", static_cast<int>(i)), HostTextToASText(array[i]));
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
    // The block becomes the cabinet's with the put below, so it is not freed here. "abc" takes
    // five bytes: three characters and two zeros from the memset.
    char* memory = static_cast<char*>(AS::MemAlloc(length + 2));
    if (memory == nullptr)
        host::Core::RaiseError(host::kErrNoMemory);
    std::memset(memory, 0, length + 2);
    if (length > 0)
        std::memcpy(memory, string, length);
    AX::CabPutString(cab, key, memory);
    return true;
}

bool CabinetsEqual(host::ASCab a, host::ASCab b)
{
    if (host::IsNull(a) || host::IsNull(b))
        return host::IsNull(a) && host::IsNull(b);
    // With equal key counts, walking the keys of one cabinet is enough: an extra key in the other
    // would need a counterpart missing there.
    if (AX::CabKeyCount(a) != AX::CabKeyCount(b))
        return false;
    struct Walk {
        host::ASCab other;
        bool equal = true;
    } walk{b};
    AX::CabEnum(
        a,
        [](host::ASCab cab, const char* key, void* client) {
            auto& w = *static_cast<Walk*>(client);
            const int32_t type = AX::CabValueType(cab, key);
            if (AX::CabValueType(w.other, key) != type) {
                w.equal = false;
                return false;
            }
            // Both entries have the same type from here on, so the defaults passed to the getters
            // do not decide the result.
            switch (type) {
            case host::kCabBool:
                w.equal = AX::CabGetBool(cab, key, false) == AX::CabGetBool(w.other, key, false);
                break;
            case host::kCabInteger:
                w.equal = AX::CabGetInt(cab, key, 0) == AX::CabGetInt(w.other, key, 0);
                break;
            case host::kCabDouble:
                // Doubles are compared exactly, with no tolerance for rounding.
                w.equal = AX::CabGetDouble(cab, key, 0) == AX::CabGetDouble(w.other, key, 0);
                break;
            case host::kCabAtom:
                w.equal = AX::CabGetAtom(cab, key, host::ASAtom()) == AX::CabGetAtom(w.other, key, host::ASAtom());
                break;
            case host::kCabText: {
                const char16_t* mine = AX::TextUnicode(AX::CabGetText(cab, key));
                const char16_t* theirs = AX::TextUnicode(AX::CabGetText(w.other, key));
                w.equal = mine != nullptr && theirs != nullptr && std::u16string_view(mine) == std::u16string_view(theirs);
                break;
            }
            case host::kCabString: {
                const char* mine = AX::CabGetString(cab, key);
                const char* theirs = AX::CabGetString(w.other, key);
                w.equal = mine != nullptr && theirs != nullptr && std::strcmp(mine, theirs) == 0;
                break;
            }
            case host::kCabCabinet:
                w.equal = CabinetsEqual(AX::CabGetCab(cab, key), AX::CabGetCab(w.other, key));
                break;
            // A null entry carries no value, so matching types suffice and the flag stays true.
            case host::kCabNull:
                break;
            default:
                w.equal = false;
                break;
            }
            // Each value case overwrites the flag, so the walk has to stop at the first
            // difference; going on would let a later equal entry turn it back to true.
            return w.equal;
        },
        &walk);
    return walk.equal;
}

host::ASCab LoadCabFromFile(const char* path)
{
    CabinetFile open;
    host::ASCab cab{};
    const host::FrameResult read = host::RunInFrame([&] {
        if (open.Open(path, host::kFileRead)) {
            open.stream.Reset(AS::OpenReadStream(open.file.Get()));
            if (!open.stream.IsNull())
                cab = AX::CabRead(open.stream.Get());
        }
    });
    // A file that cannot be read loads as no cabinet: the caller keeps its defaults.
    open.CloseAll();
    // The result of closing is ignored because the cabinet has already been read by then. A failed
    // open or stream leaves cab null, and an error raised while reading discards it.
    return read.Succeeded() ? cab : host::ASCab{};
}

bool SaveCabToFile(const char* path, host::ASCab cab)
{
    CabinetFile open;
    bool written = false;
    const host::FrameResult wrote = host::RunInFrame([&] {
        if (open.Open(path, host::kFileWrite | host::kFileCreate)) {
            open.stream.Reset(AS::OpenWriteStream(open.file.Get(), 0));
            if (!open.stream.IsNull()) {
                AX::CabWrite(cab, open.stream.Get());
                written = true;
            }
        }
    });
    // The new file replaces the old one only when it is closed cleanly.
    const bool closed = open.CloseAll();
    // All three are needed: a failed open raises nothing and leaves closed true, so only written
    // reveals it, while a failure to flush shows only when closing.
    return wrote.Succeeded() && closed && written;
}

bool CreateSettingsFolder(const char* path)
{
    // The checks run left to right, so a null path is never dereferenced and an empty one never
    // reaches the folder call.
    return path != nullptr && *path != '\0' && win32::CreateFolderWithParents(path, 0700);
}
