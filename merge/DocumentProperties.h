// CDocumentProperties: the four document-information texts (Title, Author,
// Subject, Keywords) a merge job gives its result.
#pragma once

#include "host/Types.h"
#include "mfc/String.h"

class CAcrobatDoc;

class CDocumentProperties {
public:
    CDocumentProperties() = default;
    virtual ~CDocumentProperties() = default;

    // Empties the four texts.
    void Clear();
    bool IsEmpty() const;

    // Empties the cabinet, then writes "Title", "Author", "Subject" and
    // "Keywords" as texts. Nothing for a null cabinet.
    void SaveToCab(host::ASCab cab) const;
    // Reads the four keys, an absent one as an empty text. Nothing for a
    // null cabinet.
    void LoadFromCab(host::ASCab cab);

    // Writes the texts into the document's information; an empty text
    // leaves the document's own entry. False without a document or when the
    // host refuses an entry.
    static bool ApplyToDocument(CAcrobatDoc& document, const CDocumentProperties& properties);

    CString m_strTitle;
    CString m_strAuthor;
    CString m_strSubject;
    CString m_strKeywords;
};
