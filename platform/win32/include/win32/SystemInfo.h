// The user, the computer, memory figures and the environment.
//
// Names: the user name is the login name ($MORVANTIS_USER_NAME overrides it
// for tests); the computer name is the host name up to its first '.'
// ($MORVANTIS_COMPUTER_NAME overrides it). Both follow the Windows buffer
// contract: too small a buffer fails (ERROR_INSUFFICIENT_BUFFER for the user
// name, ERROR_BUFFER_OVERFLOW for the computer name) and reports the size
// needed, terminator included.
//
// Memory comes from /proc/meminfo: physical memory is MemTotal and
// MemAvailable, the page file is physical memory plus swap, the virtual
// figures describe this process's address space.
#pragma once

#include "win32/WinTypes.h"

#define UNLEN 256
#define MAX_COMPUTERNAME_LENGTH 15

// *pcbBuffer: size in, characters written with the terminator out.
BOOL GetUserNameA(LPSTR lpBuffer, LPDWORD pcbBuffer);
// *nSize: size in, characters written without the terminator out.
BOOL GetComputerNameA(LPSTR lpBuffer, LPDWORD nSize);

struct MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad;  // percent of physical memory in use
    SIZE_T dwTotalPhys;
    SIZE_T dwAvailPhys;
    SIZE_T dwTotalPageFile;
    SIZE_T dwAvailPageFile;
    SIZE_T dwTotalVirtual;
    SIZE_T dwAvailVirtual;
};
typedef MEMORYSTATUS* LPMEMORYSTATUS;

struct MEMORYSTATUSEX {
    DWORD dwLength;  // must be sizeof(MEMORYSTATUSEX)
    DWORD dwMemoryLoad;
    DWORDLONG ullTotalPhys;
    DWORDLONG ullAvailPhys;
    DWORDLONG ullTotalPageFile;
    DWORDLONG ullAvailPageFile;
    DWORDLONG ullTotalVirtual;
    DWORDLONG ullAvailVirtual;
    DWORDLONG ullAvailExtendedVirtual;
};
typedef MEMORYSTATUSEX* LPMEMORYSTATUSEX;

// Leaves zeros when /proc/meminfo cannot be read.
void GlobalMemoryStatus(LPMEMORYSTATUS lpBuffer);
BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX lpBuffer);

// The Windows buffer contract: the length without terminator, or the size
// needed with it; 0 with ERROR_ENVVAR_NOT_FOUND when the variable is unset.
#define ERROR_ENVVAR_NOT_FOUND 203L
DWORD GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize);
// A null value removes the variable.
BOOL SetEnvironmentVariableA(LPCSTR lpName, LPCSTR lpValue);

DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();
