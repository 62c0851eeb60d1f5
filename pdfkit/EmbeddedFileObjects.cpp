// Reading embedded files' names, properties, dates and digests out of their
// Cos objects.
#include "EmbeddedFileObjects.h"

#include <memory>
#include <vector>

#include "AcrobatDoc.h"
#include "AcrobatPage.h"
#include "HostText.h"
#include "KivrelMD5.h"
#include "PDFDates.h"
#include "host/Host.h"

namespace {

namespace Cos = host::Cos;
namespace PD = host::PDModel;

host::ASAtom Atom(const char* text)
{
    return host::Core::AtomFromText(text);
}

bool IsNullObj(host::CosObj obj)
{
    return Cos::ObjType(obj) == host::kCosNull;
}

// The file-name keys of a file specification, in the order they are read.
const char* const kNameKeys[] = {"F", "UF", "DOS", "Mac", "Unix"};

// Bytes asked for in one read, 65536, so the memory used for hashing does not grow with the
// content.
const int kStreamBlock = 64 * 1024;

// How deep CollectCollectionItemProperties has gone into sub-items.
int g_nItemDepth = 0;

// Counts one level for as long as the object lives, so the depth falls again on leaving the scope.
// The counter is shared by the whole file because the enumeration callback has a single client
// pointer, which already carries the record.
class CItemDepth {
public:
    CItemDepth() { ++g_nItemDepth; }
    ~CItemDepth() { --g_nItemDepth; }
    CItemDepth(const CItemDepth&) = delete;
    CItemDepth& operator=(const CItemDepth&) = delete;
};

// Gives text for names and strings only; an object of another type yields an empty text, which
// callers treat like a missing one.
CString ObjectText(host::CosObj obj)
{
    CString text;
    const int32_t type = Cos::ObjType(obj);
    if (type == host::kCosName)
        text = host::Core::TextOfAtom(Cos::NameAtom(obj));
    else if (type == host::kCosString)
        CosStringToHostText(obj, text);
    return text;
}

// Takes the first key with a text that is not empty, not merely the first one present: with an
// empty "F" and "a.pdf" under "UF" the result is "a.pdf".
CString FirstName(host::CosObj fileSpec)
{
    for (const char* key : kNameKeys) {
        CString name = GetCosDictText(fileSpec, key);
        if (!name.IsEmpty())
            return name;
    }
    return CString();
}

void CollectItem(host::CosObj item, CEmbeddedFileInfo& record)
{
    if (Cos::ObjType(item) == host::kCosDict)
        Cos::DictEnum(item, &CollectCollectionItemProperties, &record);
}

// Callback of the name-tree enumeration: the client is the vector to append to, and returning true
// lets the enumeration go on to the next entry.
bool CollectNameTreeObject(host::CosObj, host::CosObj value, void* client)
{
    static_cast<std::vector<host::CosObj>*>(client)->push_back(value);
    return true;
}

}  // namespace

CString GetCosDictText(host::CosObj dict, LPCSTR key)
{
    CString text;
    // The key test and the read both run inside the frame, so a host error in either comes back as
    // a failed result instead of leaving this function.
    const host::FrameResult result = host::RunInFrame([&] {
        const host::ASAtom atom = Atom(key);
        if (Cos::DictKnown(dict, atom))
            text = ObjectText(Cos::DictGet(dict, atom));
    });
    // An entry the host cannot read reads as no text.
    if (result.Failed())
        text.Empty();
    return text;
}

// A specification without an embedded stream leaves the record untouched, since the checks come
// before the first assignment. The digest is computed before the parameters are read because the
// same pass over the content yields the decoded length, which serves as the size unless "Params"
// states one.
void FillEmbeddedFileFromFileSpec(host::CosObj fileSpec, CEmbeddedFileInfo& record)
{
    if (Cos::ObjType(fileSpec) != host::kCosDict || !Cos::DictKnown(fileSpec, Atom("EF")))
        return;
    host::CosObj ef = Cos::DictGet(fileSpec, Atom("EF"));
    if (IsNullObj(ef) || Cos::ObjType(ef) != host::kCosDict)
        return;
    host::CosObj stream = Cos::DictGet(ef, Atom("F"));
    if (IsNullObj(stream))
        return;
    record.m_nObjectNumber = static_cast<uint32_t>(Cos::ObjNumber(fileSpec));
    record.m_strName = FirstName(fileSpec);
    record.m_strDescription = GetCosDictText(fileSpec, "Desc");
    CollectItem(Cos::DictGet(fileSpec, Atom("CI")), record);
    int64_t decodedLength = -1;
    ComputeStreamMD5(stream, record.m_strMD5, &decodedLength);
    ReadEmbeddedFileParams(stream, record, decodedLength);
}

