// CAcrobatPage: the survey of a page's element kinds.
#include "AcrobatPage.h"

#include "LanguageTable.h"
#include "PageElementKinds.h"
#include "host/Host.h"

namespace {

// Finds which kinds of things a page holds and gives their display names. The survey resets the
// caller's set, walks the acquired page content, then adds kinds for annotations, their actions
// and page-wide traits. Host element types and the kElementKind codes go into the same set through
// Add, so both must stay within one numbering. SurveyContent opens containers but enters a form or
// a group by its own type, without looking at what it holds. The name lookup is separate and needs
// no survey.
void SurveyContent(host::PDEContent content, CPageElementKinds& kinds)
{
    const int32_t count = host::PDFEditRead::ContentCount(content);
    for (int32_t i = 0; i < count; ++i) {
        host::PDEElement element = host::PDFEditRead::ContentElement(content, i);
        const int32_t type = host::PDFEditRead::ElementType(element);
        if (type == host::kPDEContainer)
            SurveyContent(host::PDFEditRead::ContainerContent(element), kinds);
        else
            kinds.Add(type);
    }
}

// Ties a kind code to its key in the language table and to the text handed along as the default.
struct CKindName {
    int nCode;
    const char* pszKey;
    const char* pszDefault;
};

// Searched from the top by code; a code without a row here gets the general name from
// GetElementKindName.
const CKindName kKindNames[] = {
    {kElementKindImage, "IDS_IMAGE", "Image"},
    {kElementKindForm, "IDS_FORM", "Form"},
    {kElementKindPostScript, "IDS_POSTSCRIPT_OBJECT", "PostScript Object"},
    {kElementKindShading, "IDS_SHADING", "Shading"},
    {kElementKindTextAnnotation, "IDS_TEXT_ANNOTATION", "Annotation"},
    {kElementKindLinkToPage, "IDS_LINK_TO_PAGE", "Link to page"},
    {kElementKindExternalLink, "IDS_EXTERNAL_LINK", "External Link"},
    {kElementKindPageTransition, "IDS_PAGE_TRANSITION", "Page Transition"},
    {kElementKindTransparency, "IDS_TRANSPARENCY", "Transparency"},
    {kElementKindRotatedPage, "IDS_ROTATED_PAGE", "Rotated Page"},
    {kElementKindWebLink, "IDS_WEB_LINK", "Web Link"},
    {kElementKindPopupComment, "IDS_POPUP_COMMENT", "Popup Comment"},
    {kElementKindSubmitForm, "IDS_SUBMIT_FORM", "Submit Form Action"},
    {kElementKindResetForm, "IDS_RESET_FORM", "Reset Form Action"},
    {kElementKindJavaScript, "IDS_JAVASCRIPT_CODE", "JavaScript Code"},
    {kElementKindLaunchAction, "IDS_LAUNCH_ACTION", "Launch Action"},
    {kElementKindPlaySound, "IDS_PLAY_SOUND", "Play Sound"},
    {kElementKindPlayMovie, "IDS_PLAY_MOVIE", "Play Movie"},
    {kElementKindHighlight, "IDS_HIGHLIGHT", "Highlight"},
    {kElementKindRubberStamp, "IDS_RUBBER_STAMP", "Rubber Stamp"},
};

}  // namespace

bool CAcrobatPage::CollectElementKinds(CPageElementKinds& kinds)
{
    // Reset comes first, so a page whose content cannot be acquired does not leave the kinds of an
    // earlier survey behind.
    kinds.Reset();
    if (!AcquireContent())
        return false;
    try {
        SurveyContent(m_pdeContent, kinds);

        const int annotCount = GetNumAnnots();
        if (annotCount > 0) {
            // The atoms are looked up once before the loop, so that each annotation costs only
            // atom comparisons.
            const host::ASAtom text = host::Core::AtomFromText("Text");
            const host::ASAtom goTo = host::Core::AtomFromText("GoTo");
            const host::ASAtom goToR = host::Core::AtomFromText("GoToR");
            const host::ASAtom uri = host::Core::AtomFromText("URI");
            const host::ASAtom popup = host::Core::AtomFromText("Popup");
            const host::ASAtom javaScript = host::Core::AtomFromText("JavaScript");
            const host::ASAtom submitForm = host::Core::AtomFromText("SubmitForm");
            const host::ASAtom resetForm = host::Core::AtomFromText("ResetForm");
            const host::ASAtom launch = host::Core::AtomFromText("Launch");
            const host::ASAtom freeText = host::Core::AtomFromText("FreeText");
            const host::ASAtom widget = host::Core::AtomFromText("Widget");
            const host::ASAtom highlight = host::Core::AtomFromText("Highlight");
            const host::ASAtom stamp = host::Core::AtomFromText("Stamp");
            for (int i = 0; i < annotCount; ++i) {
                host::PDAnnot annot = host::PDModel::PageAnnot(m_pdPage, i);
                if (!host::PDModel::AnnotIsValid(annot))
                    continue;
                const host::ASAtom subtype = host::PDModel::AnnotSubtype(annot);
                // A subtype with no branch, such as Link, adds nothing here; it can still add a
                // kind through its action below.
                if (subtype == text || subtype == freeText)
                    kinds.Add(kElementKindTextAnnotation);
                else if (subtype == popup)
                    kinds.Add(kElementKindPopupComment);
                else if (subtype == highlight)
                    kinds.Add(kElementKindHighlight);
                else if (subtype == stamp)
                    kinds.Add(kElementKindRubberStamp);
                else if (subtype == widget)
                    kinds.Add(kElementKindForm);

                // Asked of each valid annotation whatever its subtype, so one annotation can add
                // two kinds: a highlight with a URI action gives highlight and web link.
                host::PDAction action = host::PDModel::LinkAction(annot);
                if (!host::PDModel::ActionIsValid(action))
                    continue;
                const host::ASAtom actionType = host::PDModel::ActionSubtype(action);
                if (actionType == goTo)
                    kinds.Add(kElementKindLinkToPage);
                else if (actionType == goToR)
                    kinds.Add(kElementKindExternalLink);
                else if (actionType == uri)
                    kinds.Add(kElementKindWebLink);
                else if (actionType == launch)
                    kinds.Add(kElementKindLaunchAction);
                else if (actionType == submitForm)
                    kinds.Add(kElementKindSubmitForm);
                else if (actionType == resetForm)
                    kinds.Add(kElementKindResetForm);
                else if (actionType == javaScript)
                    kinds.Add(kElementKindJavaScript);
            }
        }

        // Outside the annotation block, so these traits are found on pages without annotations
        // too.
        if (HasTransition())
            kinds.Add(kElementKindPageTransition);
        if (host::PDModel::PageHasTransparency(m_pdPage, true))
            kinds.Add(kElementKindTransparency);
        if (host::PDModel::PageRotation(m_pdPage) != 0)
            kinds.Add(kElementKindRotatedPage);
    } catch (const host::HostError&) {  // the content goes back also when the host raises; the error goes on
        ReleaseContent();
        // Kinds added before the error stay in the set, so it must not be read as a full survey
        // after a throw.
        throw;
    }
    ReleaseContent();
    return true;
}

// Tries the table row by row and falls back to the text for IDS_ELEMENT, so an unknown code still
// gets a name.
CString CAcrobatPage::GetElementKindName(int nCode)
{
    for (const CKindName& name : kKindNames)
        if (name.nCode == nCode)
            return CString(GetLanguageText(name.pszKey, name.pszDefault));
    return CString(GetLanguageText("IDS_ELEMENT", "Element"));
}
