// CAcrobatDoc: listing the document's embedded files and reading its
// portfolio schema.
#include "AcrobatDoc.h"

#include "EmbeddedFileInfo.h"
#include "EmbeddedFileObjects.h"
#include "HostText.h"
#include "host/Host.h"

namespace {

namespace PD = host::PDModel;
namespace Cos = host::Cos;

// Lists the document's embedded files as records and renames their properties after the portfolio
// schema. Listing gathers file specifications and annotations, fills one record from each, and
// passes the records on to the renaming. That step reads the schema from the catalog's Collection
// dictionary into a map of heap-allocated fields, looks up each record's property keys in it, and
// frees the map again.
host::ASAtom Atom(const char* text)
{
    return host::Core::AtomFromText(text);
}

// Names and strings give their text; an object of another type gives an empty string, not an
// error.
CString ObjectText(host::CosObj obj)
{
    const int32_t type = Cos::ObjType(obj);
    if (type == host::kCosName)
        return CString(host::Core::TextOfAtom(Cos::NameAtom(obj)));
    CString text;
    if (type == host::kCosString)
        CosStringToHostText(obj, text);
    return text;
}

// Called by DictEnum for each schema entry, with the map as client; returning true keeps the
// enumeration going. An entry whose value is not a dictionary still gets a field, left as its
// constructor made it.
bool CollectSchemaField(host::CosObj key, host::CosObj value, void* client)
{
    CMapStringToPtr& schema = *static_cast<CMapStringToPtr*>(client);
    const CString keyText = ObjectText(key);
    CSchemaField* field = new CSchemaField;
    if (Cos::ObjType(value) == host::kCosDict) {
        if (Cos::DictKnown(value, Atom("N")))
            field->m_strDisplayName = ObjectText(Cos::DictGet(value, Atom("N")));
        host::CosObj order = Cos::DictGet(value, Atom("O"));
        if (Cos::ObjType(order) == host::kCosInteger)
            field->m_nOrder = Cos::IntegerValue(order);
        host::CosObj visible = Cos::DictGet(value, Atom("V"));
        if (Cos::ObjType(visible) == host::kCosBoolean)
            field->m_bVisible = Cos::BooleanValue(visible);
    }
    // The map holds plain pointers, so a field already stored under this key must be deleted
    // before SetAt replaces it, or it would leak.
    void* previous = nullptr;
    if (schema.Lookup(keyText, previous))
        delete static_cast<CSchemaField*>(previous);
    schema.SetAt(keyText, field);
    return true;
}

}  // namespace

bool CAcrobatDoc::HasEmbeddedFiles()
{
    if (!HasDocument())
        return false;
    // Tests for the name tree itself, not for entries in it, and does not look at file
    // annotations.
    return PD::NameTreeIsValid(PD::DocNameTree(m_pdDoc, Atom("EmbeddedFiles")));
}

bool CAcrobatDoc::CollectEmbeddedFiles(CArray<CEmbeddedFileInfo>& out)
{
    out.RemoveAll();
    if (!HasDocument())
        return false;
    CArray<CEmbeddedFileInfo> records;
    // Each file in a frame of its own: one the host cannot read is left out
    // of the listing, the error list tells which and why, and the others go on.
    auto listOne = [&](host::CosObj object, void (*fill)(host::CosObj, CEmbeddedFileInfo&)) {
        CEmbeddedFileInfo record;
        const host::FrameResult filled = host::RunInFrame([&] { fill(object, record); });
        if (filled.Succeeded()) {
            records.Add(record);
            return;
        }
        CString text;
        // The fill may have set the name before it failed, in which case the message can tell
        // which file it was.
        if (record.m_strName.IsEmpty())
            text.Format("An embedded file cannot be listed: %s", filled.Text());
        else
            text.Format("The embedded file \"%s\" cannot be listed: %s", record.m_strName.GetString(), filled.Text());
        AddError(text);
    };
    const host::FrameResult result = host::RunInFrame([&] {
        std::vector<host::CosObj> fileSpecs;
        std::vector<host::CosObj> annotations;
        CollectEmbeddedFileObjects(*this, fileSpecs, annotations);
        for (const host::CosObj& fileSpec : fileSpecs)
            listOne(fileSpec, &FillEmbeddedFileFromFileSpec);
        for (const host::CosObj& annot : annotations)
            listOne(annot, &FillEmbeddedFileFromAnnotation);
        RenamePropertiesBySchema(records);
    });
    // Copied even when the outer frame failed, so the caller gets the records gathered so far
    // together with false.
    out.Copy(records);
    return result.Succeeded();
}

// The map must come in empty or holding CSchemaField pointers, because its old contents are freed
// first. Afterwards the caller owns the fields and frees them with FreeSchemaFieldMap, also on
// false, since an enumeration that fails midway can leave some behind.
bool CAcrobatDoc::GetPortfolioSchema(CMapStringToPtr& schema)
{
    FreeSchemaFieldMap(schema);
    if (!HasDocument() || !IsOwned())
        return false;
    bool ok = false;
    const host::FrameResult result = host::RunInFrame([&] {
        host::CosObj catalog = GetCatalog();
        if (Cos::DictKnown(catalog, Atom("Collection"))) {
            host::CosObj collection = Cos::DictGet(catalog, Atom("Collection"));
            if (Cos::ObjType(collection) == host::kCosDict && Cos::DictKnown(collection, Atom("Schema"))) {
                host::CosObj fields = Cos::DictGet(collection, Atom("Schema"));
                if (Cos::ObjType(fields) == host::kCosDict) {
                    Cos::DictEnum(fields, &CollectSchemaField, &schema);
                    ok = true;
                }
            }
        }
    });
    return result.Succeeded() && ok;
}

// Without a readable schema the records stay as they are and the result is false.
bool CAcrobatDoc::RenamePropertiesBySchema(CArray<CEmbeddedFileInfo>& records)
{
    CMapStringToPtr schema;
    if (!GetPortfolioSchema(schema)) {
        FreeSchemaFieldMap(schema);
        return false;
    }
    for (INT_PTR i = 0; i < records.GetSize(); ++i) {
        CEmbeddedFileInfo& record = records[i];
        if (record.m_mapProperties.IsEmpty())
            continue;
        // The keys first: renaming changes the map being walked.
        CStringArray keys;
        POSITION position = record.m_mapProperties.GetStartPosition();
        while (position != nullptr) {
            CString key;
            CString value;
            record.m_mapProperties.GetNextAssoc(position, key, value);
            keys.Add(key);
        }
        for (INT_PTR k = 0; k < keys.GetSize(); ++k) {
            CSchemaField* field = LookupSchemaField(schema, keys[k]);
            if (field == nullptr)
                continue;
            // The value is read before its key is removed, and the key is removed before the new
            // one is set. If a field "Size" is also displayed as "Size", setting first and
            // removing afterwards would delete the property.
            const CString value = record.GetProperty(keys[k]);
            record.m_mapProperties.RemoveKey(keys[k]);
            record.SetProperty(field->m_strDisplayName, value);
        }
    }
    FreeSchemaFieldMap(schema);
    return true;
}
