// Structured storage over libgsf's compound-file reader, loaded on first use
// from its companion module.
#include "win32/StructuredStorage.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "internal/CompoundFileDirectory.h"
#include "internal/CompoundFileLibrary.h"
#include "win32/CodePage.h"
#include "win32/CompanionModule.h"
#include "win32/FileApi.h"
#include "win32/WinError.h"

namespace {

// Both the open path and StgIsStorageFile compare a file's first eight bytes with this.
const unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Null until the companion module has loaded; after that it is never changed.
const win32_internal::CompoundFileLibrary* g_library = nullptr;

// The reader's calls; set by LoadLibraryOnce before any storage exists.
const win32_internal::CompoundFileLibrary& Gsf()
{
    return *g_library;
}

// False when the companion module cannot be loaded.
bool LoadLibraryOnce()
{
    static std::once_flag once;
    // Runs once per process, even with several threads opening files. A failed load is remembered
    // too: later calls return false without trying again. The table is published only after init,
    // so Gsf() does not hand out an uninitialised library.
    std::call_once(once, [] {
        std::string error;
        auto table = win32::CompanionTable<win32_internal::CompoundFileLibrary>(
            reinterpret_cast<const void*>(&StgOpenStorage), "libwin32_storage.so", "Win32CompoundFileLibrary", error);
        if (table == nullptr)
            return;
        table->init();
        g_library = table;
    });
    return g_library != nullptr;
}

// Gives the common file errors their storage codes. The rest are wrapped as Win32 HRESULTs, so the
// original number survives.
HRESULT FromFileError(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND: return STG_E_FILENOTFOUND;
    case ERROR_PATH_NOT_FOUND: return STG_E_PATHNOTFOUND;
    case ERROR_ACCESS_DENIED: return STG_E_ACCESSDENIED;
    case ERROR_SHARING_VIOLATION: return STG_E_SHAREVIOLATION;
    case ERROR_LOCK_VIOLATION: return STG_E_LOCKVIOLATION;
    case ERROR_TOO_MANY_OPEN_FILES: return STG_E_TOOMANYOPENFILES;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return STG_E_INSUFFICIENTMEMORY;
    default: return HRESULT_FROM_WIN32(error);
    }
}

bool IsReadMode(DWORD grfMode)
{
    // STGM_READ has no bit of its own, so reading is recognised by the absence of both write bits.
    return (grfMode & (STGM_WRITE | STGM_READWRITE)) == 0;
}

DWORD ShareFromMode(DWORD grfMode)
{
    // The storage flags say what others are denied, the file flags what they are allowed: denying
    // writers becomes FILE_SHARE_READ. A mode without any share bits lands in the default and
    // shares both.
    switch (grfMode & 0x70u) {
    case STGM_SHARE_EXCLUSIVE: return 0;
    case STGM_SHARE_DENY_WRITE: return FILE_SHARE_READ;
    case STGM_SHARE_DENY_READ: return FILE_SHARE_WRITE;
    default: return FILE_SHARE_READ | FILE_SHARE_WRITE;
    }
}

// The copy belongs to whoever receives the STATSTG, to be freed with CoTaskMemFree. "abc" takes 8
// bytes, terminator included; null means memory ran out.
LPOLESTR CopyName(const std::u16string& name)
{
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((name.size() + 1) * sizeof(WCHAR)));
    if (copy != nullptr) {
        std::memcpy(copy, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    }
    return copy;
}

HRESULT FillStat(STATSTG* stat, DWORD statFlag, const std::u16string& name, DWORD type, ULONGLONG size,
                 DWORD mode)
{
    if (stat == nullptr)
        return STG_E_INVALIDPOINTER;
    // Cleared first, so pwcsName is null when the caller asked for no name or the copy failed.
    std::memset(stat, 0, sizeof(*stat));
    stat->type = type;
    stat->cbSize.QuadPart = size;
    stat->grfMode = mode;
    if (statFlag != STATFLAG_NONAME) {
        stat->pwcsName = CopyName(name);
        if (stat->pwcsName == nullptr)
            return STG_E_INSUFFICIENTMEMORY;
    }
    return S_OK;
}

