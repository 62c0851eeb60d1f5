/*
 * Reads, compares and writes the entries of a document's "Dests" name tree. Lookups pass through
 * LookupName, which translates the name and yields the null object for a missing entry; the finder
 * then turns the stored value into a view destination, and DestinationsEqual compares two of those
 * by what they show. Adding goes the other way, from destination to Cos value to tree entry. The
 * tree is fetched from the document on each call, so no state is kept between calls.
 */
#include "NamedDestinations.h"

#include <cstring>
#include <vector>

#include "HostText.h"
#include "host/Host.h"

namespace {

namespace PD = host::PDModel;
namespace Cos = host::Cos;

host::ASAtom Atom(const char* text)
{
    return host::Core::AtomFromText(text);
}

host::PDNameTree DestsTree(host::PDDoc doc)
{
    return PD::DocNameTree(doc, Atom("Dests"));
}

// The name as a PDFDocEncoding key in host memory, freed when the holder
// goes.
class CNameKey {
public:
    explicit CNameKey(LPCSTR name) : m_bytes(HostTextToPDFText(name, false, m_length)) {}

    const char* Bytes() const { return m_bytes.Get(); }
    int32_t Length() const { return m_length; }

private:
    // Must stay declared before m_bytes: members are initialised in declaration order, so with the
    // two swapped this 0 would overwrite the length that the conversion had just stored.
    int32_t m_length = 0;
    host::MemHolder m_bytes;
};

bool IsNullObj(host::CosObj obj)
{
    return Cos::ObjEqual(obj, Cos::NullObj());
}

// The value stored under the name in a valid tree, or the null object.
host::CosObj LookupName(host::PDNameTree tree, LPCSTR name)
{
    CNameKey key(name);
    // Without converted bytes there is no key to search for, and the name counts as not present.
    if (key.Bytes() == nullptr)
        return Cos::NullObj();
    return PD::NameTreeLookup(tree, key.Bytes(), key.Length());
}

}  // namespace

host::CosObj TextToCosString(host::CosDoc cosDoc, LPCSTR text, bool bUnicode)
{
    int32_t length = 0;
    host::MemHolder bytes(HostTextToPDFText(text != nullptr ? text : "", bUnicode, length));
    return Cos::NewString(cosDoc, false, bytes.Get(), length);
}

bool CosStringToText(host::CosObj obj, CString& text, bool bConvert, bool bBlankControls)
{
    text.Empty();
    if (Cos::ObjType(obj) != host::kCosString)
        return false;
    // With a null buffer the call only reports the length, which sizes the buffer for the second
    // call.
    const int32_t count = Cos::StringCopyBytes(obj, nullptr, 0);
    if (count <= 0)
        return false;
    // The spare zero bytes guarantee a terminator, because the text is later assigned as a C
    // string.
    std::vector<char> bytes(static_cast<size_t>(count) + 20, '\0');
    Cos::StringCopyBytes(obj, bytes.data(), count);
    if (bConvert) {
        // One PDF text byte or unit can grow to three bytes of UTF-8.
        std::vector<char> converted(static_cast<size_t>(count) * 4 + 20, '\0');
        // A string of 10 bytes gets a target of 60, so even threefold growth to 30 leaves room for
        // the terminator.
        PD::PDFTextToHost(bytes.data(), count, converted.data(), static_cast<int32_t>(converted.size()));
        text = converted.data();
    } else {
        text = bytes.data();
    }
    if (bBlankControls) {
        for (int i = 0; i < text.GetLength(); ++i) {
            if (IsControlChar(text[i]))
                text.SetAt(i, ' ');
        }
    }
    return true;
}

bool IsControlChar(char ch)
{
    // Where char is signed, the byte 0xE9 would be -23 and pass as a value below 32; unsigned it
    // is 233 and is kept.
    const unsigned char byte = static_cast<unsigned char>(ch);
    return byte < 32 || byte == 127;
}

bool DestinationsEqual(host::PDDoc doc, host::PDViewDestination a, host::PDViewDestination b)
{
    host::PDViewDestination resolvedA = PD::DestResolve(a, doc);
    host::PDViewDestination resolvedB = PD::DestResolve(b, doc);
    // Two destinations that both fail to resolve are not equal either: there is no view to
    // compare.
    if (!PD::DestIsValid(resolvedA) || !PD::DestIsValid(resolvedB))
        return false;
    int32_t pageA = -1;
    int32_t pageB = -1;
    host::ASAtom fitA = host::kNullAtom;
    host::ASAtom fitB = host::kNullAtom;
    host::ASFixedRect rectA{0, 0, 0, 0};
    host::ASFixedRect rectB{0, 0, 0, 0};
    host::ASFixed zoomA = 0;
    host::ASFixed zoomB = 0;
    PD::DestAttributes(resolvedA, &pageA, &fitA, &rectA, &zoomA);
    PD::DestAttributes(resolvedB, &pageB, &fitB, &rectB, &zoomB);
    // Done on both sides before comparing, so that an unset zoom matches an explicit 0.
    if (zoomA == host::kFixedUnset)
        zoomA = 0;
    if (zoomB == host::kFixedUnset)
        zoomB = 0;
    if (pageA != pageB || fitA != fitB)
        return false;
    // With zoom 0 on both sides, lefts of 10 and 50 still match if the tops agree; with zoom 1.0
    // they do not. Values are compared exactly, without tolerance.
    if (fitA == Atom("XYZ"))
        return zoomA == zoomB && (zoomA == 0 || rectA.left == rectB.left) && rectA.top == rectB.top;
    if (fitA == Atom("FitR"))
        return rectA.left == rectB.left && rectA.right == rectB.right && rectA.top == rectB.top &&
               rectA.bottom == rectB.bottom;
    if (fitA == Atom("FitH") || fitA == Atom("FitBH"))
        return rectA.top == rectB.top;
    if (fitA == Atom("FitV") || fitA == Atom("FitBV"))
        return rectA.left == rectB.left;
    // Fits that use no coordinates, such as "Fit" and "FitB", are settled by page and fit alone.
    return true;
}

