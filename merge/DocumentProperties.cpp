/*
 * Keeps four document texts together, stores them in a cabinet and writes them into an open
 * document. A cabinet passed to SaveToCab must belong to these texts alone, since whatever else it
 * held is removed.
 */
#include "DocumentProperties.h"

#include "AcrobatDoc.h"
#include "SettingsCabinet.h"

#include "host/ASExtra.h"

void CDocumentProperties::Clear()
{
    m_strTitle.Empty();
    m_strAuthor.Empty();
    m_strSubject.Empty();
    m_strKeywords.Empty();
}

bool CDocumentProperties::IsEmpty() const
{
    return m_strTitle.IsEmpty() && m_strAuthor.IsEmpty() && m_strSubject.IsEmpty() && m_strKeywords.IsEmpty();
}

void CDocumentProperties::SaveToCab(host::ASCab cab) const
{
    if (host::IsNull(cab))
        return;
    // Only a null cabinet is left as it is; emptying comes first so that no key of an earlier use
    // survives.
    host::ASExtra::CabMakeEmpty(cab);
    PutCabText("Title", cab, m_strTitle);
    PutCabText("Author", cab, m_strAuthor);
    PutCabText("Subject", cab, m_strSubject);
    PutCabText("Keywords", cab, m_strKeywords);
}

void CDocumentProperties::LoadFromCab(host::ASCab cab)
{
    if (host::IsNull(cab))
        return;
    m_strTitle = GetCabString("Title", cab, "");
    m_strAuthor = GetCabString("Author", cab, "");
    m_strSubject = GetCabString("Subject", cab, "");
    m_strKeywords = GetCabString("Keywords", cab, "");
}

bool CDocumentProperties::ApplyToDocument(CAcrobatDoc& document, const CDocumentProperties& properties)
{
    if (!document.HasDocument())
        return false;
    bool ok = document.SetInfo("Title", properties.m_strTitle);
    // SetInfo stands before the && so that a refused entry does not keep the later ones from being
    // written.
    ok = document.SetInfo("Author", properties.m_strAuthor) && ok;
    ok = document.SetInfo("Subject", properties.m_strSubject) && ok;
    ok = document.SetInfo("Keywords", properties.m_strKeywords) && ok;
    return ok;
}
