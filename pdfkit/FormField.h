// CFormField: one form field of a document as the host's forms support and
// the field's dictionary describe it. A document's fields are read with
// CAcrobatDoc::GetFormFields into a CArray<CFormField> in the order the
// forms support gives them; a field without a name-typed "FT" entry of its
// own is left out. Copies copy every member, texts by value; the field
// handle stays the host's.
#pragma once

#include <cstdint>

#include "host/Types.h"
#include "mfc/Array.h"
#include "mfc/String.h"

class CFormField {
public:
    // Empty texts, then Reset.
    CFormField();
    virtual ~CFormField() = default;
    CFormField(const CFormField&) = default;
    CFormField& operator=(const CFormField&) = default;

    // Flags 0, 0 and 1, empty texts, type "Unknown", numbers 0, no field.
    void Reset();
    // Fills the record from the field: false when the forms support does not
    // know the field, when it has no name-typed "FT" entry, or on a host
    // error (the record then holds what was read so far).
    bool ReadFromField(host::FormField field);
    // Writes the new name into the field's "T" entry (as PDF text) and keeps
    // it; false unless the record was read from a valid field, or on a host
    // error.
    bool SetName(LPCSTR name);

    // The forms support's answers, stored as read (see host/ops/Forms.def).
    bool m_bFlagA = false;
    bool m_bValid = false;
    bool m_bFlagB = true;
    // Host text; empty when the field has none.
    CString m_strName;
    host::ASAtom m_type = host::kNullAtom;
    CString m_strValue;
    CString m_strDefaultValue;
    CString m_strTooltip;
    CString m_strMappingName;
    int32_t m_nNumberA = 0;
    // Read only when m_bFlagB is set.
    int32_t m_nNumberB = 0;
    int32_t m_nMaxLength = 0;
    host::FormField m_field{};
};

using CFormFieldArray = CArray<CFormField, const CFormField&>;

// Host callback of the field enumeration (client: a CFormFieldArray): appends
// the field's record when it reads; always goes on.
bool CollectFormFieldProc(host::FormField field, void* list);

// The text of a name or string object (control characters of a string
// become blanks); false, and an empty text, for any other object. Raises.
bool CosObjToText(host::CosObj obj, CString& text);
