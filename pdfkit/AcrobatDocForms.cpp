// CAcrobatDoc: form fields and flattening through the host's forms support.
//
// The forms support is optional: without it these operations report failure
// and never call through the missing table.
#include "AcrobatDoc.h"

#include "FormField.h"
#include "host/Host.h"

namespace {

// Looks only at whether the host handed over the forms table, so the methods below can ask before
// they enter a frame.
bool HasFormsSupport()
{
    return host::ImportedTable(host::TableId::Forms) != nullptr;
}

}  // namespace

// Runs the host's own script to flatten every page. A document without a form counts as done: ok
// is set before the form is asked for and nothing clears it.
bool CAcrobatDoc::FlattenPages()
{
    if (!HasDocument() || !HasFormsSupport())
        return false;
    bool ok = false;
    const host::FrameResult result = host::RunInFrame([&] {
        ok = true;
        if (host::Forms::DocHasForm(m_pdDoc) != 0) {
            // A nonzero answer is taken as a refusal: the script does not run and the result is
            // false.
            if (RequestFormPermission(4) != 0) {
                ok = false;
            } else {
                CString script;
                // The script counts pages from 0 and includes the last one, so ten pages give
                // "this.flattenPages(0,9);".
                script.Format("this.flattenPages(0,%d);", GetNumPages() - 1);
                ok = host::Forms::DocRunScript(m_pdDoc, script, 0);
            }
        }
    });
    return result.Succeeded() && ok;
}

bool CAcrobatDoc::GetFormFields(CFormFieldArray& list)
{
    // Emptied before the checks, so a caller that gets false for lack of a document or forms
    // support holds no fields of an earlier call.
    list.RemoveAll();
    if (!HasDocument() || !HasFormsSupport())
        return false;
    const host::FrameResult result = host::RunInFrame([&] {
        host::Forms::DocPrepareFields(m_pdDoc);
        // The host calls back through a wrapped procedure, and the list's address travels along as
        // its client data.
        host::FormFieldEnumProc proc = reinterpret_cast<host::FormFieldEnumProc>(host::Core::WrapCallback(
            reinterpret_cast<host::HostProc>(&CollectFormFieldProc), host::GetExtensionId()));
        host::Forms::DocEnumFields(m_pdDoc, 0, 0, proc, &list);
    });
    return result.Succeeded();
}

bool CAcrobatDoc::HasFormFields()
{
    if (!HasDocument() || !HasFormsSupport())
        return false;
    bool hasForm = false;
    const host::FrameResult asked = host::RunInFrame([&] { hasForm = host::Forms::DocHasForm(m_pdDoc) != 0; });
    // A form the host cannot read has no fields to offer.
    if (asked.Failed() || !hasForm)
        return false;
    // The fields are counted as well, because a form can be present and hold none.
    CFormFieldArray fields;
    return GetFormFields(fields) && fields.GetSize() > 0;
}

bool CAcrobatDoc::RenameFormFields(LPCSTR prefix, LPCSTR suffix)
{
    if (!HasDocument() || !HasFormsSupport())
        return false;
    bool ok = false;
    const host::FrameResult result = host::RunInFrame([&] {
        // All fields are collected before the first is renamed, so no enumeration is running while
        // names change.
        CFormFieldArray fields;
        if (host::Forms::DocHasForm(m_pdDoc) != 0 && GetFormFields(fields)) {
            for (INT_PTR i = 0; i < fields.GetSize(); ++i) {
                CString name;
                // A null prefix or suffix adds nothing: "A_", "Name" and null give "A_Name".
                name.Format("%s%s%s", prefix != nullptr ? prefix : "", fields[i].m_strName.GetString(),
                            suffix != nullptr ? suffix : "");
                fields[i].SetName(name);
            }
            // Reached with an empty list too. A document without a form ends in false here, unlike
            // in FlattenPages.
            ok = true;
        }
    });
    return result.Succeeded() && ok;
}
