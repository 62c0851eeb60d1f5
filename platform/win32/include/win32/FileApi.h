// Files and folders, narrow (UTF-8) and wide (UTF-16), over POSIX.
//
// Paths: '\' is taken as a separator like '/', and the long-path prefixes
// "\\?\" and "\\?\UNC\" are dropped, so paths built the Windows way name the
// same POSIX file (win32::NativePath). Failures return the Windows failure
// value (FALSE, INVALID_HANDLE_VALUE, INVALID_FILE_ATTRIBUTES, ...) and set
// GetLastError: ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND (the folder is
// missing too), ERROR_ACCESS_DENIED, ERROR_DISK_FULL, ERROR_SHARING_VIOLATION...
//
// Windows rules kept here so callers behave as they would there:
// - share modes hold between the handles of this process (a second open that
//   the first handle's share mode refuses fails with ERROR_SHARING_VIOLATION;
//   so do DeleteFile and MoveFile of a file open without FILE_SHARE_DELETE);
// - a file without owner write permission is read-only: opening it for
//   writing or deleting it fails with ERROR_ACCESS_DENIED;
// - a move never replaces an existing file or folder (ERROR_ALREADY_EXISTS);
//   across file systems a file is copied and the source then removed;
// - a copy is written to a temporary sibling and renamed into place, so a
//   failed copy (full disk) leaves no partial target behind.
// Names beginning with '.' read as hidden.
#pragma once

#include <string>

#include "win32/WinTypes.h"

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u
#define DELETE 0x00010000u
#define FILE_READ_DATA 0x0001u
#define FILE_WRITE_DATA 0x0002u
#define FILE_APPEND_DATA 0x0004u
#define FILE_READ_ATTRIBUTES 0x0080u
#define FILE_WRITE_ATTRIBUTES 0x0100u

#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u

#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_DEVICE 0x00000040u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000u
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu

#define FILE_TYPE_UNKNOWN 0x0000
#define FILE_TYPE_DISK 0x0001
#define FILE_TYPE_CHAR 0x0002
#define FILE_TYPE_PIPE 0x0003

enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard, GetFileExMaxInfoLevel };

struct WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
};
typedef WIN32_FILE_ATTRIBUTE_DATA* LPWIN32_FILE_ATTRIBUTE_DATA;

// Handles: files. Folders open only with FILE_FLAG_BACKUP_SEMANTICS (for
// their times); OVERLAPPED is not supported (pass null).
HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped);
// A write that fails part-way (full disk) returns FALSE with the count of
// bytes that did reach the file.
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped);
DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod);
BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                      DWORD dwMoveMethod);
DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize);
BOOL SetEndOfFile(HANDLE hFile);
BOOL FlushFileBuffers(HANDLE hFile);
// Creation time is the birth time where the file system keeps one, else the
// last change time.
BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                 LPFILETIME lpLastWriteTime);
// The creation time cannot be set here and is ignored.
BOOL SetFileTime(HANDLE hFile, const FILETIME* lpCreationTime, const FILETIME* lpLastAccessTime,
                 const FILETIME* lpLastWriteTime);
DWORD GetFileType(HANDLE hFile);
// Closes a file handle (FindClose closes listings). A close
// that reports a late write error returns FALSE with that error.
BOOL CloseHandle(HANDLE hObject);

// Attributes.
DWORD GetFileAttributesA(LPCSTR lpFileName);
DWORD GetFileAttributesW(LPCWSTR lpFileName);
BOOL GetFileAttributesExA(LPCSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation);
BOOL GetFileAttributesExW(LPCWSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation);
// Only FILE_ATTRIBUTE_READONLY has an effect (the owner's write permission).
BOOL SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes);
BOOL SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes);

// Folders. CreateDirectory makes one level (ERROR_ALREADY_EXISTS when it is
// there, ERROR_PATH_NOT_FOUND when its parent is missing); SHCreateDirectoryExA
// in Shell.h makes every missing level.
BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
BOOL RemoveDirectoryA(LPCSTR lpPathName);
BOOL RemoveDirectoryW(LPCWSTR lpPathName);

// Files.
BOOL DeleteFileA(LPCSTR lpFileName);
BOOL DeleteFileW(LPCWSTR lpFileName);
// bFailIfExists: ERROR_FILE_EXISTS when the target exists; otherwise an
// existing file is replaced (a read-only one is refused). Keeps the source's
// permissions and last write time.
BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);
BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists);
// Files and folders; never replaces (ERROR_ALREADY_EXISTS). A folder cannot
// move to another file system (ERROR_NOT_SAME_DEVICE).
BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);
BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName);

// Path names. Results follow the Windows size contract: the length written
// without the terminator, or the size needed with it when the buffer is too
// small, 0 on failure.
DWORD GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart);
// $TMPDIR (default /tmp) with a closing '/'.
DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer);
// Creates "<path>/<prefix up to 3 chars><hex>.tmp" (uUnique 0: a new unique
// name, created empty) and returns the number used; 0 on failure.
UINT GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName);
DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer);
BOOL SetCurrentDirectoryA(LPCSTR lpPathName);

namespace win32 {

// The POSIX path for a path written the Windows way (see above); null reads
// as "".
std::string NativePath(const char* path);
std::string NativePath(const char16_t* path);

// Makes the folder and every missing folder above it, each with the mode
// (less the umask; 0700 for folders of settings, which may hold
// passwords); true when it exists afterwards (as a folder). Folders that
// are there keep their mode. On failure GetLastError tells why.
bool CreateFolderWithParents(const std::string& path, unsigned mode = 0777);

// The POSIX descriptor of an open file handle (still owned by the handle),
// or -1 when the handle is not an open file.
int FileDescriptorOf(HANDLE file);

// Attributes of a POSIX stat result for the named entry.
DWORD AttributesOf(const std::string& path, unsigned mode);

// The whole content of a file (a POSIX path), read with plain system calls;
// false with the system's reason ("No such file or directory") in `error`.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

}  // namespace win32