// Works like FillEmbeddedFileFromFileSpec, but only the name and the stream come from the file
// specification under "FS". The object number, the description and the "CI" properties are taken
// from the annotation itself.
void FillEmbeddedFileFromAnnotation(host::CosObj annot, CEmbeddedFileInfo& record)
{
    if (Cos::ObjType(annot) != host::kCosDict || !Cos::DictKnown(annot, Atom("FS")))
        return;
    host::CosObj fileSpec = Cos::DictGet(annot, Atom("FS"));
    if (Cos::ObjType(fileSpec) != host::kCosDict)
        return;
    host::CosObj ef = Cos::DictGet(fileSpec, Atom("EF"));
    host::CosObj stream = Cos::ObjType(ef) == host::kCosDict ? Cos::DictGet(ef, Atom("F")) : Cos::NullObj();
    if (IsNullObj(stream))
        return;
    record.m_nObjectNumber = static_cast<uint32_t>(Cos::ObjNumber(annot));
    record.m_strName = FirstName(fileSpec);
    record.m_strDescription = GetCosDictText(annot, "Contents");
    int64_t decodedLength = -1;
    ComputeStreamMD5(stream, record.m_strMD5, &decodedLength);
    CollectItem(Cos::DictGet(annot, Atom("CI")), record);
    ReadEmbeddedFileParams(stream, record, decodedLength);
}

// Enumeration callback that turns one key and value into a text property of the record passed as
// client. It calls itself through DictEnum for a dictionary value, and it returns true even after
// a failed read so that the enumeration continues.
bool CollectCollectionItemProperties(host::CosObj key, host::CosObj value, void* client)
{
    CEmbeddedFileInfo& record = *static_cast<CEmbeddedFileInfo*>(client);
    // A property the host cannot read is left out; the item's others are still read.
    host::RunInFrame([&] {
        const CString keyText = ObjectText(key);
        CString valueText;
        switch (Cos::ObjType(value)) {
        case host::kCosInteger:
            valueText.Format("%d", Cos::IntegerValue(value));
            break;
        case host::kCosFixed:
            // A fixed number carries its fraction in the low 16 bits: a raw value of 98304 divided
            // by 65536 is 1.5 and is stored as "1.500000".
            valueText.Format("%f", Cos::FixedValue(value) / 65536.0);
            break;
        case host::kCosBoolean:
            valueText = Cos::BooleanValue(value) ? "yes" : "no";
            break;
        case host::kCosName:
        case host::kCosString:
            valueText = ObjectText(value);
            break;
        case host::kCosDict:
            // The limit stops the recursion on deeply nested or self-referring dictionaries.
            // Beyond it the value text stays empty, but the property is still set under its key.
            if (g_nItemDepth < kMaxCollectionItemDepth) {
                // A sub-item: its prefix followed by its data.
                CItemDepth depth;
                // The sub-item is gathered in a record of its own, so its "P" and "D" do not
                // become properties of the outer one. With "No. " under "P" and the integer 7
                // under "D" the value becomes "No. 7"; an absent "P" adds nothing.
                CEmbeddedFileInfo subItem;
                Cos::DictEnum(value, &CollectCollectionItemProperties, &subItem);
                valueText = subItem.GetProperty("P") + subItem.GetProperty("D");
            }
            break;
        default:
            break;
        }
        // Tested after the switch, so it also covers a sub-item whose joined text begins with
        // "D:"; a prefix in front of the date prevents the match. A text that FormatPDFDate
        // rejects is kept as it was stored.
        if (valueText.Left(2) == "D:") {
            CString display;
            if (FormatPDFDate(valueText, display))
                valueText = display;
        }
        if (!keyText.IsEmpty())
            record.SetProperty(keyText, valueText);
    });
    return true;
}

