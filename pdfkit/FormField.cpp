/*
 * Reads form fields into CFormField records and writes a new name back. The host's enumeration
 * calls CollectFormFieldProc, which has ReadFromField fill a fresh record and appends it to the
 * client's array when that succeeds. ReadFromField keeps the field handle and m_bValid, and
 * SetName depends on both, so a read has to come first. Both run their host calls in a frame and
 * turn a host error into false, while CosObjToText lets it pass to its caller.
 */
#include "FormField.h"

#include <cstring>

#include "HostText.h"
#include "NamedDestinations.h"
#include "host/Host.h"

namespace {

host::ASAtom Key(const char* key)
{
    return host::Core::AtomFromText(key);
}

// The entry's text when the dictionary has it; empty otherwise.
CString EntryText(host::CosObj dict, const char* key)
{
    CString text;
    if (host::Cos::DictKnown(dict, Key(key)))
        CosObjToText(host::Cos::DictGet(dict, Key(key)), text);
    return text;
}

bool IsAscii(const CString& text)
{
    // In UTF-8 every byte of a character beyond ASCII has its top bit set, so one byte test is
    // enough. An empty text counts as ASCII.
    for (int i = 0; i < text.GetLength(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0x80) != 0)
            return false;
    return true;
}

}  // namespace

CFormField::CFormField()
{
    Reset();
}

void CFormField::Reset()
{
    // Clearing m_bValid also makes SetName refuse until a field is read again.
    m_bFlagA = false;
    m_bValid = false;
    m_bFlagB = true;
    m_strName.Empty();
    m_type = host::Core::AtomFromText("Unknown");
    m_strValue.Empty();
    m_strDefaultValue.Empty();
    m_strTooltip.Empty();
    m_strMappingName.Empty();
    m_nNumberA = 0;
    m_nNumberB = 0;
    m_nMaxLength = 0;
    m_field = host::FormField{};
}

bool CFormField::ReadFromField(host::FormField field)
{
    // A record may be used again: nothing of the previous field survives, even when this read
    // fails.
    Reset();
    m_field = field;
    bool ok = false;
    const host::FrameResult result = host::RunInFrame([&] {
        // m_bValid stays set when the type entry is missing and the result is false, so SetName
        // still works on such a record.
        m_bValid = host::Forms::FieldIsValid(field) != 0;
        if (m_bValid) {
            host::CosObj dict = host::Forms::FieldCosObj(field);
            const char* name = host::Forms::FieldName(field);
            if (name != nullptr)
                PDFTextToHostText(name, m_strName);
            m_bFlagA = host::Forms::FieldFlagA(field) != 0;
            m_bFlagB = host::Forms::FieldFlagB(field) != 0;
            m_nNumberA = host::Forms::FieldNumber(field, 1);
            if (m_bFlagB)
                m_nNumberB = host::Forms::FieldNumber(field, 0);
            const host::ASAtom typeKey = Key("FT");
            if (host::Cos::DictKnown(dict, typeKey)) {
                host::CosObj type = host::Cos::DictGet(dict, typeKey);
                if (host::Cos::ObjType(type) == host::kCosName) {
                    m_type = host::Cos::NameAtom(type);
                    m_strTooltip = EntryText(dict, "TU");
                    m_strMappingName = EntryText(dict, "TM");
                    // The value comes from the forms support, not from the dictionary. A value
                    // that is neither a name nor a string leaves the text empty.
                    CosObjToText(host::Forms::FieldValue(field), m_strValue);
                    m_strDefaultValue = EntryText(dict, "DV");
                    if (host::Cos::DictKnown(dict, Key("MaxLen")))
                        m_nMaxLength = host::Cos::IntegerValue(host::Cos::DictGet(dict, Key("MaxLen")));
                    // Reached only after the last read, so true means a complete record.
                    ok = true;
                }
            }
        }
    });
    return result.Succeeded() && ok;
}

bool CFormField::SetName(LPCSTR name)
{
    if (!m_bValid)
        return false;
    const host::FrameResult result = host::RunInFrame([&] {
        // A null name is written as an empty one.
        CString text = name != nullptr ? name : "";
        host::CosObj dict = host::Forms::FieldCosObj(m_field);
        // The new string is made in the document that owns the field's dictionary.
        host::CosDoc cosDoc = host::Cos::ObjCosDoc(dict);
        // Host text is UTF-8: a name beyond ASCII is written as UTF-16 PDF
        // text so it reads back as given.
        const host::CosObj value = IsAscii(text) ? host::Cos::NewString(cosDoc, false, text, text.GetLength())
                                                 : TextToCosString(cosDoc, text, true);
        host::Cos::DictPut(dict, Key("T"), value);
        // Changed only after the entry is written, so an earlier host error leaves the old name in
        // the record.
        m_strName = text;
    });
    return result.Succeeded();
}

bool CollectFormFieldProc(host::FormField field, void* list)
{
    if (list == nullptr)
        return true;
    // The record is local to the call; the array keeps its own copy.
    CFormField record;
    if (record.ReadFromField(field))
        static_cast<CFormFieldArray*>(list)->Add(record);
    return true;
}

bool CosObjToText(host::CosObj obj, CString& text)
{
    text.Empty();
    const int32_t type = host::Cos::ObjType(obj);
    if (type == host::kCosName) {
        const char* name = host::Core::TextOfAtom(host::Cos::NameAtom(obj));
        text = name != nullptr ? name : "";
        return true;
    }
    if (type == host::kCosString) {
        CosStringToHostText(obj, text);
        for (int i = 0; i < text.GetLength(); ++i) {
            // Without the unsigned cast, bytes from 128 up could be negative and pass for control
            // characters, which would blank UTF-8 text. A tab (9) becomes a blank, byte 0xC3 (195)
            // stays.
            const unsigned char ch = static_cast<unsigned char>(text[i]);
            if (ch < 32 || ch == 127)
                text.SetAt(i, ' ');
        }
        return true;
    }
    return false;
}
