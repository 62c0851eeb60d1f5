// CCustomMonitor: the progress monitor long operations of the plug-in show
// themselves (merges from control files, document updates, extraction):
// CProgressMonitorWrapper over a modeless CDlgProgressMonitor.
//
// Life: made without a dialog; Create makes the (hidden) dialog; the work
// Shows it, reports texts and counts and polls IsCancelled; Hide when done;
// the destructor destroys the dialog. Every operation before Create does
// nothing. Cancel hides the dialog, so a hidden dialog reads as cancelled:
// hide it only once the work is over. IsCancelled also answers true once
// the host's cancel procedure does (the host's own Cancel, an interrupt),
// with or without a dialog.
#pragma once

#include "ProgressMonitorWrapper.h"

class CDlgProgressMonitor;
class CWnd;

class CCustomMonitor : public CProgressMonitorWrapper {
public:
    CCustomMonitor();
    virtual ~CCustomMonitor();
    CCustomMonitor(const CCustomMonitor&) = delete;
    CCustomMonitor& operator=(const CCustomMonitor&) = delete;

    // Replaces any dialog held with a new one created modeless under the
    // parent (callers pass the application's main window; null is allowed).
    // False when the window cannot be made (the monitor then has none).
    bool Create(CWnd* pParent);
    bool HasWindow() const;

    void Show() override;
    void Hide() override;
    // Each text or count change pumps pending messages afterwards.
    void SetStatusText(LPCSTR text) override;
    void SetCaptionText(LPCSTR text) override;
    void SetTotal(int total) override;
    void SetProgress(int done) override;
    bool IsCancelled() override;

    // The dialog, or null before Create (for tests and owners of the window).
    CDlgProgressMonitor* GetDialog() const { return m_pDialog; }

private:
    void DestroyDialog();

    CDlgProgressMonitor* m_pDialog;
};
