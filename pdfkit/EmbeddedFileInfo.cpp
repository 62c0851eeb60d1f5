/*
 * Gives the embedded-file record its value behaviour and looks after the map that holds a
 * portfolio's schema fields. The copy and move constructors start from a default record and hand
 * over to the matching assignment, so the list of fields to carry stands in the two assignments
 * and a new field has to be added to both. Whether the file is a PDF is answered from the head
 * kind once that has been set, and from disk until then. Properties go through one string map,
 * while schema maps hold raw pointers that are released here.
 */
#include "EmbeddedFileInfo.h"

#include <utility>

#include "AcrobatDoc.h"

CEmbeddedFileInfo::CEmbeddedFileInfo() : m_nSize(0), m_nObjectNumber(0), m_bFlag(true), m_nHeadKind(kHeadUnknown)
{
}

CEmbeddedFileInfo::~CEmbeddedFileInfo() = default;

CEmbeddedFileInfo::CEmbeddedFileInfo(const CEmbeddedFileInfo& other) : CEmbeddedFileInfo()
{
    *this = other;
}

CEmbeddedFileInfo& CEmbeddedFileInfo::operator=(const CEmbeddedFileInfo& other)
{
    // Without this test, assigning a record to itself would empty its own properties and children
    // below before they were copied.
    if (&other == this)
        return *this;
    m_strName = other.m_strName;
    m_strFileName = other.m_strFileName;
    m_nSize = other.m_nSize;
    m_strDescription = other.m_strDescription;
    m_strModDate = other.m_strModDate;
    m_strCreationDate = other.m_strCreationDate;
    m_strMD5 = other.m_strMD5;
    m_strText1 = other.m_strText1;
    m_strText2 = other.m_strText2;
    m_nObjectNumber = other.m_nObjectNumber;
    m_bFlag = other.m_bFlag;
    m_nHeadKind = other.m_nHeadKind;
    m_strDocumentID = other.m_strDocumentID;

    // Emptied first, so that keys only this record had do not survive the assignment.
    m_mapProperties.RemoveAll();
    POSITION position = other.m_mapProperties.GetStartPosition();
    while (position != nullptr) {
        CString key;
        CString value;
        other.m_mapProperties.GetNextAssoc(position, key, value);
        m_mapProperties.SetAt(key, value);
    }
    m_arrChildren.RemoveAll();
    for (INT_PTR i = 0; i < other.m_arrChildren.GetSize(); ++i)
        m_arrChildren.Add(other.m_arrChildren[i]);
    return *this;
}

CEmbeddedFileInfo::CEmbeddedFileInfo(CEmbeddedFileInfo&& other) noexcept : CEmbeddedFileInfo()
{
    *this = std::move(other);
}

CEmbeddedFileInfo& CEmbeddedFileInfo::operator=(CEmbeddedFileInfo&& other) noexcept
{
    if (&other == this)
        return *this;
    m_strName = std::move(other.m_strName);
    m_strFileName = std::move(other.m_strFileName);
    m_nSize = other.m_nSize;
    m_strDescription = std::move(other.m_strDescription);
    m_strModDate = std::move(other.m_strModDate);
    m_strCreationDate = std::move(other.m_strCreationDate);
    m_strMD5 = std::move(other.m_strMD5);
    m_strText1 = std::move(other.m_strText1);
    m_strText2 = std::move(other.m_strText2);
    m_nObjectNumber = other.m_nObjectNumber;
    m_bFlag = other.m_bFlag;
    m_nHeadKind = other.m_nHeadKind;
    m_strDocumentID = std::move(other.m_strDocumentID);
    m_mapProperties = std::move(other.m_mapProperties);
    m_arrChildren = std::move(other.m_arrChildren);
    return *this;
}

void CEmbeddedFileInfo::SetHeadFromBytes(const char* bytes, size_t count)
{
    // Either result ends the unknown state, so later calls of IsPdf no longer read the file.
    m_nHeadKind = IsPdfHead(bytes, count) ? kHeadPdf : kHeadNotPdf;
}

bool CEmbeddedFileInfo::IsPdf() const
{
    if (m_nHeadKind != kHeadUnknown)
        return m_nHeadKind == kHeadPdf;
    return IsPdfFile(m_strName);
}

void CEmbeddedFileInfo::SetProperty(LPCSTR key, LPCSTR text)
{
    // A null text is stored as an empty one: the key then exists, though GetProperty returns the
    // same empty text as for an absent key.
    m_mapProperties.SetAt(key, text != nullptr ? text : "");
}

void CEmbeddedFileInfo::SetPropertyNumber(LPCSTR key, int nNumber)
{
    CString text;
    text.Format("%d", nNumber);
    SetProperty(key, text);
}

CString CEmbeddedFileInfo::GetProperty(LPCSTR key) const
{
    CString value;
    if (key == nullptr || !m_mapProperties.Lookup(key, value))
        value.Empty();
    return value;
}

void CEmbeddedFileInfo::MergeProperties(const CEmbeddedFileInfo& other)
{
    CString key;
    CString value;
    // The loop has no step of its own: GetNextAssoc moves the position on and sets it to null
    // after the last pair.
    for (POSITION position = other.m_mapProperties.GetStartPosition(); position != nullptr;) {
        other.m_mapProperties.GetNextAssoc(position, key, value);
        m_mapProperties.SetAt(key, value);
    }
}

CSchemaField* LookupSchemaField(const CMapStringToPtr& schema, LPCSTR key)
{
    void* field = nullptr;
    if (key == nullptr || !schema.Lookup(key, field))
        return nullptr;
    // The map stores untyped pointers, so the cast holds only for maps filled with CSchemaField
    // objects. The map keeps ownership; the caller must not delete the result.
    return static_cast<CSchemaField*>(field);
}

void FreeSchemaFieldMap(CMapStringToPtr& schema)
{
    POSITION position = schema.GetStartPosition();
    while (position != nullptr) {
        CString key;
        void* field = nullptr;
        schema.GetNextAssoc(position, key, field);
        // RemoveAll drops only the pointers, so each field has to be deleted before it. Pointers
        // obtained earlier from LookupSchemaField are dangling afterwards.
        delete static_cast<CSchemaField*>(field);
    }
    schema.RemoveAll();
}
