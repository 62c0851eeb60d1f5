// The table of live HANDLE objects (files, folder listings, ...) and the
// in-process emulation of Windows share modes. A HANDLE is the address of a
// KernelObject; every use looks it up here first, so a stale or foreign
// handle fails with ERROR_INVALID_HANDLE instead of crashing.
#pragma once

#include <sys/types.h>

#include <string>

#include "win32/WinTypes.h"

namespace win32_internal {

enum class ObjectKind { File, Find };

struct KernelObject {
    explicit KernelObject(ObjectKind k) : kind(k) {}
    virtual ~KernelObject() = default;
    ObjectKind kind;
};

struct FileObject : KernelObject {
    FileObject() : KernelObject(ObjectKind::File) {}
    int fd = -1;
    std::string path;
    DWORD access = 0;  // GENERIC_* / FILE_* bits as asked
    DWORD share = 0;   // FILE_SHARE_* bits as asked
    dev_t device = 0;
    ino_t inode = 0;
    bool deleteOnClose = false;
};

HANDLE Register(KernelObject* object);
// The live object of that kind, or null with ERROR_INVALID_HANDLE set.
KernelObject* Lookup(HANDLE handle, ObjectKind kind);
// Takes the object out of the table; the caller deletes it. Null when the
// handle is not live.
KernelObject* Unregister(HANDLE handle);

bool WantsRead(DWORD access);
bool WantsWrite(DWORD access);
bool WantsDelete(DWORD access);

// Whether a new open of the file (device, inode) with this access and share
// mode conflicts with an open handle, as Windows share modes say.
bool ShareConflict(dev_t device, ino_t inode, DWORD access, DWORD share);

// The Windows error for a path the system could not find: ERROR_PATH_NOT_FOUND
// when its folder is missing too, else ERROR_FILE_NOT_FOUND.
DWORD MissingPathError(const std::string& path);

}  // namespace win32_internal
