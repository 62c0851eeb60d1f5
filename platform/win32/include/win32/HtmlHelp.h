// HTML Help: the help file is a folder of HTML pages, "<name>.chm/": a start
// page "index.htm", one page per topic ("Merge.htm") and the styles they
// share. A topic is shown by handing its page's path to the shell's opener
// (see Shell.h); the transcript names every page handed over in a line
//   HELP "/path/Morvantis.chm/Merge.htm"
// Nothing here is a real window.
#pragma once

#include "win32/WinTypes.h"

#define HH_DISPLAY_TOPIC 0x0000
#define HH_HELP_FINDER 0x0000
#define HH_DISPLAY_TOC 0x0001
#define HH_DISPLAY_INDEX 0x0002
#define HH_DISPLAY_SEARCH 0x0003
#define HH_HELP_CONTEXT 0x000F
#define HH_CLOSE_ALL 0x0012

// The page that opens the help folder.
#define HH_START_PAGE "index.htm"

// pszFile: "file.chm", "file.chm::/topic.htm" or either followed by
// ">window". HH_DISPLAY_TOPIC shows the topic given in dwData (a string),
// else the one after "::/", else the start page; HH_DISPLAY_TOC,
// HH_DISPLAY_INDEX and HH_DISPLAY_SEARCH show the topic after "::/" or the
// start page (the start page lists every topic).
// Returns a non-null value (not a window) when the page was handed over.
// Null, with the last error set: ERROR_PATH_NOT_FOUND when the help folder
// is missing, ERROR_FILE_NOT_FOUND when the page is, ERROR_NO_ASSOCIATION
// when no opener took it, ERROR_INVALID_PARAMETER for HH_HELP_CONTEXT (the
// folder has no context numbers) and any other command; null too for
// HH_CLOSE_ALL, which has nothing to close.
HWND HtmlHelpA(HWND hwndCaller, LPCSTR pszFile, UINT uCommand, DWORD_PTR dwData);
