// CAcrobatDialog: the base of the plug-in's modal dialogs that run over the
// host's window. It is a plain class-library dialog (template id and parent
// at construction) whose modal run disables and re-enables only its own
// parent window.
//
// A dialog opened from a host callback that has no window of its own (a
// batch command's parameter dialog) takes the host's modal parent and gives
// the mouse capture back afterwards:
//
//     HWND parent = SaveCaptureAndGetModalParent();
//     CDlgSplitSettings dialog(CWnd::FromHandle(parent));
//     INT_PTR result = dialog.DoModal();
//     RestoreCapture();
#pragma once

#include "mfc/Dialog.h"

class CAcrobatDialog : public CDialog {
public:
    CAcrobatDialog(UINT nIDTemplate, CWnd* pParentWnd);
};

// Remembers the window that holds the mouse capture and releases the
// capture, then returns the host's modal parent window for the active
// document view (null when the host gives none or raises an error).
HWND SaveCaptureAndGetModalParent();
// Gives the capture back to the window remembered by the last
// SaveCaptureAndGetModalParent, when there was one and it still exists, and
// forgets it.
void RestoreCapture();