// Gives back one reference instead of deleting, since the library's objects are counted. It calls
// through Gsf(), so the library must be loaded before such a pointer is released.
template <class T>
struct GObjectRelease {
    void operator()(T* object) const
    {
        if (object != nullptr)
            Gsf().object_unref(object);
    }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectRelease<T>>;

// The open file: its handle (holding the share mode) and the library's view
// of it. Every storage and stream of the file shares it.
class CompoundFile {
public:
    ~CompoundFile()
    {
        // The root reads through the input, so it goes first. Both go while this object still
        // exists, because the input may hold a raw pointer to it as the client of Stopped.
        m_root.reset();
        m_input.reset();
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
    }

    // Checks the file from the cheapest test to the costliest: signature, directory shape, then
    // the reader itself. Each early return drops the half-built object, whose destructor closes
    // what was opened so far. The out parameter is set only on success.
    static HRESULT Open(const WCHAR* path, DWORD grfMode, std::shared_ptr<CompoundFile>& file)
    {
        auto opened = std::make_shared<CompoundFile>();
        // This handle is kept for the object's whole life because it carries the share mode; the
        // reader works on a duplicate descriptor.
        opened->m_handle = CreateFileW(path, GENERIC_READ, ShareFromMode(grfMode), nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
        if (opened->m_handle == INVALID_HANDLE_VALUE)
            return FromFileError(GetLastError());

        unsigned char head[sizeof(kSignature)] = {};
        DWORD got = 0;
        if (!ReadFile(opened->m_handle, head, sizeof(head), &got, nullptr))
            return FromFileError(GetLastError());
        // A file shorter than the signature is refused here too, since fewer bytes than asked for
        // were read.
        if (got != sizeof(head) || std::memcmp(head, kSignature, sizeof(head)) != 0)
            return STG_E_INVALIDHEADER;
        // The reader walks the directory recursively: its shape is checked
        // before the reader sees it.
        const HRESULT shape =
            win32_internal::CheckCompoundFileDirectory(win32::FileDescriptorOf(opened->m_handle), opened->m_oversized);
        if (FAILED(shape))
            return shape;

        int fd = dup(win32::FileDescriptorOf(opened->m_handle));
        FILE* stream = fd >= 0 ? fdopen(fd, "rb") : nullptr;
        if (stream == nullptr) {
            // A failed fdopen leaves the descriptor open, so it has to be closed by hand.
            if (fd >= 0)
                close(fd);
            return STG_E_TOOMANYOPENFILES;
        }
        // A duplicated descriptor shares its file position with the original, and reading the
        // signature has already moved that.
        std::rewind(stream);
        std::string name = win32::NativePath(path);
        opened->m_input.reset(Gsf().input_stdio_new_FILE(name.c_str(), stream, FALSE));
        if (!opened->m_input) {
            // Without an input nobody has taken over the stream, so it is closed here.
            std::fclose(stream);
            return STG_E_READFAULT;
        }
        // The reader drops an entry whose size's low half is more than the
        // file's size, and every entry linked below it, so that a storage
        // loses all its elements for one impossible size. It reads such a
        // size as 0; the element itself is refused here (see Oversized).
        std::vector<uint64_t> zeroed;
        for (size_t i = 0; i < opened->m_oversized.size(); ++i) {
            const auto& oversized = opened->m_oversized[i];
            // The map stores positions in m_oversized, so that vector must not be reordered or
            // shortened afterwards. All listed streams are recorded, but only those the reader
            // would drop get their size zeroed.
            opened->m_oversizedByPath.emplace(oversized.path, i);
            if (oversized.droppedByReader)
                zeroed.push_back(oversized.sizeOffset);
        }
        if (!zeroed.empty()) {
            // release() hands the input over to the wrapper, so the smart pointer does not drop a
            // reference that the wrapper now holds. The four bytes at each offset are the low half
            // of the size.
            opened->m_input.reset(
                Gsf().input_with_zeros(opened->m_input.release(), zeroed.data(), zeroed.size(), sizeof(uint32_t)));
            if (!opened->m_input)
                return STG_E_INSUFFICIENTMEMORY;
        }
        // The check of this thread is asked only while the directory is
        // read.
        const std::function<bool()>* check = win32::CStorageOpenCheck::Current();
        if (check != nullptr) {
            // A copy, because the pointer from Current() leads into a CStorageOpenCheck that may
            // be gone while this file is still open.
            opened->m_check = *check;
            opened->m_checking = true;
            // The client is a raw pointer: the object's address stays the same when the shared
            // pointer is moved, and a shared one would make the file keep itself alive.
            opened->m_input.reset(
                Gsf().input_with_stop(opened->m_input.release(), &CompoundFile::Stopped, opened.get()));
            if (!opened->m_input)
                return STG_E_INSUFFICIENTMEMORY;
        }
        GError* error = nullptr;
        GsfInfile* root = Gsf().infile_msole_new(opened->m_input.get(), &error);
        opened->m_checking = false;
        if (error != nullptr)
            Gsf().error_free(error);
        // Taken over before any test, so a root returned by a stopped read is still released.
        opened->m_root.reset(root);
        // Tested before the null root, otherwise a read stopped on request would be reported as a
        // corrupt file.
        if (opened->m_stopped)
            return E_ABORT;
        if (root == nullptr)
            return STG_E_DOCFILECORRUPT;
        file = std::move(opened);
        return S_OK;
    }

    // Borrowed: the file keeps the reference, so the pointer is good only as long as the file is.
    GsfInfile* Root() const { return m_root.get(); }

    // The stream at the path (storage names below the root, then its own
    // name) when its entry declares more bytes than the file holds; null
    // otherwise.
    const win32_internal::OversizedStream* Oversized(const std::vector<std::string>& path) const
    {
        // Looked up by the whole path, because streams in different storages may have the same
        // name.
        auto found = m_oversizedByPath.find(path);
        return found != m_oversizedByPath.end() ? &m_oversized[found->second] : nullptr;
    }

private:
    // The input's stop procedure (the client is the file).
    static bool Stopped(void* client)
    {
        auto* file = static_cast<CompoundFile*>(client);
        // Once the check has said stop it is not asked again and the answer stays true. After
        // opening, m_checking is false, so reads on an opened file go on without calling it.
        if (file->m_checking && !file->m_stopped)
            file->m_stopped = file->m_check();
        return file->m_stopped;
    }

    std::function<bool()> m_check;
    bool m_checking = false;
    bool m_stopped = false;
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    std::vector<win32_internal::OversizedStream> m_oversized;
    std::map<std::vector<std::string>, size_t> m_oversizedByPath;  // index into m_oversized
    GObjectPtr<GsfInput> m_input;
    GObjectPtr<GsfInfile> m_root;
};

std::u16string NameOf(GsfInput* input)
{
    const char* name = Gsf().input_name(input);
    return win32::Utf8ToUtf16(name != nullptr ? name : "");
}

// A stream element, or a storage element: the library answers -1 children
// for a stream.
bool IsStorage(GsfInput* child)
{
    // A null cast result means a plain stream. A storage without elements answers 0 children and
    // so still counts as a storage.
    GsfInfile* storage = Gsf().as_infile(child);
    return storage != nullptr && Gsf().infile_num_children(storage) >= 0;
}

template <class Interface>
class RefCounted : public Interface {
public:
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        // The new count is kept in a local because the member is gone after the delete.
        ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

private:
    // Starts at 1 for the caller that receives the new object, which is why no AddRef follows any
    // new in this code.
    ULONG m_refs = 1;
};

// Takes over the caller's reference to the input. Its share in the file keeps the handle open even
// after the storages it came from are released.
class Stream final : public RefCounted<IStream> {
public:
    Stream(std::shared_ptr<CompoundFile> file, GsfInput* input, DWORD mode)
        : m_file(std::move(file)), m_input(input), m_mode(mode)
    {
    }

    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        if (pcbRead != nullptr)
            *pcbRead = 0;
        if (pv == nullptr && cb > 0)
            return STG_E_INVALIDPOINTER;
        gsf_off_t remaining = Gsf().input_remaining(m_input.get());
        // Cuts the request to what is left: with 10 bytes remaining and 64 asked for, 10 are read.
        // At the end the count is 0 and the result is still S_OK, so callers must look at pcbRead
        // to notice the end.
        ULONG count = remaining < static_cast<gsf_off_t>(cb) ? static_cast<ULONG>(remaining) : cb;
        if (count > 0 && Gsf().input_read(m_input.get(), count, static_cast<guint8*>(pv)) == nullptr)
            return STG_E_READFAULT;
        if (pcbRead != nullptr)
            *pcbRead = count;
        return S_OK;
    }

    HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override
    {
        return FillStat(pstatstg, grfStatFlag, NameOf(m_input.get()), STGTY_STREAM,
                        static_cast<ULONGLONG>(Gsf().input_size(m_input.get())), m_mode);
    }

private:
    std::shared_ptr<CompoundFile> m_file;
    GObjectPtr<GsfInput> m_input;
    DWORD m_mode;
};

struct ElementRecord {
    std::u16string name;
    DWORD type;
    ULONGLONG size;
};

// Walks a list gathered beforehand, so it needs neither the file nor the library and still works
// after the storage is released.
class ElementEnumerator final : public RefCounted<IEnumSTATSTG> {
public:
    explicit ElementEnumerator(std::vector<ElementRecord> elements) : m_elements(std::move(elements)) {}

    HRESULT Next(ULONG celt, STATSTG* rgelt, ULONG* pceltFetched) override
    {
        if (pceltFetched != nullptr)
            *pceltFetched = 0;
        // With more than one element asked for, the count is the only way to learn how many
        // entries were filled, so it may not be null then.
        if (rgelt == nullptr || (celt > 1 && pceltFetched == nullptr))
            return STG_E_INVALIDPOINTER;
        ULONG fetched = 0;
        while (fetched < celt && m_next < m_elements.size()) {
            const ElementRecord& element = m_elements[m_next];
            HRESULT hr = FillStat(&rgelt[fetched], STATFLAG_DEFAULT, element.name, element.type, element.size,
                                  STGM_READ | STGM_SHARE_EXCLUSIVE);
            if (FAILED(hr)) {
                // The caller gets an error and a count of 0, so it would not know of the names
                // already copied; they are freed here.
                for (ULONG k = 0; k < fetched; ++k)
                    CoTaskMemFree(rgelt[k].pwcsName);
                return hr;
            }
            ++fetched;
            ++m_next;
        }
        if (pceltFetched != nullptr)
            *pceltFetched = fetched;
        // With three elements, Next(2) gives two and S_OK; a second Next(2) gives one and S_FALSE.
        return fetched == celt ? S_OK : S_FALSE;
    }

