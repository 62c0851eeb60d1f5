// HTML Help: help topics go to the shell's opener (see Shell.h) as the help
// file's path with the topic as parameters; a recorder therefore logs
// "<file>\t<topic>". Nothing here is a real window.
#pragma once

#include "win32/WinTypes.h"

#define HH_DISPLAY_TOPIC 0x0000
#define HH_HELP_FINDER 0x0000
#define HH_DISPLAY_TOC 0x0001
#define HH_DISPLAY_INDEX 0x0002
#define HH_DISPLAY_SEARCH 0x0003
#define HH_HELP_CONTEXT 0x000F
#define HH_CLOSE_ALL 0x0012

// pszFile: "file.chm", "file.chm::/topic.htm" or either followed by
// ">window". HH_DISPLAY_TOPIC takes the topic from dwData (a string) when
// given, else from "::/"; HH_HELP_CONTEXT passes "context=<dwData>".
// Returns a non-null value (not a window) when the request was handed over;
// null for a missing help file, an unknown command, or HH_CLOSE_ALL.
HWND HtmlHelpA(HWND hwndCaller, LPCSTR pszFile, UINT uCommand, DWORD_PTR dwData);
