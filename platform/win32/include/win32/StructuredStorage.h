// Structured storage (compound files), read-only: the calls the message-file
// reader makes. A compound file holds a tree of storages (folders) and
// streams (byte sequences), each named by up to 31 UTF-16 characters.
//
// Objects are reference counted: every interface pointer handed out carries
// one reference, and Release drops it (the last one frees the object). A
// storage or stream keeps the file open until its last element is released.
//
// Open modes: only reading (STGM_READ) is supported; a write mode fails with
// STG_E_INVALIDFLAG. The root takes the file's share mode from its
// STGM_SHARE_* flag (exclusive refuses every other handle of the process, as
// the file functions of FileApi.h do); sub-storages and streams must be
// opened with STGM_SHARE_EXCLUSIVE, as in direct mode on Windows.
//
// Failures are HRESULTs: STG_E_* for storage errors, HRESULT_FROM_WIN32 of
// the file functions' error otherwise; FormatMessageA and win32::ErrorText
// give their texts. A damaged file fails to open (STG_E_INVALIDHEADER or
// STG_E_DOCFILECORRUPT), or fails the element it damages.
#pragma once

#include <functional>

#include "win32/WinTypes.h"

#define STGM_READ 0x00000000u
#define STGM_WRITE 0x00000001u
#define STGM_READWRITE 0x00000002u
#define STGM_SHARE_DENY_NONE 0x00000040u
#define STGM_SHARE_DENY_READ 0x00000030u
#define STGM_SHARE_DENY_WRITE 0x00000020u
#define STGM_SHARE_EXCLUSIVE 0x00000010u
#define STGM_DIRECT 0x00000000u
#define STGM_TRANSACTED 0x00010000u

// Element kinds in STATSTG::type.
#define STGTY_STORAGE 1
#define STGTY_STREAM 2

// Stat flags: STATFLAG_NONAME leaves STATSTG::pwcsName null.
#define STATFLAG_DEFAULT 0
#define STATFLAG_NONAME 1

#define STG_E_INVALIDFUNCTION static_cast<HRESULT>(0x80030001)
#define STG_E_FILENOTFOUND static_cast<HRESULT>(0x80030002)
#define STG_E_PATHNOTFOUND static_cast<HRESULT>(0x80030003)
#define STG_E_TOOMANYOPENFILES static_cast<HRESULT>(0x80030004)
#define STG_E_ACCESSDENIED static_cast<HRESULT>(0x80030005)
#define STG_E_INVALIDHANDLE static_cast<HRESULT>(0x80030006)
#define STG_E_INSUFFICIENTMEMORY static_cast<HRESULT>(0x80030008)
#define STG_E_INVALIDPOINTER static_cast<HRESULT>(0x80030009)
#define STG_E_NOMOREFILES static_cast<HRESULT>(0x80030012)
#define STG_E_READFAULT static_cast<HRESULT>(0x8003001E)
#define STG_E_SHAREVIOLATION static_cast<HRESULT>(0x80030020)
#define STG_E_LOCKVIOLATION static_cast<HRESULT>(0x80030021)
#define STG_E_INVALIDPARAMETER static_cast<HRESULT>(0x80030057)
#define STG_E_INVALIDHEADER static_cast<HRESULT>(0x800300FB)
#define STG_E_INVALIDNAME static_cast<HRESULT>(0x800300FC)
#define STG_E_UNKNOWN static_cast<HRESULT>(0x800300FD)
#define STG_E_INVALIDFLAG static_cast<HRESULT>(0x800300FF)
#define STG_E_DOCFILECORRUPT static_cast<HRESULT>(0x80030109)
// An open stopped by its check (see CStorageOpenCheck).
#ifndef E_ABORT
#define E_ABORT static_cast<HRESULT>(0x80004004)
#endif

typedef WCHAR* LPOLESTR;
typedef const WCHAR* LPCOLESTR;
typedef LPOLESTR* SNB;

// What Stat and the element enumerator tell of one element. The name is
// allocated with CoTaskMemAlloc; the caller frees it with CoTaskMemFree.
struct STATSTG {
    LPOLESTR pwcsName;
    DWORD type;
    ULARGE_INTEGER cbSize;  // streams only; 0 for storages
    FILETIME mtime;
    FILETIME ctime;
    FILETIME atime;
    DWORD grfMode;
};

struct IUnknown {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

struct ISequentialStream : IUnknown {
    // Reads up to cb bytes from the current position; fewer at the end of the
    // stream (S_OK with *pcbRead short, 0 at the end).
    virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
};

struct IStream : ISequentialStream {
    virtual HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
};

struct IEnumSTATSTG : IUnknown {
    // Fills up to celt records in order; S_FALSE when fewer were left.
    virtual HRESULT Next(ULONG celt, STATSTG* rgelt, ULONG* pceltFetched) = 0;
    virtual HRESULT Reset() = 0;
};

struct IStorage : IUnknown {
    // reserved1 and reserved2 must be null and 0.
    virtual HRESULT OpenStream(LPCOLESTR pwcsName, void* reserved1, DWORD grfMode, DWORD reserved2,
                               IStream** ppstm) = 0;
    // pstgPriority and snbExclude must be null; reserved 0.
    virtual HRESULT OpenStorage(LPCOLESTR pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                                DWORD reserved, IStorage** ppstg) = 0;
    // reserved1 0, reserved2 null, reserved3 0. The enumerator lists the
    // elements as the storage held them when it was made.
    virtual HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** ppenum) = 0;
    // The root's name is the path it was opened with.
    virtual HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
};

// S_OK when the file begins with the compound-file signature, S_FALSE when
// it does not (an empty or short file included), a failure when it cannot be
// read.
HRESULT StgIsStorageFile(const WCHAR* pwcsName);
// Opens a compound file's root storage. pstgPriority and snbExclude must be
// null, reserved 0. While a win32::CStorageOpenCheck lives on the calling
// thread, a check that answers true stops the open (E_ABORT).
HRESULT StgOpenStorage(const WCHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                       DWORD reserved, IStorage** ppstgOpen);

namespace win32 {

// A check StgOpenStorage asks, on the thread where one lives, between the
// reads it makes of a file's directory: the reader takes seconds over a
// directory of many thousands of elements, and a caller that can be
// cancelled stops it there. When the check answers true the open stops,
// closes the file and fails with E_ABORT. The check is not asked after the
// open. One made while another lives takes its place until it goes.
class CStorageOpenCheck {
public:
    explicit CStorageOpenCheck(std::function<bool()> check);
    ~CStorageOpenCheck();
    CStorageOpenCheck(const CStorageOpenCheck&) = delete;
    CStorageOpenCheck& operator=(const CStorageOpenCheck&) = delete;

    // The check of this thread; null without one.
    static const std::function<bool()>* Current();

private:
    std::function<bool()> m_check;
    const std::function<bool()>* m_previous;
};

}  // namespace win32

// The task allocator of the names above (CoTaskMemFree is the shell's, in
// ShellBrowse.h: both sit on malloc).
void* CoTaskMemAlloc(SIZE_T cb);
void CoTaskMemFree(void* pv);
