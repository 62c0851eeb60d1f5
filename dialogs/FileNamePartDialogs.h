// The settings dialogs of the file-name parts that have some: a number
// (CDlgFileNumberingSettings), a text found by a search expression
// (CDlgTextSearch, regular expressions required) and a custom text
// (CDlgEnterCustomText). Every list of file-name parts (the split's, the
// auto-rename's) edits these kinds the same way.
#pragma once

#include "FileNamePart.h"

#include "mfc/Wnd.h"

enum class PartDialogResult {
    Accepted,   // closed with OK; the part holds the new settings
    Cancelled,  // the part is unchanged
    NoDialog,   // the part's kind has no dialog here: the caller decides
};

PartDialogResult EditFileNamePartSettings(CWnd* pParent, CFileNamePart& part);
