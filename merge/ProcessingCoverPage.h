// The processing cover page: an HTML page ("CoverPage.htm") that describes
// one run of a merge over folders: when and by whom it ran, on which host
// version, with which inputs and into which folder. It is written beside the
// outputs and converted to PDF.
#pragma once

#include "mfc/Array.h"
#include "mfc/String.h"

class CMergeByNameSettings;
class CRunFiles;
struct CNewFileRule;

// The page's HTML: the heading, the run's facts, then the inputs and the
// output folder as file links (each list only when not empty). Every text
// is escaped for HTML, every link target for URLs.
// The inputs are listed under the label.
CString MakeProcessingCoverPageHtml(LPCSTR heading, const CStringArray& inputs, LPCSTR outputFolder,
                                    LPCSTR inputsLabel = "Input File(s)/Folder(s):");

// Writes the page as a new file of the run (NewFiles.h) under the name its
// account gives for the path with the rule, converts it to PDF and saves
// that beside it with the extension "pdf", a new file numbered in the "_n"
// form when the name is taken; the HTML file stays. With bOpenInViewer the
// PDF is shown in the viewer, else closed. False when the file cannot be
// written or the page does not convert or save.
bool CreateProcessingCoverPage(CRunFiles& files, LPCSTR path, const CNewFileRule& rule, LPCSTR heading,
                               const CStringArray& inputs, LPCSTR outputFolder, bool bOpenInViewer,
                               LPCSTR inputsLabel = "Input File(s)/Folder(s):");

// The cover page of a run of the merge-by-name settings: their inputs and
// the output folder they write into (the user's documents folder when they
// name none), at the path. False when the path is empty, else as
// CreateProcessingCoverPage.
bool OpenProcessingCoverPage(const CMergeByNameSettings& settings, CRunFiles& files, LPCSTR path,
                             const CNewFileRule& rule, LPCSTR heading, bool bOpenInViewer);
