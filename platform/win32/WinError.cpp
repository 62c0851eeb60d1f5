/*
 * Keeps a last-error value in the Windows manner, translates errno values into Windows error
 * codes, and supplies English texts for them. A failing system call is followed by
 * SetLastErrorFromErrno, which maps errno and stores the result; GetLastError reads it back later
 * on the same thread. FormatMessageA and ErrorText turn a code into words, including storage
 * failures and Windows errors wrapped in an HRESULT.
 */
#include "win32/WinError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Each thread has its own value, so a failure on one thread does not disturb what another is about
// to read.
thread_local DWORD t_lastError = ERROR_SUCCESS;

}  // namespace

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD dwErrCode)
{
    t_lastError = dwErrCode;
}

DWORD FormatMessageA(DWORD dwFlags, LPCVOID, DWORD dwMessageId, DWORD, LPSTR lpBuffer, DWORD nSize,
                     void*)
{
    // Only system messages are served, into a buffer the caller owns. The source, language and
    // argument parameters are ignored, so the text is always English and has no inserts.
    if ((dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || lpBuffer == nullptr || nSize == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int written = std::snprintf(lpBuffer, nSize, "%s\r\n", win32::ErrorText(dwMessageId));
    // snprintf returns the full length without the terminator, so a result equal to nSize was
    // already cut short. "Access is denied." with its line end is 19 characters and needs a buffer
    // of 20.
    if (written < 0 || static_cast<DWORD>(written) >= nSize) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // The count includes the line end but not the terminator. An unknown code succeeds as well,
    // since ErrorText has a text for it.
    return static_cast<DWORD>(written);
}

namespace win32 {

DWORD ErrorFromErrno(int error)
{
    // Several errno values share one Windows code, so the mapping cannot be reversed.
    switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EROFS: return ERROR_WRITE_PROTECT;
    case ESPIPE: return ERROR_SEEK;
    case EIO: return ERROR_GEN_FAILURE;
    case EBUSY:
    case ETXTBSY: return ERROR_BUSY;
    // Gives ERROR_ALREADY_EXISTS and not ERROR_FILE_EXISTS; code that tests for the latter will
    // not see it from here.
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case ENOSPC: return ERROR_DISK_FULL;
    case EDQUOT: return ERROR_DISK_QUOTA_EXCEEDED;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EFBIG: return ERROR_FILE_TOO_LARGE;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
    case ENOSYS:
    // On Linux ENOTSUP has the same value as EOPNOTSUPP, so a case of its own would be a duplicate
    // label there.
    case EOPNOTSUPP: return ERROR_NOT_SUPPORTED;
    // An errno without a case reads as a general failure, so callers never mistake it for success.
    default: return ERROR_GEN_FAILURE;
    }
}

DWORD SetLastErrorFromErrno()
{
    // errno must still be that of the failed call, so call this before anything else that may
    // change it. An errno of 0 stores ERROR_SUCCESS.
    DWORD error = ErrorFromErrno(errno);
    SetLastError(error);
    return error;
}

namespace {

// Texts of the structured-storage failures (STG_E_*).
const char* StorageErrorText(DWORD error)
{
    // The full 32-bit value is compared because the low half alone can equal an ordinary Windows
    // code: 0x80030005 ends in the 5 of ERROR_ACCESS_DENIED. A null result tells ErrorText to go
    // on looking.
    switch (error) {
    case 0x80030001u: return "The function is not valid for this storage.";
    case 0x80030002u: return "The file could not be found.";
    case 0x80030003u: return "The path could not be found.";
    case 0x80030004u: return "There are too many open files.";
    case 0x80030005u: return "Access to the storage is denied.";
    case 0x80030006u: return "The storage handle is invalid.";
    case 0x80030008u: return "There is not enough memory to complete the storage operation.";
    case 0x80030009u: return "A pointer given to the storage is invalid.";
    case 0x80030012u: return "There are no more elements in the storage.";
    case 0x8003001Eu: return "The storage could not be read.";
    case 0x80030020u: return "The file is in use by another open handle.";
    case 0x80030021u: return "The file is locked.";
    case 0x80030057u: return "A parameter given to the storage is incorrect.";
    case 0x800300FBu: return "The file is not a valid compound file.";
    case 0x800300FCu: return "The name of the storage element is not valid.";
    case 0x800300FDu: return "An unexpected storage error occurred.";
    case 0x800300FFu: return "The storage open mode is not supported.";
    case 0x80030109u: return "The compound file is damaged.";
    default: return nullptr;
    }
}

}  // namespace

// Returns a string literal in each case, never null, so callers can print it directly and must not
// free it.
const char* ErrorText(DWORD error)
{
    if (const char* text = StorageErrorText(error))
        return text;
    // A Windows error carried in an HRESULT reads as the error itself.
    if ((error & 0xFFFF0000u) == 0x80070000u)
        error &= 0xFFFFu;
    // After the unwrapping above, 0x80070005 arrives here as 5 and reads "Access is denied.", the
    // same as the plain code.
    switch (error) {
    case ERROR_SUCCESS: return "The operation completed successfully.";
    case ERROR_FILE_NOT_FOUND: return "The system cannot find the file specified.";
    case ERROR_PATH_NOT_FOUND: return "The system cannot find the path specified.";
    case ERROR_TOO_MANY_OPEN_FILES: return "The system cannot open the file.";
    case ERROR_ACCESS_DENIED: return "Access is denied.";
    case ERROR_INVALID_HANDLE: return "The handle is invalid.";
    // Two codes share this text, so the words alone do not tell which one was set.
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return "Not enough memory resources are available to process this command.";
    case ERROR_NOT_SAME_DEVICE: return "The system cannot move the file to a different disk drive.";
    case ERROR_NO_MORE_FILES: return "There are no more files.";
    case ERROR_WRITE_PROTECT: return "The media is write protected.";
    case ERROR_SEEK: return "The drive cannot locate a specific area or track on the disk.";
    case ERROR_GEN_FAILURE: return "A device attached to the system is not functioning.";
    case ERROR_SHARING_VIOLATION:
        return "The process cannot access the file because it is being used by another process.";
    case ERROR_LOCK_VIOLATION:
        return "The process cannot access the file because another process has locked a portion of the file.";
    case ERROR_HANDLE_EOF: return "Reached the end of the file.";
    case ERROR_NOT_SUPPORTED: return "The request is not supported.";
    case ERROR_FILE_EXISTS: return "The file exists.";
    case ERROR_INVALID_PARAMETER: return "The parameter is incorrect.";
    case ERROR_BROKEN_PIPE: return "The pipe has been ended.";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "There is not enough space on the disk.";
    case ERROR_INSUFFICIENT_BUFFER: return "The data area passed to a system call is too small.";
    case ERROR_INVALID_NAME: return "The filename, directory name, or volume label syntax is incorrect.";
    case ERROR_MOD_NOT_FOUND: return "The specified module could not be found.";
    case ERROR_PROC_NOT_FOUND: return "The specified procedure could not be found.";
    case ERROR_DIR_NOT_EMPTY: return "The directory is not empty.";
    case ERROR_BUSY: return "The requested resource is in use.";
    case ERROR_ALREADY_EXISTS: return "Cannot create a file when that file already exists.";
    case ERROR_FILENAME_EXCED_RANGE: return "The filename or extension is too long.";
    case ERROR_FILE_TOO_LARGE: return "The file size exceeds the limit allowed and cannot be saved.";
    case ERROR_MORE_DATA: return "More data is available.";
    case ERROR_DIRECTORY: return "The directory name is invalid.";
    case ERROR_NO_ASSOCIATION: return "No application is associated with the specified file for this operation.";
    case ERROR_NO_UNICODE_TRANSLATION:
        return "No mapping for the Unicode character exists in the target multi-byte code page.";
    case ERROR_DISK_QUOTA_EXCEEDED: return "The disk quota has been exceeded.";
    // Any code without a case ends here, including HRESULTs of other facilities, whose upper half
    // was left in place.
    default: return "Unknown error.";
    }
}

}  // namespace win32
