// CEmbeddedFileInfo: one file carried by a PDF document (an "EmbeddedFiles"
// name-tree entry, a portfolio item or a file-attachment annotation), as the
// toolkit lists it and as the extraction describes the file it wrote.
//
// A value: copying copies every field, the properties pair by pair and the
// children (files found inside an extracted PDF) record by record, so
// records nest to any depth.
//
// CSchemaField is one field of a portfolio's schema; a schema is a
// CMapStringToPtr from field key to a CSchemaField the map owns (free it
// with FreeSchemaFieldMap).
#pragma once

#include <cstddef>
#include <cstdint>

#include "mfc/Array.h"
#include "mfc/Map.h"
#include "mfc/String.h"

class CEmbeddedFileInfo {
public:
    // Texts empty, size 0, object number 0, flag true, no children and no
    // properties.
    CEmbeddedFileInfo();
    virtual ~CEmbeddedFileInfo();
    CEmbeddedFileInfo(const CEmbeddedFileInfo& other);
    CEmbeddedFileInfo& operator=(const CEmbeddedFileInfo& other);
    // The other record is left empty.
    CEmbeddedFileInfo(CEmbeddedFileInfo&& other) noexcept;
    CEmbeddedFileInfo& operator=(CEmbeddedFileInfo&& other) noexcept;

    // What the first bytes of the file at m_strName say, as its writer saw
    // them go out: known for a file the toolkit or the extraction wrote,
    // unknown for one only listed or found on disk.
    enum HeadKind { kHeadUnknown, kHeadPdf, kHeadNotPdf };
    // The kind the first bytes written give (IsPdfHead).
    void SetHeadFromBytes(const char* bytes, size_t count);
    // Whether the file at m_strName is a PDF file (IsPdfFile): the head kind
    // when known, else the file's first bytes read from disk.
    bool IsPdf() const;

    // Sets the property, replacing it.
    void SetProperty(LPCSTR key, LPCSTR text);
    // Sets the property to the number written "%d".
    void SetPropertyNumber(LPCSTR key, int nNumber);
    // The property's text; empty when absent.
    CString GetProperty(LPCSTR key) const;
    // Copies every property of the other record into this one; keys this
    // record has already take the other's value.
    void MergeProperties(const CEmbeddedFileInfo& other);

    // After listing the file's name from its file specification; after
    // extraction the full path of the written file.
    CString m_strName;
    // After extraction the file name used on disk (before any uniqueness
    // suffix); empty after listing.
    CString m_strFileName;
    // Bytes.
    int64_t m_nSize;
    // "Desc" of the file specification, or "Contents" of the annotation.
    CString m_strDescription;
    // PDF date texts of the embedded stream's "Params", as stored.
    CString m_strModDate;
    CString m_strCreationDate;
    // 32 lower-case hexadecimal digits of the content; empty when not
    // computed.
    CString m_strMD5;
    // Free for the users of the record; the toolkit leaves them empty.
    CString m_strText1;
    CString m_strText2;
    // Files embedded in this file (an extracted PDF) when the extraction
    // recursed.
    CArray<CEmbeddedFileInfo> m_arrChildren;
    // Host object number of the file specification (name-tree files) or of
    // the annotation; 0 when unknown (a direct object).
    uint32_t m_nObjectNumber;
    // Carried with the record; the toolkit does not read it.
    bool m_bFlag;
    // kHeadUnknown after listing; set by the writer of the file.
    HeadKind m_nHeadKind;
    // The permanent identifier of an extracted PDF as hexadecimal text.
    CString m_strDocumentID;
    // Portfolio fields, "Number of Pages", "Document ID" and the users' own.
    CMapStringToString m_mapProperties;
};

class CSchemaField {
public:
    // The schema entry's "N".
    CString m_strDisplayName;
    // Its "V".
    bool m_bVisible = false;
    // Its "O"; -1 when absent.
    int m_nOrder = -1;
};

// The field under the key; null when the schema has none.
CSchemaField* LookupSchemaField(const CMapStringToPtr& schema, LPCSTR key);
// Deletes every field and empties the map.
void FreeSchemaFieldMap(CMapStringToPtr& schema);
