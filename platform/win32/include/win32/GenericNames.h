// The generic names of the functions that come in narrow (A) and wide (W)
// forms: inline overloads rather than macros, so a member of the same name
// (CFileFind::FindNextFile, CWnd::PostMessage) is never renamed. A narrow
// string picks the A form, a char16_t string the W form.
#pragma once

#include "win32/CodePage.h"
#include "win32/Crypt.h"
#include "win32/FileApi.h"
#include "win32/FindFile.h"
#include "win32/Gdi.h"
#include "win32/HtmlHelp.h"
#include "win32/Library.h"
#include "win32/Messages.h"
#include "win32/Shell.h"
#include "win32/SystemInfo.h"
#include "win32/WinError.h"

// Lets callers use the plain Win32 names while the argument types decide, at compile time, which
// suffixed function runs. Each function passes its arguments on unchanged and does nothing after
// the call, so the result and the last error reach the caller as the A or W function left them.
// The plain structure names stand for the narrow layouts only, so a wide file search must declare
// its data as WIN32_FIND_DATAW. No state is kept here.
typedef WIN32_FIND_DATAA WIN32_FIND_DATA;
typedef LPWIN32_FIND_DATAA LPWIN32_FIND_DATA;
typedef SHFILEOPSTRUCTA SHFILEOPSTRUCT;
typedef LPSHFILEOPSTRUCTA LPSHFILEOPSTRUCT;

