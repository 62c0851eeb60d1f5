// The processing cover page: an HTML page ("CoverPage.htm") that describes
// one run of a merge over folders: when and by whom it ran, on which host
// version, with which inputs and into which folder. It is written beside the
// outputs and converted to PDF.
#pragma once

#include "mfc/Array.h"
#include "mfc/String.h"

class CMergeByNameSettings;
class CRunFiles;

// The page's HTML: the heading, the run's facts, then the inputs and the
// output folder as file links (each list only when not empty). Every text
// is escaped for HTML, every link target for URLs.
// The inputs are listed under the label.
CString MakeProcessingCoverPageHtml(LPCSTR heading, const CStringArray& inputs, LPCSTR outputFolder,
                                    LPCSTR inputsLabel = "Input File(s)/Folder(s):");

// Writes the page to the path (replacing a file or a link there, never
// writing through the link), converts it to PDF and saves that beside it
// with the extension "pdf", a new file made unique in the "_n" form; the
// HTML file stays. With bOpenInViewer the PDF is shown in the
// viewer, else closed. False when the file cannot be written or the page
// does not convert or save. With the run's account (RunFiles.h) neither
// file takes the name of a file of the run (it is numbered "_n" instead),
// and both are added to it.
bool CreateProcessingCoverPage(LPCSTR path, LPCSTR heading, const CStringArray& inputs, LPCSTR outputFolder,
                               bool bOpenInViewer, LPCSTR inputsLabel = "Input File(s)/Folder(s):",
                               CRunFiles* pRunFiles = nullptr);

// The cover page of a run of the merge-by-name settings: their inputs and
// the output folder they write into (the user's documents folder when they
// name none), at the path. False when the path is empty, else as
// CreateProcessingCoverPage.
bool OpenProcessingCoverPage(const CMergeByNameSettings& settings, LPCSTR path, LPCSTR heading, bool bOpenInViewer,
                             CRunFiles* pRunFiles = nullptr);
