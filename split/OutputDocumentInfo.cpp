/*
 * Copies one output's file name, e-mail options and document information between the dialog's
 * record and the group's properties. Loading goes through two helpers that overwrite a field only
 * when its property is found, so a record reused for several groups can carry values over from an
 * earlier one. Storing hands all of these fields to the group.
 */
#include "OutputDocumentInfo.h"

#include "GroupOfPageRanges.h"

namespace {

void ReadText(const CGroupOfPageRanges& group, LPCSTR key, CString& field)
{
    CString value;
    if (group.LookupProperty(key, value))
        field = value;
}

// A property that is found overwrites the flag whatever its text: "Yes" or "no" turns
// m_bShowMailDialog, true by default, off, while an absent one leaves it on.
void ReadFlag(const CGroupOfPageRanges& group, LPCSTR key, bool& field)
{
    CString value;
    if (group.LookupProperty(key, value))
        field = value == "yes";
}

}  // namespace

void COutputDocumentInfo::SetFileName(LPCSTR name)
{
    // A null name becomes an empty one. The name is stored with its blanks and only a copy is
    // trimmed, so a name of two spaces is kept but counts as not given.
    m_strFileName = name != nullptr ? name : "";
    CString trimmed = m_strFileName;
    trimmed.Trim();
    m_bFileNameGiven = !trimmed.IsEmpty();
}

void COutputDocumentInfo::LoadFromGroup(const CGroupOfPageRanges& group)
{
    // Assigning m_strFileName directly would leave m_bFileNameGiven out of step.
    SetFileName(group.m_strFilename);
    ReadFlag(group, GROUP_PROP_EMAIL_ENABLE, m_Email.m_bEnable);
    ReadFlag(group, GROUP_PROP_EMAIL_GUI, m_Email.m_bShowMailDialog);
    ReadText(group, GROUP_PROP_EMAIL_SUBJECT, m_Email.m_strSubject);
    ReadText(group, GROUP_PROP_EMAIL_BODY, m_Email.m_strBody);
    ReadText(group, GROUP_PROP_EMAIL_TO, m_Email.m_strTo);
    ReadText(group, GROUP_PROP_EMAIL_CC, m_Email.m_strCc);
    ReadText(group, GROUP_PROP_EMAIL_BCC, m_Email.m_strBcc);
    ReadFlag(group, GROUP_PROP_OVERWRITE, m_DocProperties.m_bOverwrite);
    ReadText(group, GROUP_PROP_TITLE, m_DocProperties.m_strTitle);
    ReadText(group, GROUP_PROP_AUTHOR, m_DocProperties.m_strAuthor);
    ReadText(group, GROUP_PROP_SUBJECT, m_DocProperties.m_strSubject);
    ReadText(group, GROUP_PROP_KEYWORDS, m_DocProperties.m_strKeywords);
}

// m_bFileNameGiven is not written; LoadFromGroup derives it again from the name.
void COutputDocumentInfo::StoreToGroup(CGroupOfPageRanges& group) const
{
    group.m_strFilename = m_strFileName;
    group.SetEmailEnabled(m_Email.m_bEnable);
    group.SetEmailShowDialog(m_Email.m_bShowMailDialog);
    group.SetEmailSubject(m_Email.m_strSubject);
    group.SetEmailBody(m_Email.m_strBody);
    group.SetEmailTo(m_Email.m_strTo);
    group.SetEmailCc(m_Email.m_strCc);
    group.SetEmailBcc(m_Email.m_strBcc);
    group.SetOverwriteDocInfo(m_DocProperties.m_bOverwrite);
    group.SetDocInfoTitle(m_DocProperties.m_strTitle);
    group.SetDocInfoAuthor(m_DocProperties.m_strAuthor);
    group.SetDocInfoSubject(m_DocProperties.m_strSubject);
    group.SetDocInfoKeywords(m_DocProperties.m_strKeywords);
}
