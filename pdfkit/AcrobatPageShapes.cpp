// CAcrobatPage: new vector shapes drawn into the page's content.
#include "AcrobatPage.h"

#include "PathObject.h"
#include "host/Host.h"

bool CAcrobatPage::DrawPathObject(CPathObject& shape)
{
    if (!AcquireContent())
        return false;
    try {
        shape.Emit(m_pdeContent);
    } catch (const host::HostError&) {  // the content goes back also when the host raises; the error goes on
        SetContentModified(false);
        ReleaseContent();
        throw;
    }
    CommitContent();
    return true;
}
