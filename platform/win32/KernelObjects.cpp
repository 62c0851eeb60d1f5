/*
 * Keeps the set of live kernel objects, whose addresses serve as handles, and settles sharing
 * between open files. Register makes an object findable, Lookup checks a handle and its kind, and
 * Unregister takes it out again. One mutex guards the set, and ShareConflict walks the same set to
 * compare a new open with the files already there.
 */
#include "internal/KernelObjects.h"

#include <sys/stat.h>

#include <mutex>
#include <unordered_set>

#include "win32/FileApi.h"
#include "win32/WinError.h"

namespace win32_internal {

namespace {

struct Table {
    std::mutex mutex;
    std::unordered_set<KernelObject*> live;
};

Table& TheTable()
{
    static Table table;
    return table;
}

}  // namespace

HANDLE Register(KernelObject* object)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.live.insert(object);
    return object;
}

KernelObject* Lookup(HANDLE handle, ObjectKind kind)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto* object = static_cast<KernelObject*>(handle);
    auto it = table.live.find(object);
    // The address is searched for before it is dereferenced, so a handle that is not in the set is
    // refused without touching its memory.
    if (it == table.live.end() || (*it)->kind != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return object;
}

// Hands the object back without deleting it. A second call for the same handle gives null and
// leaves the last error alone.
KernelObject* Unregister(HANDLE handle)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto* object = static_cast<KernelObject*>(handle);
    if (table.live.erase(object) == 0)
        return nullptr;
    return object;
}

bool WantsRead(DWORD access)
{
    return (access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) != 0;
}

bool WantsWrite(DWORD access)
{
    return (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
}

bool WantsDelete(DWORD access)
{
    return (access & (DELETE | GENERIC_ALL)) != 0;
}

// Device and inode identify the file, so different paths to it still match. Both directions count:
// a new writer conflicts if an existing handle does not share writing, and equally if the newcomer
// does not share what that handle holds.
bool ShareConflict(dev_t device, ino_t inode, DWORD access, DWORD share)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    for (KernelObject* object : table.live) {
        if (object->kind != ObjectKind::File)
            continue;
        auto* file = static_cast<FileObject*>(object);
        if (file->device != device || file->inode != inode)
            continue;
        if ((WantsRead(access) && !(file->share & FILE_SHARE_READ)) ||
            (WantsWrite(access) && !(file->share & FILE_SHARE_WRITE)) ||
            (WantsDelete(access) && !(file->share & FILE_SHARE_DELETE)) ||
            (WantsRead(file->access) && !(share & FILE_SHARE_READ)) ||
            (WantsWrite(file->access) && !(share & FILE_SHARE_WRITE)) ||
            (WantsDelete(file->access) && !(share & FILE_SHARE_DELETE)))
            return true;
    }
    return false;
}

DWORD MissingPathError(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ERROR_FILE_NOT_FOUND;
    // For "/a.txt" the slash is at 0 and substr would give nothing, so the root is named outright.
    std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return ERROR_FILE_NOT_FOUND;
    return ERROR_PATH_NOT_FOUND;
}

}  // namespace win32_internal
