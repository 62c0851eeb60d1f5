// CProgressMonitorWrapper: how long operations report progress and ask
// whether the user wants them to stop. Operations take a pointer to one; a
// null pointer means no monitor, and every user tests for it.
//
// The interface owns nothing and is never deleted through this type (its
// destructor is protected): the creator of a monitor destroys it.
#pragma once

#include "mfc/String.h"

class CProgressMonitorWrapper {
public:
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // The status line under the heading.
    virtual void SetStatusText(LPCSTR text) = 0;
    // The heading line.
    virtual void SetCaptionText(LPCSTR text) = 0;
    // The number of units the work has in all.
    virtual void SetTotal(int total) = 0;
    // The number of units done so far.
    virtual void SetProgress(int done) = 0;
    // True once the user asked the work to stop.
    virtual bool IsCancelled() = 0;

protected:
    CProgressMonitorWrapper() = default;
    ~CProgressMonitorWrapper() = default;
    CProgressMonitorWrapper(const CProgressMonitorWrapper&) = default;
    CProgressMonitorWrapper& operator=(const CProgressMonitorWrapper&) = default;
};
