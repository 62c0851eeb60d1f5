/*
 * Offers the Win32 library calls over a fixed table of built-in modules instead of loading files.
 * Names are reduced to a canonical form to find the entry, and the entry's address becomes the
 * handle. LoadLibraryA and FreeLibrary count references, and a handle is accepted only while its
 * count is above zero. One mutex guards the table; GetModuleFileNameA also takes handles from
 * outside it and resolves them by address.
 */
#include "win32/Library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "internal/BuiltinModules.h"
#include "win32/CodePage.h"
#include "win32/Module.h"
#include "win32/WinError.h"

namespace {

struct Module {
    std::string name;
    std::vector<std::pair<std::string, FARPROC>> procs;
    bool available = true;
    // Loads minus frees. The entry stays in the map at 0 but no longer counts as loaded.
    int references = 0;
};

struct Registry {
    std::mutex mutex;
    // Handles point at these entries, so the container must not move them; map nodes keep their
    // address when others are inserted.
    std::map<std::string, Module> modules;  // by canonical name
};

// Drops the folder, raises ASCII letters to upper case and removes a final ".DLL", so
// "C:\app\Foo.dll" and "foo" both give "FOO". Without a separator, npos + 1 wraps to 0 and the
// whole name is kept.
std::string Canonical(const std::string& name)
{
    std::string base = name.substr(name.find_last_of("/\\") + 1);
    for (char& ch : base)
        ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".DLL") == 0)
        base.erase(base.size() - 4);
    return base;
}

Registry& TheRegistry()
{
    // Filled once on first use and never deleted, so it can still be used while other static
    // objects are destroyed at exit.
    static Registry* registry = [] {
        auto* created = new Registry();
        for (const win32_internal::BuiltinModule& builtin : win32_internal::BuiltinModules()) {
            Module module;
            module.name = builtin.name;
            module.procs = builtin.procs;
            created->modules[Canonical(builtin.name)] = module;
        }
        return created;
    }();
    return *registry;
}

// Expects a name already in canonical form and puts each listed piece through Canonical as well,
// so "foo.dll;BAR" covers FOO and BAR. The variable is read on each call, so a change affects the
// next load.
bool DisabledByEnvironment(const std::string& canonical)
{
    const char* list = std::getenv("MORVANTIS_UNAVAILABLE_MODULES");
    if (list == nullptr)
        return false;
    std::string names(list);
    std::size_t start = 0;
    while (start <= names.size()) {
        std::size_t end = names.find_first_of(",;", start);
        if (end == std::string::npos)
            end = names.size();
        if (Canonical(names.substr(start, end - start)) == canonical)
            return true;
        start = end + 1;
    }
    return false;
}

// Compares the handle with the address of each entry and does not dereference it, so an arbitrary
// value simply fails to match. The caller must hold the registry mutex.
Module* FindLoaded(HMODULE handle)
{
    for (auto& entry : TheRegistry().modules) {
        if (reinterpret_cast<HMODULE>(&entry.second) == handle && entry.second.references > 0)
            return &entry.second;
    }
    return nullptr;
}

DWORD CopyOut(const std::string& text, LPSTR buffer, DWORD size)
{
    if (buffer == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // The terminator needs a byte too: ten characters in a buffer of 10 are cut to nine and return
    // 10 with the error set, while a buffer of 11 takes them all and returns 10 as the length.
    if (text.size() >= size) {
        std::memcpy(buffer, text.data(), size - 1);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR lpLibFileName)
{
    if (lpLibFileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string canonical = Canonical(lpLibFileName);
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto it = registry.modules.find(canonical);
    // An unknown name, a module switched off and one listed in the environment all look alike to
    // the caller.
    if (it == registry.modules.end() || !it->second.available || DisabledByEnvironment(canonical)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    ++it->second.references;
    return reinterpret_cast<HMODULE>(&it->second);
}

HMODULE LoadLibraryW(LPCWSTR lpLibFileName)
{
    if (lpLibFileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return LoadLibraryA(win32::Utf16ToUtf8(lpLibFileName).c_str());
}

// At zero references the handle stops being accepted. Loading the module again gives the same
// handle, as the entry has not moved.
BOOL FreeLibrary(HMODULE hLibModule)
{
    std::lock_guard<std::mutex> lock(TheRegistry().mutex);
    Module* module = FindLoaded(hLibModule);
    if (module == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    --module->references;
    return TRUE;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName)
{
    std::lock_guard<std::mutex> lock(TheRegistry().mutex);
    Module* module = FindLoaded(hModule);
    if (module == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Win32 lets a small number stand in for the name pointer, meaning an ordinal. Such values
    // must not be read as strings and end as "not found". Names are compared with case.
    if (lpProcName != nullptr && reinterpret_cast<UINT_PTR>(lpProcName) > 0xFFFF) {
        for (const auto& proc : module->procs) {
            if (proc.first == lpProcName)
                return proc.second;
        }
    }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

// Does not add a reference, so the result must not be passed to FreeLibrary on its own account.
HMODULE GetModuleHandleA(LPCSTR lpModuleName)
{
    // Only the address matters: it is a stable handle for the main program that cannot equal a
    // module entry.
    static int mainProgram = 0;
    if (lpModuleName == nullptr)
        return reinterpret_cast<HMODULE>(&mainProgram);
    std::lock_guard<std::mutex> lock(TheRegistry().mutex);
    auto it = TheRegistry().modules.find(Canonical(lpModuleName));
    if (it == TheRegistry().modules.end() || it->second.references == 0) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HMODULE>(&it->second);
}

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize)
{
    std::string path;
    if (hModule == nullptr || hModule == GetModuleHandleA(nullptr)) {
        char buffer[4096];
        // readlink writes no terminator, so the path is built from the returned length.
        ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (length > 0)
            path.assign(buffer, static_cast<std::size_t>(length));
    } else {
        {
            // The lock ends with this block, before the lookup by address below, which does not
            // need the table.
            std::lock_guard<std::mutex> lock(TheRegistry().mutex);
            if (Module* module = FindLoaded(hModule))
                path = module->name;
        }
        if (path.empty())
            path = win32::ModulePathOfAddress(hModule);
    }
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    return CopyOut(path, lpFilename, nSize);
}

namespace win32 {

// The handle is the load address of the binary that contains the address. It is not a table entry,
// so GetProcAddress and FreeLibrary refuse it, while GetModuleFileNameA falls back to its path.
HMODULE ModuleHandleOfAddress(const void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fbase == nullptr)
        return nullptr;
    return static_cast<HMODULE>(info.dli_fbase);
}

// Affects later loads only; handles already given out keep working. Unknown names are ignored.
void SetBuiltinModuleAvailable(const std::string& name, bool available)
{
    std::lock_guard<std::mutex> lock(TheRegistry().mutex);
    auto it = TheRegistry().modules.find(Canonical(name));
    if (it != TheRegistry().modules.end())
        it->second.available = available;
}

}  // namespace win32
