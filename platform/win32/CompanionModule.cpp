#include "win32/CompanionModule.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace win32 {

namespace {

std::mutex& Mutex()
{
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

// Entries found before, by module and entry name: finding the folder takes
// a search of every loaded object's symbols.
std::map<std::string, void*>& Found()
{
    static std::map<std::string, void*>* found = new std::map<std::string, void*>();
    return *found;
}

std::string Key(const char* fileName, const char* entry)
{
    return std::string(fileName) + '\n' + entry;
}

// Modules loaded, by the name they were opened with.
std::map<std::string, void*>& Loaded()
{
    static std::map<std::string, void*>* loaded = new std::map<std::string, void*>();
    return *loaded;
}

// The entry of the module opened under `name`, opening it first when it is
// not yet; the caller holds the mutex.
void* EntryOf(const std::string& name, const char* entry, std::string& error)
{
    void*& handle = Loaded()[name];
    if (handle == nullptr) {
        handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* reason = dlerror();
            error = reason != nullptr ? reason : "cannot load " + name;
            return nullptr;
        }
    }
    void* symbol = dlsym(handle, entry);
    if (symbol == nullptr)
        error = name + ": no " + entry;
    return symbol;
}

}  // namespace

void* CompanionEntry(const void* anchor, const char* fileName, const char* entry, std::string& error)
{
    std::mutex& mutex = Mutex();
    std::map<std::string, void*>* found = &Found();
    const std::string key = Key(fileName, entry);
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto known = found->find(key);
        if (known != found->end())
            return known->second;
    }
    Dl_info info{};
    if (dladdr(anchor, &info) == 0 || info.dli_fname == nullptr) {
        error = std::string("cannot find the folder of ") + fileName;
        return nullptr;
    }
    std::string path = info.dli_fname;
    const size_t slash = path.find_last_of('/');
    path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + fileName;

    std::lock_guard<std::mutex> lock(mutex);
    void* symbol = EntryOf(path, entry, error);
    if (symbol != nullptr)
        (*found)[key] = symbol;
    return symbol;
}

void* SystemLibraryEntry(const char* fileName, const char* entry, std::string& error)
{
    std::lock_guard<std::mutex> lock(Mutex());
    return EntryOf(fileName, entry, error);
}

void* FoundCompanionEntry(const char* fileName, const char* entry)
{
    std::lock_guard<std::mutex> lock(Mutex());
    auto known = Found().find(Key(fileName, entry));
    return known != Found().end() ? known->second : nullptr;
}

}  // namespace win32
