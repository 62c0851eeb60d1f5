// The actions the link setters of CAcrobatDoc give a link annotation, built
// without touching the link, so a link is changed only once its new action
// exists. Each runs in its caller's host exception frame and answers whether
// a valid action was made.
#pragma once

#include "AcrobatAction.h"

class CAcrobatDoc;

bool BuildLinkGoToR(CAcrobatDoc& doc, LPCSTR target, host::PDViewDestination dest, int nPageNumber,
                    CAcrobatAction& action);
bool BuildLinkGoToRView(CAcrobatDoc& doc, LPCSTR target, int nPageNumber, host::ASAtom fit,
                        const host::ASFixedRect& rect, host::ASFixed zoom, CAcrobatAction& action);
// Adds the named destination first (a view of the page) when missing.
bool BuildLinkGoToNamed(CAcrobatDoc& doc, LPCSTR name, int nPageIndex, host::ASAtom fit, const host::ASFixedRect& rect,
                        host::ASFixed zoom, CAcrobatAction& action);
bool BuildLinkGoTo(CAcrobatDoc& doc, int nPageIndex, host::ASAtom fit, const host::ASFixedRect& rect,
                   host::ASFixed zoom, CAcrobatAction& action);
bool BuildLinkGoToRNamed(CAcrobatDoc& doc, LPCSTR target, LPCSTR name, CAcrobatAction& action);