// Sets the two dates and the size. The size is chosen in steps: a numeric "Size" in "Params" wins,
// then a decodedLength that is not negative, then the length the host reports for the stream. With
// a decodedLength of 1200 and a "Size" of 1180 the record gets 1180; without "Params" it gets
// 1200. The extraction replaces the size afterwards with the count of bytes it wrote.
void ReadEmbeddedFileParams(host::CosObj stream, CEmbeddedFileInfo& record, int64_t decodedLength)
{
    host::CosObj dict = Cos::StreamDict(stream);
    // Cleared before the first return, so a record used before does not keep the dates of another
    // file.
    record.m_strCreationDate.Empty();
    record.m_strModDate.Empty();
    if (IsNullObj(dict))
        return;
    record.m_nSize = decodedLength >= 0 ? decodedLength : static_cast<int64_t>(Cos::StreamLength(stream));
    if (!Cos::DictKnown(dict, Atom("Params")))
        return;
    host::CosObj params = Cos::DictGet(dict, Atom("Params"));
    if (IsNullObj(params))
        return;
    record.m_strCreationDate = GetCosDictText(params, "CreationDate");
    record.m_strModDate = GetCosDictText(params, "ModDate");
    // A size that is no number leaves the length found before.
    if (Cos::DictKnown(params, Atom("Size"))) {
        host::CosObj size = Cos::DictGet(params, Atom("Size"));
        const int type = Cos::ObjType(size);
        if (type == host::kCosInteger || type == host::kCosFixed)
            record.m_nSize = static_cast<int64_t>(Cos::IntegerValue(size));
    }
}

// Reads the whole decoded content once for both digest and length. The length stays -1 when the
// stream cannot be opened or read to its end, which tells callers to use another source for the
// size. A false result alone does not mean that: empty content also returns false, with an empty
// text but a length of 0.
bool ComputeStreamMD5(host::CosObj stream, CString& text, int64_t* decodedLength)
{
    text.Empty();
    if (decodedLength != nullptr)
        *decodedLength = -1;
    if (Cos::ObjType(stream) != host::kCosStream)
        return false;
    int64_t length = 0;
    CKivrelMD5 md5;
    bool hashing = false;
    {
        host::StreamHolder content(Cos::StreamOpenRead(stream, 2));
        if (content.IsNull())
            return false;
        // Room the reads fill; never read past what they filled.
        std::unique_ptr<char[]> block(new char[kStreamBlock]);
        for (;;) {
            int32_t count = 0;
            // Content the host cannot decode to its end has no digest.
            if (host::RunInFrame([&] { count = host::AcroSupport::StreamRead(content.Get(), block.get(), kStreamBlock); })
                    .Failed())
                return false;
            if (count <= 0)
                break;
            length += count;
            // Hashing begins only when a block with bytes has arrived, so empty content never
            // starts it and ends without a digest.
            if (!hashing)
                hashing = md5.BeginHash();
            if (hashing)
                md5.HashData(block.get(), static_cast<size_t>(count));
        }
    }
    // Stored before the digest is finished, so the length reaches the caller even when no digest
    // can be given.
    if (decodedLength != nullptr)
        *decodedLength = length;
    BYTE digest[kMD5DigestLength];
    if (!hashing || !md5.FinishHash(digest))
        return false;
    FormatDigestHex(digest, text, false);
    return true;
}

// Appends to both vectors without emptying them. Name-tree values go to fileSpecs; for attachments
// the annotation's own object is stored, not its file specification, because description and
// properties are read from the annotation.
void CollectEmbeddedFileObjects(CAcrobatDoc& doc, std::vector<host::CosObj>& fileSpecs,
                                std::vector<host::CosObj>& annotations)
{
    host::PDNameTree tree = PD::DocNameTree(doc.GetPDDoc(), Atom("EmbeddedFiles"));
    if (PD::NameTreeIsValid(tree))
        PD::NameTreeEnum(tree, &CollectNameTreeObject, &fileSpecs);
    const host::ASAtom attachment = Atom("FileAttachment");
    const int pageCount = doc.GetNumPages();
    for (int i = 0; i < pageCount; ++i) {
        CAcrobatPage page;
        // A page that cannot be acquired is passed over, so its attachments are missing from the
        // result while the other pages are still searched.
        if (!doc.AcquirePage(page, i))
            continue;
        const int annotCount = page.GetNumAnnots();
        for (int j = 0; j < annotCount; ++j) {
            host::PDAnnot annot = page.GetAnnot(j);
            if (PD::AnnotIsValid(annot) && PD::AnnotSubtype(annot) == attachment)
                annotations.push_back(PD::AnnotCosObj(annot));
        }
    }
}