    HRESULT Reset() override
    {
        m_next = 0;
        return S_OK;
    }

private:
    std::vector<ElementRecord> m_elements;
    std::size_t m_next = 0;
};

class Storage final : public RefCounted<IStorage> {
public:
    Storage(std::shared_ptr<CompoundFile> file, GsfInfile* infile, std::u16string name,
            std::vector<std::string> path, DWORD mode, bool owned)
        : m_file(std::move(file)), m_infile(infile), m_name(std::move(name)), m_path(std::move(path)), m_mode(mode),
          m_owned(owned)
    {
    }
    ~Storage() override
    {
        // A nested storage holds its own reference, while the root is borrowed from the file and
        // released there. m_file is still alive in this body, so the reference goes before the
        // file can.
        if (m_owned)
            Gsf().object_unref(m_infile);
    }

    HRESULT OpenStream(LPCOLESTR pwcsName, void* reserved1, DWORD grfMode, DWORD reserved2,
                       IStream** ppstm) override
    {
        if (ppstm == nullptr)
            return STG_E_INVALIDPOINTER;
        *ppstm = nullptr;
        GsfInput* child = nullptr;
        HRESULT hr = OpenChild(pwcsName, reserved1 == nullptr && reserved2 == 0, grfMode, child);
        if (FAILED(hr))
            return hr;
        // An element of the other kind counts as not found. OpenChild has passed over a reference,
        // so each refusal from here on must drop it.
        if (IsStorage(child)) {
            Gsf().object_unref(child);
            return STG_E_FILENOTFOUND;
        }
        // A stream declaring more bytes than the file holds cannot be read.
        if (m_file->Oversized(ChildPath(child)) != nullptr) {
            Gsf().object_unref(child);
            return STG_E_DOCFILECORRUPT;
        }
        *ppstm = new Stream(m_file, child, grfMode);
        return S_OK;
    }

