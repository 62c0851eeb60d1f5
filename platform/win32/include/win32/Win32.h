// The Win32 subset in one include: what plug-in code includes where it would
// include the system's own headers. Functions with narrow and wide forms
// are also reachable under their generic names (GenericNames.h).
#pragma once

#include "win32/CodePage.h"
#include "win32/Crypt.h"
#include "win32/FileApi.h"
#include "win32/FindFile.h"
#include "win32/Gdi.h"
#include "win32/GenericNames.h"
#include "win32/HtmlHelp.h"
#include "win32/Library.h"
#include "win32/Mapi.h"
#include "win32/MessageBoxHook.h"
#include "win32/Messages.h"
#include "win32/Module.h"
#include "win32/Shell.h"
#include "win32/SystemInfo.h"
#include "win32/TimeApi.h"
#include "win32/WinError.h"
#include "win32/WinTypes.h"
