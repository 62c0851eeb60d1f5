// The headless MFC subset in one include: what plug-in code includes where
// it would include the class library's own headers. It brings the Win32
// subset with it.
#pragma once

#include "win32/Win32.h"

#include "mfc/Array.h"
#include "mfc/Debug.h"
#include "mfc/Exception.h"
#include "mfc/File.h"
#include "mfc/FileException.h"
#include "mfc/FileFind.h"
#include "mfc/FileStatus.h"
#include "mfc/List.h"
#include "mfc/Map.h"
#include "mfc/MessageBox.h"
#include "mfc/Object.h"
#include "mfc/Position.h"
#include "mfc/StdioFile.h"
#include "mfc/String.h"
#include "mfc/StringW.h"
#include "mfc/Time.h"
#include "mfc/TimeSpan.h"
#include "mfc/WinApp.h"
