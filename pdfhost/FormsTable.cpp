// Forms: a document's form fields and running scripts on a document.
//
// A field reference is the 8-byte reference of the field's dictionary (the
// same two words as its Cos object). What the numbered answers mean here:
//   FieldFlagA       1 for a read-only field (/Ff bit 1)
//   FieldFlagB       1 when the field has widget annotations
//   FieldNumber 1    the field flags (/Ff, inherited)
//   FieldNumber 0    how many widget annotations the field has
#include "internal/DocumentScript.h"
#include "internal/DocumentStore.h"
#include "internal/Errors.h"
#include "internal/FormFields.h"
#include "internal/MuObjects.h"
#include "internal/TableRegistry.h"

#include "host/Forms.h"

namespace pdfhost {

namespace {

// The field's document and dictionary; raises for a reference that names
// nothing.
CosTarget FieldOf(host::FormField field, const char* operation)
{
    CosTarget target = ResolveRef(field);
    if (target.doc == nullptr || !pdf_is_dict(MuCtx(), target.obj))
        RaiseBadParameter(operation, "the reference names no field");
    return target;
}

int32_t DocHasForm(host::PDDoc doc)
{
    return FormFields::HasForm(Documents().Get(doc)) ? 1 : 0;
}

void DocPrepareFields(host::PDDoc doc)
{
    FormFields::Prepare(Documents().Get(doc));
}

void DocEnumFields(host::PDDoc handle, int32_t, int32_t, host::FormFieldEnumProc proc, void* client)
{
    Document& doc = Documents().Get(handle);
    if (proc == nullptr)
        RaiseBadParameter("DocEnumFields", "no procedure");
    std::vector<host::FormField> fields;
    for (pdf_obj* field : FormFields::Fields(doc))
        fields.push_back(MakeRef<host::FormField>(doc, field));
    for (host::FormField field : fields)
        if (!proc(field, client))
            break;
}

host::CosObj FieldCosObj(host::FormField field)
{
    FieldOf(field, "FieldCosObj");
    return host::RefCast<host::CosObj>(field);
}

int32_t FieldIsValid(host::FormField field)
{
    try {
        CosTarget target = ResolveRef(field);
        return target.doc != nullptr && FormFields::IsField(*target.doc, target.obj) ? 1 : 0;
    } catch (const host::HostError&) {
        return 0;
    }
}

int32_t FieldFlagA(host::FormField field)
{
    return (FormFields::Flags(FieldOf(field, "FieldFlagA").obj) & 1) != 0 ? 1 : 0;
}

host::CosObj FieldValue(host::FormField field)
{
    CosTarget target = FieldOf(field, "FieldValue");
    return target.doc->CosRef(mu::DictGetInheritable(target.obj, PDF_NAME(V)));
}

int32_t FieldNumber(host::FormField field, int32_t which)
{
    pdf_obj* obj = FieldOf(field, "FieldNumber").obj;
    return which != 0 ? FormFields::Flags(obj) : FormFields::WidgetCount(obj);
}

const char* FieldName(host::FormField field)
{
    CosTarget target = FieldOf(field, "FieldName");
    return FormFields::FullNamePDFDoc(*target.doc, target.obj);
}

int32_t FieldFlagB(host::FormField field)
{
    return FormFields::WidgetCount(FieldOf(field, "FieldFlagB").obj) > 0 ? 1 : 0;
}

bool DocRunScript(host::PDDoc doc, const char* script, int32_t)
{
    std::string error;
    return RunDocumentScript(doc, script != nullptr ? script : "", error);
}

}  // namespace

PDFHOST_AREA(Forms)
{
    namespace FO = host::Forms;
    registry.Register(FO::DocHasForm, &DocHasForm);
    registry.Register(FO::DocPrepareFields, &DocPrepareFields);
    registry.Register(FO::DocEnumFields, &DocEnumFields);
    registry.Register(FO::FieldCosObj, &FieldCosObj);
    registry.Register(FO::FieldIsValid, &FieldIsValid);
    registry.Register(FO::FieldFlagA, &FieldFlagA);
    registry.Register(FO::FieldValue, &FieldValue);
    registry.Register(FO::FieldNumber, &FieldNumber);
    registry.Register(FO::FieldName, &FieldName);
    registry.Register(FO::FieldFlagB, &FieldFlagB);
    registry.Register(FO::DocRunScript, &DocRunScript);
}

}  // namespace pdfhost
