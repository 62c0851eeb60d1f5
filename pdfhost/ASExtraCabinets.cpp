// ASExtra: settings cabinets, their typed entries and their file form.
#include "internal/CabinetJson.h"
#include "internal/HostImpl.h"
#include "internal/TableRegistry.h"

#include "host/ASExtra.h"

#include <string>

namespace pdfhost {

namespace {

// The store is looked up through the current host on each call and not kept, so a handle is
// resolved in the cabinets of whichever host is current.
CabinetStore& Cabinets()
{
    return CurrentHost().cabinets;
}

// The null test has to come before the conversion, because building a string_view from a null
// pointer is undefined. The view borrows the caller's characters and copies nothing.
std::string_view Key(const char* operation, const char* key)
{
    if (key == nullptr)
        RaiseBadParameter(operation, "no key");
    return key;
}

// Gives null when the key has no entry, which the getters turn into their default. The pointer
// leads to the stored entry, so the callers read it at once and do not hold it across a change to
// the cabinet.
const CabEntry* Find(const char* operation, host::ASCab cab, const char* key)
{
    return Cabinets().Find(cab, Key(operation, key));
}

// Takes the entry by value and moves it on, so whatever the entry owns goes with it. If the key is
// null and this raises, the entry is destroyed on the way out together with what it owns.
void PutEntry(const char* operation, host::ASCab cab, const char* key, CabEntry entry)
{
    Cabinets().Put(cab, Key(operation, key), std::move(entry));
}

host::ASCab CabNew()
{
    return Cabinets().New();
}

void CabEnum(host::ASCab cab, host::CabEnumProc proc, void* client)
{
    if (proc == nullptr)
        RaiseBadParameter("CabEnum", "no procedure");
    std::vector<std::string> keys;
    // The keys are copied first because the procedure may add or remove entries, which could
    // invalidate an iterator over the live collection. A key removed during the enumeration is
    // therefore still reported, and one added during it is not.
    for (const auto& entry : Cabinets().Get(cab).entries)
        keys.push_back(entry.first);
    // The procedure stops the enumeration by returning false.
    for (const std::string& key : keys)
        if (!proc(cab, key.c_str(), client))
            break;
}

void CabDestroy(host::ASCab cab)
{
    // Destroying the null handle does nothing, so callers need not test for it.
    if (cab != host::ASCab{})
        Cabinets().Destroy(cab);
}

// Counts the cabinet's own entries; a nested cabinet counts as one, whatever it holds.
int32_t CabKeyCount(host::ASCab cab)
{
    return static_cast<int32_t>(Cabinets().Get(cab).entries.size());
}

bool CabKnown(host::ASCab cab, const char* key)
{
    // Only presence is tested, not the type, so an entry that holds a null value is known too.
    return Find("CabKnown", cab, key) != nullptr;
}

// A missing key is reported as kCabNone, not raised as an error.
host::ASCabValueType CabValueType(host::ASCab cab, const char* key)
{
    const CabEntry* entry = Find("CabValueType", cab, key);
    return entry == nullptr ? host::kCabNone : entry->type;
}

void CabRemove(host::ASCab cab, const char* key)
{
    Cabinets().Remove(cab, Key("CabRemove", key));
}

bool CabGetBool(host::ASCab cab, const char* key, bool defaultValue)
{
    const CabEntry* entry = Find("CabGetBool", cab, key);
    // An entry of another type gives the default, just as a missing one does, with no conversion:
    // an integer 1 does not read as true. A caller who must tell the two cases apart needs
    // CabValueType.
    return entry != nullptr && entry->type == host::kCabBool ? entry->boolValue : defaultValue;
}

void CabPutBool(host::ASCab cab, const char* key, bool value)
{
    CabEntry entry;
    entry.type = host::kCabBool;
    entry.boolValue = value;
    PutEntry("CabPutBool", cab, key, std::move(entry));
}

int32_t CabGetInt(host::ASCab cab, const char* key, int32_t defaultValue)
{
    const CabEntry* entry = Find("CabGetInt", cab, key);
    return entry != nullptr && entry->type == host::kCabInteger ? entry->intValue : defaultValue;
}

void CabPutInt(host::ASCab cab, const char* key, int32_t value)
{
    CabEntry entry;
    entry.type = host::kCabInteger;
    entry.intValue = value;
    PutEntry("CabPutInt", cab, key, std::move(entry));
}

host::ASAtom CabGetAtom(host::ASCab cab, const char* key, host::ASAtom defaultValue)
{
    const CabEntry* entry = Find("CabGetAtom", cab, key);
    return entry != nullptr && entry->type == host::kCabAtom ? entry->atom : defaultValue;
}

void CabPutAtom(host::ASCab cab, const char* key, host::ASAtom value)
{
    // The atom is checked before an entry is built, so an unknown one raises and leaves the
    // cabinet as it was.
    if (CurrentHost().atoms.Text(value) == nullptr)
        RaiseBadParameter("CabPutAtom", "no such atom " + std::to_string(value));
    CabEntry entry;
    entry.type = host::kCabAtom;
    entry.atom = value;
    PutEntry("CabPutAtom", cab, key, std::move(entry));
}

double CabGetDouble(host::ASCab cab, const char* key, double defaultValue)
{
    const CabEntry* entry = Find("CabGetDouble", cab, key);
    if (entry == nullptr)
        return defaultValue;
    if (entry->type == host::kCabDouble)
        return entry->doubleValue;
    // Integers are accepted here and widened, which is exact for 32 bits: a stored 5 reads as 5.0.
    // The reverse does not hold, as CabGetInt gives its default for a double.
    if (entry->type == host::kCabInteger)
        return entry->intValue;
    return defaultValue;
}

void CabPutDouble(host::ASCab cab, const char* key, double value)
{
    CabEntry entry;
    entry.type = host::kCabDouble;
    entry.doubleValue = value;
    PutEntry("CabPutDouble", cab, key, std::move(entry));
}

// A null result can mean a missing key, an entry of another type, a different type name or a
// stored null pointer.
void* CabGetPointer(host::ASCab cab, const char* key, const char* type)
{
    const CabEntry* entry = Find("CabGetPointer", cab, key);
    if (entry == nullptr || entry->type != host::kCabPointer || !entry->pointer)
        return nullptr;
    // Passing a null type skips the comparison of names.
    if (type != nullptr && entry->pointer->type != type)
        return nullptr;
    return entry->pointer->pointer;
}

void CabPutPointer(host::ASCab cab, const char* key, const char* type, void* pointer,
                   host::CabPointerDestroyProc destroy)
{
    // The name is required because CabGetPointer compares it with the type its caller expects.
    if (type == nullptr || *type == '\0')
        RaiseBadParameter("CabPutPointer", "no type name");
    CabEntry entry;
    entry.type = host::kCabPointer;
    // The pointer, its type name and its destroy procedure sit in one shared record, so copies of
    // the entry refer to the same record instead of each holding a destroy procedure of its own.
    entry.pointer = std::make_shared<TypedPointer>();
    entry.pointer->type = type;
    entry.pointer->pointer = pointer;
    entry.pointer->destroy = destroy;
    PutEntry("CabPutPointer", cab, key, std::move(entry));
}

void CabPutNull(host::ASCab cab, const char* key)
{
    CabEntry entry;
    entry.type = host::kCabNull;
    PutEntry("CabPutNull", cab, key, std::move(entry));
}

void CabPutCab(host::ASCab cab, const char* key, host::ASCab sub)
{
    CabEntry entry;
    entry.type = host::kCabCabinet;
    // Only the handle is placed in the entry; the contents of the sub-cabinet are not copied here.
    entry.cab = sub;
    PutEntry("CabPutCab", cab, key, std::move(entry));
}

host::ASCab CabGetCab(host::ASCab cab, const char* key)
{
    const CabEntry* entry = Find("CabGetCab", cab, key);
    // This is the stored handle itself and not a duplicate, so changes made through it show in the
    // parent's sub-cabinet.
    return entry != nullptr && entry->type == host::kCabCabinet ? entry->cab : host::ASCab{};
}

// The characters stay owned by the entry. The caller must not free them, and must copy them if
// they are needed after the entry is replaced or removed.
const char* CabGetString(host::ASCab cab, const char* key)
{
    const CabEntry* entry = Find("CabGetString", cab, key);
    return entry != nullptr && entry->type == host::kCabString ? entry->string.get() : nullptr;
}

void CabPutString(host::ASCab cab, const char* key, char* hostString)
{
    if (hostString == nullptr)
        RaiseBadParameter("CabPutString", "no string");
    // The memory is the cabinet's from here on, even when the put fails.
    CabEntry entry;
    entry.type = host::kCabString;
    // Ownership is taken before PutEntry checks the key, so a null key still releases the string
    // when the entry is destroyed.
    entry.string.reset(hostString);
    PutEntry("CabPutString", cab, key, std::move(entry));
}

host::ASText CabGetText(host::ASCab cab, const char* key)
{
    const CabEntry* entry = Find("CabGetText", cab, key);
    // Hands out the stored text handle without making a copy.
    return entry != nullptr && entry->type == host::kCabText ? entry->text : host::ASText{};
}

void CabPutText(host::ASCab cab, const char* key, host::ASText text)
{
    CabEntry entry;
    entry.type = host::kCabText;
    entry.text = text;
    PutEntry("CabPutText", cab, key, std::move(entry));
}

void CabMakeEmpty(host::ASCab cab)
{
    Cabinets().MakeEmpty(cab);
}

void CabRemoveEmpty(host::ASCab cab, bool recursive)
{
    Cabinets().RemoveEmpty(cab, recursive);
}

host::ASCab CabDuplicate(host::ASCab cab)
{
    return Cabinets().Duplicate(cab);
}

void CabMergeKeys(host::ASCab target, host::ASCab source, int32_t mode)
{
    // Only bit 0x2 of the mode has an effect: modes 2 and 3 act alike, and so do 0 and 1.
    Cabinets().Merge(target, source, (mode & 0x2) != 0);
}

void CabWrite(host::ASCab cab, host::ASStream stream)
{
    Host::Impl& impl = CurrentHost();
    HostStream& out = impl.files.GetStream(stream);
    // Raised outside the try block, so a stream of the wrong kind is refused without being marked
    // as failed.
    if (!out.CanWrite())
        RaiseBadParameter("CabWrite", "the stream is not for writing");
    try {
        // The whole text is made before the first byte is written, so a cabinet that cannot be
        // converted leaves no partial output.
        std::string text = CabinetToJson(cab);
        host::ASErrorCode code = out.Write(text.data(), text.size());
        if (code != host::kNoError)
            Raise(code, "cannot write the cabinet");
    } catch (const host::HostError& error) {
        // A cabinet that is not written whole must not replace a file.
        out.MarkFailed(error.Code());
        // Rethrows the same error after marking the stream, so the caller still learns the
        // original code.
        throw;
    }
}

host::ASCab CabRead(host::ASStream stream)
{
    Host::Impl& impl = CurrentHost();
    HostStream& in = impl.files.GetStream(stream);
    if (!in.CanRead())
        RaiseBadParameter("CabRead", "the stream is not for reading");
    std::string text;
    char buffer[65536];
    int32_t n;
    // The parser takes one complete string, so the stream is gathered in blocks of up to 65536
    // bytes. Appending by count keeps any zero bytes in the text.
    while ((n = in.Read(buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    std::string error;
    host::ASCab cab = CabinetFromJson(text, error);
    // The null handle signals that the text could not be turned into a cabinet; the parser's
    // message becomes the text of the raised error.
    if (cab == host::ASCab{})
        Raise(host::kErrNoCabinet, error);
    return cab;
}

}  // namespace

// The functions above have internal linkage, so other parts reach them through the entries made
// here. A new cabinet function needs its own line in this list, paired with the matching ASExtra
// member.
PDFHOST_AREA(ASExtraCabinets)
{
    registry.Register(host::ASExtra::CabNew, &CabNew);
    registry.Register(host::ASExtra::CabEnum, &CabEnum);
    registry.Register(host::ASExtra::CabDestroy, &CabDestroy);
    registry.Register(host::ASExtra::CabKeyCount, &CabKeyCount);
    registry.Register(host::ASExtra::CabKnown, &CabKnown);
    registry.Register(host::ASExtra::CabValueType, &CabValueType);
    registry.Register(host::ASExtra::CabRemove, &CabRemove);
    registry.Register(host::ASExtra::CabGetBool, &CabGetBool);
    registry.Register(host::ASExtra::CabPutBool, &CabPutBool);
    registry.Register(host::ASExtra::CabGetInt, &CabGetInt);
    registry.Register(host::ASExtra::CabPutInt, &CabPutInt);
    registry.Register(host::ASExtra::CabGetAtom, &CabGetAtom);
    registry.Register(host::ASExtra::CabPutAtom, &CabPutAtom);
    registry.Register(host::ASExtra::CabGetDouble, &CabGetDouble);
    registry.Register(host::ASExtra::CabPutDouble, &CabPutDouble);
    registry.Register(host::ASExtra::CabGetPointer, &CabGetPointer);
    registry.Register(host::ASExtra::CabPutPointer, &CabPutPointer);
    registry.Register(host::ASExtra::CabPutNull, &CabPutNull);
    registry.Register(host::ASExtra::CabPutCab, &CabPutCab);
    registry.Register(host::ASExtra::CabGetCab, &CabGetCab);
    registry.Register(host::ASExtra::CabGetString, &CabGetString);
    registry.Register(host::ASExtra::CabPutString, &CabPutString);
    registry.Register(host::ASExtra::CabGetText, &CabGetText);
    registry.Register(host::ASExtra::CabPutText, &CabPutText);
    registry.Register(host::ASExtra::CabMakeEmpty, &CabMakeEmpty);
    registry.Register(host::ASExtra::CabRemoveEmpty, &CabRemoveEmpty);
    registry.Register(host::ASExtra::CabDuplicate, &CabDuplicate);
    registry.Register(host::ASExtra::CabMergeKeys, &CabMergeKeys);
    registry.Register(host::ASExtra::CabWrite, &CabWrite);
    registry.Register(host::ASExtra::CabRead, &CabRead);
}

}  // namespace pdfhost