    // Mirrors OpenStream for storages. On success the child's reference passes to the new Storage,
    // which is therefore created as owned; its path is extended so that deeper streams can be
    // looked up.
    HRESULT OpenStorage(LPCOLESTR pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                        DWORD reserved, IStorage** ppstg) override
    {
        if (ppstg == nullptr)
            return STG_E_INVALIDPOINTER;
        *ppstg = nullptr;
        GsfInput* child = nullptr;
        bool plain = pstgPriority == nullptr && snbExclude == nullptr && reserved == 0;
        HRESULT hr = OpenChild(pwcsName, plain, grfMode, child);
        if (FAILED(hr))
            return hr;
        if (!IsStorage(child)) {
            Gsf().object_unref(child);
            return STG_E_FILENOTFOUND;
        }
        *ppstg = new Storage(m_file, Gsf().as_infile(child), NameOf(child), ChildPath(child), grfMode, true);
        return S_OK;
    }

    HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** ppenum) override
    {
        if (ppenum == nullptr)
            return STG_E_INVALIDPOINTER;
        *ppenum = nullptr;
        if (reserved1 != 0 || reserved2 != nullptr || reserved3 != 0)
            return STG_E_INVALIDPARAMETER;
        std::vector<ElementRecord> elements;
        // A negative answer from the library skips the loop and gives an empty enumerator.
        int count = Gsf().infile_num_children(m_infile);
        for (int i = 0; i < count; ++i) {
            const char* name = Gsf().infile_name_by_index(m_infile, i);
            ElementRecord element{win32::Utf8ToUtf16(name != nullptr ? name : ""), STGTY_STREAM, 0};
            // A child the library cannot open is listed as a stream; opening
            // it then fails.
            GsfInput* child = Gsf().infile_child_by_index(m_infile, i);
            if (child != nullptr) {
                if (IsStorage(child)) {
                    element.type = STGTY_STORAGE;
                } else {
                    // An impossible size is listed as declared.
                    const auto* oversized = m_file->Oversized(ChildPath(child));
                    element.size = oversized != nullptr ? oversized->declaredSize
                                                        : static_cast<ULONGLONG>(Gsf().input_size(child));
                }
                // The child was opened only to learn its kind and size.
                Gsf().object_unref(child);
            }
            elements.push_back(std::move(element));
        }
        *ppenum = new ElementEnumerator(std::move(elements));
        return S_OK;
    }

    HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override
    {
        // Storages report size 0. The root's name is the path given to StgOpenStorage, a nested
        // storage's name the one the library reports.
        return FillStat(pstatstg, grfStatFlag, m_name, STGTY_STORAGE, 0, m_mode);
    }

private:
    std::shared_ptr<CompoundFile> m_file;
    // Owned only when m_owned is set; otherwise the reference belongs to m_file.
    GsfInfile* m_infile;
    std::u16string m_name;
    std::vector<std::string> m_path;  // storage names below the root; empty for the root
    DWORD m_mode;
    bool m_owned;

    std::vector<std::string> ChildPath(GsfInput* child) const
    {
        // Uses the name the library reports, not the one the caller typed. In storage {"A"} a
        // child "B" gives {"A", "B"}, the form of key used by Oversized.
        std::vector<std::string> path = m_path;
        const char* name = Gsf().input_name(child);
        path.emplace_back(name != nullptr ? name : "");
        return path;
    }