// With two overloads, a bare nullptr as the name is ambiguous and does not compile; a null must be
// cast to LPCSTR or LPCWSTR first. The same holds for the other pairs told apart by a string.
inline HANDLE CreateFile(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                         DWORD flags, HANDLE templateFile)
{
    return CreateFileA(name, access, share, security, disposition, flags, templateFile);
}
inline HANDLE CreateFile(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                         DWORD flags, HANDLE templateFile)
{
    return CreateFileW(name, access, share, security, disposition, flags, templateFile);
}
inline BOOL DeleteFile(LPCSTR name) { return DeleteFileA(name); }
inline BOOL DeleteFile(LPCWSTR name) { return DeleteFileW(name); }
inline BOOL MoveFile(LPCSTR from, LPCSTR to) { return MoveFileA(from, to); }
inline BOOL MoveFile(LPCWSTR from, LPCWSTR to) { return MoveFileW(from, to); }
inline BOOL CopyFile(LPCSTR from, LPCSTR to, BOOL failIfExists) { return CopyFileA(from, to, failIfExists); }
inline BOOL CopyFile(LPCWSTR from, LPCWSTR to, BOOL failIfExists) { return CopyFileW(from, to, failIfExists); }
inline DWORD GetFileAttributes(LPCSTR name) { return GetFileAttributesA(name); }
inline DWORD GetFileAttributes(LPCWSTR name) { return GetFileAttributesW(name); }
// The level decides which structure info must point to; the pointer is untyped, so the compiler
// cannot catch a mismatch.
inline BOOL GetFileAttributesEx(LPCSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID info)
{
    return GetFileAttributesExA(name, level, info);
}
inline BOOL GetFileAttributesEx(LPCWSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID info)
{
    return GetFileAttributesExW(name, level, info);
}
inline BOOL SetFileAttributes(LPCSTR name, DWORD attributes) { return SetFileAttributesA(name, attributes); }
inline BOOL SetFileAttributes(LPCWSTR name, DWORD attributes) { return SetFileAttributesW(name, attributes); }
inline BOOL CreateDirectory(LPCSTR name, LPSECURITY_ATTRIBUTES security) { return CreateDirectoryA(name, security); }
inline BOOL CreateDirectory(LPCWSTR name, LPSECURITY_ATTRIBUTES security) { return CreateDirectoryW(name, security); }
inline BOOL RemoveDirectory(LPCSTR name) { return RemoveDirectoryA(name); }
inline BOOL RemoveDirectory(LPCWSTR name) { return RemoveDirectoryW(name); }
inline HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATAA data) { return FindFirstFileA(pattern, data); }
inline HANDLE FindFirstFile(LPCWSTR pattern, LPWIN32_FIND_DATAW data) { return FindFirstFileW(pattern, data); }
// No string here, so the data pointer picks the form. The handle's type does not record which form
// began the search, so the caller must keep using the structure that matches its FindFirstFile
// call.
inline BOOL FindNextFile(HANDLE find, LPWIN32_FIND_DATAA data) { return FindNextFileA(find, data); }
inline BOOL FindNextFile(HANDLE find, LPWIN32_FIND_DATAW data) { return FindNextFileW(find, data); }
// From here down only LoadLibrary has a wide overload; passing a char16_t string to the other
// names fails to compile instead of being converted.
inline DWORD GetFullPathName(LPCSTR name, DWORD size, LPSTR buffer, LPSTR* filePart)
{
    return GetFullPathNameA(name, size, buffer, filePart);
}
inline DWORD GetTempPath(DWORD size, LPSTR buffer) { return GetTempPathA(size, buffer); }
inline UINT GetTempFileName(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR name)
{
    return GetTempFileNameA(path, prefix, unique, name);
}
inline DWORD GetCurrentDirectory(DWORD size, LPSTR buffer) { return GetCurrentDirectoryA(size, buffer); }
inline BOOL SetCurrentDirectory(LPCSTR path) { return SetCurrentDirectoryA(path); }
inline HMODULE LoadLibrary(LPCSTR name) { return LoadLibraryA(name); }
inline HMODULE LoadLibrary(LPCWSTR name) { return LoadLibraryW(name); }
// Having a single overload, this accepts a plain nullptr, which asks for the main program.
inline HMODULE GetModuleHandle(LPCSTR name) { return GetModuleHandleA(name); }
// A result equal to size means the path was cut: with a 260-byte buffer, 260 signals truncation
// and a smaller nonzero value is a complete path.
inline DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size)
{
    return GetModuleFileNameA(module, buffer, size);
}
inline HINSTANCE ShellExecute(HWND hwnd, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder, INT show)
{
    return ShellExecuteA(hwnd, verb, file, parameters, folder, show);
}
// Returns an HRESULT, where success is S_OK, which is 0, so test it with SUCCEEDED and not as a
// truth value. SHGetSpecialFolderPath returns a BOOL with the opposite sense and takes the path
// before the csidl.
inline HRESULT SHGetFolderPath(HWND hwnd, int csidl, HANDLE token, DWORD flags, LPSTR path)
{
    return SHGetFolderPathA(hwnd, csidl, token, flags, path);
}
inline BOOL SHGetSpecialFolderPath(HWND hwnd, LPSTR path, int csidl, BOOL create)
{
    return SHGetSpecialFolderPathA(hwnd, path, csidl, create);
}
inline int SHCreateDirectoryEx(HWND hwnd, LPCSTR path, const SECURITY_ATTRIBUTES* security)
{
    return SHCreateDirectoryExA(hwnd, path, security);
}
inline int SHFileOperation(LPSHFILEOPSTRUCTA operation) { return SHFileOperationA(operation); }
// The size is passed by pointer, unlike the buffer sizes given by value to GetTempPath or
// GetModuleFileName.
inline BOOL GetUserName(LPSTR buffer, LPDWORD size) { return GetUserNameA(buffer, size); }
inline BOOL GetComputerName(LPSTR buffer, LPDWORD size) { return GetComputerNameA(buffer, size); }
inline DWORD GetEnvironmentVariable(LPCSTR name, LPSTR buffer, DWORD size)
{
    return GetEnvironmentVariableA(name, buffer, size);
}
inline BOOL SetEnvironmentVariable(LPCSTR name, LPCSTR value) { return SetEnvironmentVariableA(name, value); }
inline BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT low, UINT high, UINT remove)
{
    return PeekMessageA(msg, hwnd, low, high, remove);
}
inline LRESULT DispatchMessage(const MSG* msg) { return DispatchMessageA(msg); }
// Inside a class that has its own PostMessage member, an unqualified call finds the member; write
// ::PostMessage to reach this one.
inline BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostMessageA(hwnd, message, wParam, lParam);
}
// For HH_DISPLAY_TOPIC, data carries a topic string cast to an integer. The cast hides its type,
// so a wide string would compile here yet be handed to the narrow function.
inline HWND HtmlHelp(HWND caller, LPCSTR file, UINT command, DWORD_PTR data)
{
    return HtmlHelpA(caller, file, command, data);
}
// Container and provider name are adjacent strings of one type, so swapping them compiles
// silently.
inline BOOL CryptAcquireContext(HCRYPTPROV* provider, LPCSTR container, LPCSTR name, DWORD type, DWORD flags)
{
    return CryptAcquireContextA(provider, container, name, type, flags);
}
inline int GetObject(HANDLE object, int size, LPVOID buffer) { return GetObjectA(object, size, buffer); }
inline DWORD FormatMessage(DWORD flags, LPCVOID source, DWORD id, DWORD language, LPSTR buffer, DWORD size,
                           void* arguments)
{
    return FormatMessageA(flags, source, id, language, buffer, size, arguments);
}