bool HasDestsNameTree(host::PDDoc doc)
{
    return PD::NameTreeIsValid(DestsTree(doc));
}

bool HasNamedDestination(host::PDDoc doc, LPCSTR name)
{
    if (name == nullptr)
        return false;
    host::PDNameTree tree = DestsTree(doc);
    if (!PD::NameTreeIsValid(tree))
        return false;
    return !IsNullObj(LookupName(tree, name));
}

bool FindNamedDestination(host::PDDoc doc, LPCSTR name, host::PDViewDestination& dest)
{
    if (name == nullptr)
        return false;
    // The returns inside the lambda leave only the lambda, so this flag carries the outcome past
    // the frame.
    bool found = false;
    const host::FrameResult result = host::RunInFrame([&] {
        host::PDNameTree tree = DestsTree(doc);
        if (!PD::NameTreeIsValid(tree))
            return;
        host::CosObj value = LookupName(tree, name);
        if (IsNullObj(value))
            return;
        const int32_t type = Cos::ObjType(value);
        // Both stored forms are accepted, since other producers may write the bare array. A
        // dictionary without "D", or a value of another type, leaves the flag false and the
        // destination unassigned.
        if (type == host::kCosDict) {
            host::CosObj array = Cos::DictGet(value, Atom("D"));
            if (!IsNullObj(array)) {
                dest = PD::DestFromCosObj(array);
                found = true;
            }
        } else if (type == host::kCosArray) {
            dest = PD::DestFromCosObj(value);
            found = true;
        }
    });
    return result.Succeeded() && found;
}

bool NamedDestinationEquals(host::PDDoc doc, LPCSTR name, host::PDViewDestination dest)
{
    host::PDViewDestination found;
    if (!FindNamedDestination(doc, name, found))
        return false;
    return DestinationsEqual(doc, found, dest);
}

// An early stop by the procedure also ends in true, so a caller that needs to know about it must
// record it through client.
bool EnumNamedDestinations(host::PDDoc doc, host::PDNameTreeEnumProc proc, void* client)
{
    if (host::IsNull(doc))
        return false;
    host::PDNameTree tree = DestsTree(doc);
    if (!PD::NameTreeIsValid(tree))
        return true;
    PD::NameTreeEnum(tree, proc, client);
    return true;
}

bool AddNamedDestination(host::PDDoc doc, LPCSTR name, host::PDViewDestination dest, bool bRaw)
{
    if (name == nullptr)
        return false;
    bool ok = false;
    const host::FrameResult result = host::RunInFrame([&] {
        host::PDNameTree tree = DestsTree(doc);
        // The tree is tested again after creation, because creating it may not give a valid one.
        if (!PD::NameTreeIsValid(tree))
            tree = PD::DocCreateNameTree(doc, Atom("Dests"));
        if (!PD::NameTreeIsValid(tree) || *name == '\0')
            return;
        host::CosObj value = PD::DestCosObj(dest);
        if (IsNullObj(value))
            return;
        const host::CosDoc cosDoc = PD::DocCosDoc(doc);
        // Only a bare array needs the wrapper; a value of another type is stored as it is.
        // FindNamedDestination takes the array back out of "D".
        if (Cos::ObjType(value) == host::kCosArray) {
            host::CosObj wrapper = Cos::NewDict(cosDoc, true, 1);
            Cos::DictPut(wrapper, Atom("D"), value);
            value = wrapper;
        }
        // LookupName always translates the name, so an entry with a raw key is found again by name
        // only if its bytes equal the PDFDocEncoding form.
        host::CosObj key = bRaw ? Cos::NewString(cosDoc, false, name, static_cast<int32_t>(std::strlen(name)))
                                : TextToCosString(cosDoc, name, false);
        PD::NameTreePut(tree, key, value);
        // Reached only when the put raised no host error.
        ok = true;
    });
    // A destination the host cannot add is not there: the caller learns it from the result.
    return result.Succeeded() && ok;
}
