// The plug-in's help file: its topics shown through HTML Help. The help file
// is the application object's help path (the module's name with ".chm"), a
// folder of pages beside the plug-in (see win32/HtmlHelp.h).
//
// A topic that cannot be shown (the help folder or the page is missing, no
// program takes the page) is told in the host's alert and fails the command
// in hand with the same reason (ReportCommandFailed), so a run that met it
// does not end as done.
#pragma once

#include "mfc/String.h"

// Shows the topic ("Merge.htm"); false when it cannot be shown.
bool ShowHelpTopic(LPCSTR topic);
// Shows the help's start page, which lists every topic.
bool ShowHelpContents();
