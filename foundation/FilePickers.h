// The pickers the dialogs and the shell share: the host's choose-folder
// dialog and the multi-select file picker. They keep no state.
#pragma once

#include "mfc/Mfc.h"

// The PDF filter of ChoosePDFFilesDialog.
#define PDF_FILES_FILTER "PDF Documents (*.pdf)|*.pdf|All Files (*.*)|*.*||"

// The host's choose-folder dialog with the title, starting at the folder
// (none when empty). On a choice the folder becomes the host's display text
// of the chosen path and the result is true; on cancel or a host failure the
// folder is left as it was and the result is false.
bool ChooseFolderWithHostDialog(LPCSTR title, CString& folder);
// Empties the list; false for a null filter. The open-file picker for
// several existing files; on OK every chosen full path is appended in the
// picker's order and the result is true.
bool ChooseFilesDialog(CStringArray& paths, LPCSTR defaultExtension, LPCSTR filter);
bool ChoosePDFFilesDialog(CStringArray& paths);