    // On S_OK child holds a reference that the caller must pass on or release; on failure there is
    // nothing to release.
    HRESULT OpenChild(LPCOLESTR name, bool plainArguments, DWORD grfMode, GsfInput*& child)
    {
        if (name == nullptr)
            return STG_E_INVALIDPOINTER;
        if (!plainArguments)
            return STG_E_INVALIDPARAMETER;
        // Elements open for reading only and with exclusive sharing, so STGM_READ alone is refused
        // although StgOpenStorage accepts it for the file.
        if (!IsReadMode(grfMode) || (grfMode & 0x70u) != STGM_SHARE_EXCLUSIVE)
            return STG_E_INVALIDFLAG;
        std::u16string wide(name);
        // The format has room for 32 UTF-16 units with the terminator, so 31 is the longest name.
        // It is counted before the UTF-8 conversion, which can make it longer.
        if (wide.empty() || wide.size() > 31)
            return STG_E_INVALIDNAME;
        std::string utf8 = win32::Utf16ToUtf8(wide);
        child = Gsf().infile_child_by_name(m_infile, utf8.c_str());
        if (child != nullptr)
            return S_OK;
        // Tells damage from absence: a name that is listed but could not be opened means a corrupt
        // file, an unlisted one was never there.
        int count = Gsf().infile_num_children(m_infile);
        for (int i = 0; i < count; ++i) {
            const char* existing = Gsf().infile_name_by_index(m_infile, i);
            if (existing != nullptr && utf8 == existing)
                return STG_E_DOCFILECORRUPT;
        }
        return STG_E_FILENOTFOUND;
    }
};

}  // namespace

// Compares the signature alone, so a file that passes can still be refused by StgOpenStorage. A
// different file gives S_FALSE, which SUCCEEDED also accepts; callers must compare with S_OK.
HRESULT StgIsStorageFile(const WCHAR* pwcsName)
{
    if (pwcsName == nullptr)
        return STG_E_INVALIDNAME;
    HANDLE file = CreateFileW(pwcsName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FromFileError(GetLastError());
    unsigned char head[sizeof(kSignature)] = {};
    DWORD got = 0;
    BOOL read = ReadFile(file, head, sizeof(head), &got, nullptr);
    // Saved before CloseHandle, which may overwrite the last error.
    DWORD error = GetLastError();
    CloseHandle(file);
    if (!read)
        return FromFileError(error);
    return got == sizeof(head) && std::memcmp(head, kSignature, sizeof(head)) == 0 ? S_OK : S_FALSE;
}

HRESULT StgOpenStorage(const WCHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                       DWORD reserved, IStorage** ppstgOpen)
{
    if (ppstgOpen == nullptr)
        return STG_E_INVALIDPOINTER;
    *ppstgOpen = nullptr;
    if (pwcsName == nullptr)
        return STG_E_INVALIDNAME;
    if (pstgPriority != nullptr || snbExclude != nullptr || reserved != 0)
        return STG_E_INVALIDPARAMETER;
    if (!IsReadMode(grfMode))
        return STG_E_INVALIDFLAG;
    // Without the reader's module nothing can be opened (as when memory
    // runs out on Windows).
    if (!LoadLibraryOnce())
        return STG_E_INSUFFICIENTMEMORY;
    std::shared_ptr<CompoundFile> file;
    HRESULT hr = CompoundFile::Open(pwcsName, grfMode, file);
    if (FAILED(hr))
        return hr;
    // Fetched before the next line moves the file pointer away. The root storage starts with an
    // empty path and does not own this object, since the file does.
    GsfInfile* root = file->Root();
    *ppstgOpen = new Storage(std::move(file), root, std::u16string(pwcsName), {}, grfMode, false);
    return S_OK;
}

namespace win32 {

namespace {

// Points at the innermost live check of this thread; files opened on other threads do not see it.
thread_local const std::function<bool()>* t_storageOpenCheck = nullptr;

}  // namespace

// The objects form a stack: each remembers the check it replaces and puts it back when destroyed.
// They must therefore end in reverse order, on the thread that made them.
CStorageOpenCheck::CStorageOpenCheck(std::function<bool()> check)
    : m_check(std::move(check)), m_previous(t_storageOpenCheck)
{
    t_storageOpenCheck = &m_check;
}

CStorageOpenCheck::~CStorageOpenCheck()
{
    t_storageOpenCheck = m_previous;
}

const std::function<bool()>* CStorageOpenCheck::Current()
{
    return t_storageOpenCheck;
}

}  // namespace win32

void* CoTaskMemAlloc(SIZE_T cb)
{
    // Asks for at least one byte, because malloc(0) may return null and callers read null as out
    // of memory.
    return std::malloc(cb > 0 ? cb : 1);
}
