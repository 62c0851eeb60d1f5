// The basic Windows types, handles and records our code uses, fitted to a
// 64-bit Linux build: LONG and DWORD stay 32 bits, pointer-sized types follow
// the pointer, and WCHAR is UTF-16 (char16_t) because wchar_t is 32 bits here.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY
#define PASCAL
#define FAR
#define NEAR

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef MAX_PATH
#define MAX_PATH 260
#endif

// A BOOL is a plain int, so a result counts as true whenever it is not zero. Compare with FALSE or
// test it directly; a comparison with TRUE misses nonzero values other than 1.
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef uint32_t DWORD;
typedef int INT;
typedef unsigned int UINT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef short SHORT;
typedef unsigned short USHORT;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef char16_t WCHAR;
// Generic text is narrow here: TCHAR is char, and _T and TEXT below leave a literal as it stands,
// with no wide prefix.
typedef char TCHAR;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uint64_t DWORDLONG;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef size_t SIZE_T;
// Message parameters are as wide as a pointer, so a structure's address or a handle can travel in
// either of them.
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
// Signed on purpose: the top bit marks failure, and SUCCEEDED and FAILED read it as the sign.
typedef LONG HRESULT;
typedef DWORD COLORREF;
typedef WORD ATOM;

typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BOOL* LPBOOL;
typedef BOOL* PBOOL;
typedef BYTE* LPBYTE;
typedef BYTE* PBYTE;
typedef const BYTE* LPCBYTE;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef DWORD* PDWORD;
typedef LONG* LPLONG;
typedef LONG* PLONG;
typedef UINT* PUINT;
typedef UINT* LPUINT;
typedef int* LPINT;
typedef CHAR* LPSTR;
typedef CHAR* PSTR;
typedef const CHAR* LPCSTR;
typedef const CHAR* PCSTR;
typedef WCHAR* LPWSTR;
typedef WCHAR* PWSTR;
typedef const WCHAR* LPCWSTR;
typedef const WCHAR* PCWSTR;
typedef TCHAR* LPTSTR;
typedef const TCHAR* LPCTSTR;

#ifndef _T
#define _T(x) x
#endif
#ifndef TEXT
#define TEXT(x) x
#endif

// Handles: distinct pointer types, so a window cannot be passed for a device
// context by mistake. The structures stay incomplete outside their owners.
#define MORVANTIS_DECLARE_HANDLE(name) \
    struct name##__;                   \
    typedef struct name##__* name

// An untyped pointer, so each typed handle below converts to it without a cast; going back needs
// an explicit one, and the compiler cannot check that the kind is right.
typedef void* HANDLE;
typedef HANDLE* PHANDLE;
typedef HANDLE* LPHANDLE;
typedef void* HGDIOBJ;
typedef void* HGLOBAL;
typedef void* HLOCAL;
MORVANTIS_DECLARE_HANDLE(HWND);
MORVANTIS_DECLARE_HANDLE(HDC);
MORVANTIS_DECLARE_HANDLE(HINSTANCE);
MORVANTIS_DECLARE_HANDLE(HBITMAP);
MORVANTIS_DECLARE_HANDLE(HBRUSH);
MORVANTIS_DECLARE_HANDLE(HPEN);
MORVANTIS_DECLARE_HANDLE(HFONT);
MORVANTIS_DECLARE_HANDLE(HRGN);
MORVANTIS_DECLARE_HANDLE(HPALETTE);
MORVANTIS_DECLARE_HANDLE(HICON);
MORVANTIS_DECLARE_HANDLE(HMENU);
MORVANTIS_DECLARE_HANDLE(HACCEL);
MORVANTIS_DECLARE_HANDLE(HKEY);
// The same type as HICON, not a distinct one, so the compiler does not tell cursors and icons
// apart. HMODULE and HINSTANCE are likewise one type.
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;

// All bits set, not null, so a null test does not catch it. The -1 is widened to pointer size
// before the cast to a pointer.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))

// Function pointers from GetProcAddress. void (*)() is the generic function
// type, so casting it to the real signature needs no warning suppression.
typedef void (*FARPROC)();

// Both arguments are cut to a byte first, so a negative low byte cannot spill into the high one:
// MAKEWORD(-1, 0) is 0x00FF, and MAKEWORD(0x34, 0x12) is 0x1234.
#define MAKEWORD(a, b) static_cast<WORD>((static_cast<BYTE>(a)) | (static_cast<WORD>(static_cast<BYTE>(b)) << 8))
// The high half becomes a DWORD before the shift; as a WORD it would be promoted to int, and
// 0x8000 shifted by 16 does not fit there. MAKELONG(0x5678, 0x1234) is 0x12345678, and a high half
// from 0x8000 up gives a negative LONG.
#define MAKELONG(a, b) static_cast<LONG>((static_cast<WORD>(a)) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16))
// Takes integers only, as static_cast does not turn a pointer into a number; cast a pointer to a
// DWORD_PTR first.
#define LOWORD(l) static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff)
#define HIWORD(l) static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff)
#define LOBYTE(w) static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xff)
#define HIBYTE(w) static_cast<BYTE>((static_cast<DWORD_PTR>(w) >> 8) & 0xff)
// The step through DWORD keeps the upper 32 bits zero. Without it a negative LONG would be
// sign-extended: MAKEWPARAM(0, 0x8000) is 0x80000000, not 0xFFFFFFFF80000000.
#define MAKEWPARAM(l, h) static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h)))
#define MAKELPARAM(l, h) static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h)))

// Red is the lowest byte and the top byte stays 0: RGB(1, 2, 3) is 0x00030201, which GetRValue,
// GetGValue and GetBValue take apart again into 1, 2 and 3.
#define RGB(r, g, b) \
    static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) | \
                          (static_cast<DWORD>(static_cast<BYTE>(b)) << 16))
#define GetRValue(rgb) LOBYTE(rgb)
#define GetGValue(rgb) LOBYTE(static_cast<WORD>(rgb) >> 8)
#define GetBValue(rgb) LOBYTE((rgb) >> 16)

#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
#define S_OK static_cast<HRESULT>(0)
// Not negative, so SUCCEEDED holds for it; code that must tell it from S_OK has to compare the
// value itself.
#define S_FALSE static_cast<HRESULT>(1)
#define E_FAIL static_cast<HRESULT>(0x80004005)
#define E_INVALIDARG static_cast<HRESULT>(0x80070057)
#define E_OUTOFMEMORY static_cast<HRESULT>(0x8007000E)
#define E_NOTIMPL static_cast<HRESULT>(0x80004001)
// Zero and negative values pass through unchanged, so an HRESULT given by mistake survives. A
// positive code keeps its low 16 bits under 0x80070000: 87 (0x57) becomes 0x80070057, the same as
// E_INVALIDARG. The argument is evaluated more than once, so it must have no side effects.
#define HRESULT_FROM_WIN32(x) \
    (static_cast<HRESULT>(x) <= 0 ? static_cast<HRESULT>(x) \
                                  : static_cast<HRESULT>(((x) & 0x0000FFFF) | (7 << 16) | 0x80000000))

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;
typedef RECT* PRECT;
typedef const RECT* LPCRECT;

struct POINT {
    LONG x;
    LONG y;
};
typedef POINT* LPPOINT;
typedef POINT* PPOINT;

struct SIZE {
    LONG cx;
    LONG cy;
};
typedef SIZE* LPSIZE;

// 100-nanosecond intervals since 1 January 1601 (UTC unless a function says
// local).
struct FILETIME {
    // The two halves make one 64-bit count, high times 2^32 plus low. The structure is aligned for
    // 32-bit fields only, so copy the halves through ULARGE_INTEGER rather than cast its address
    // to a 64-bit pointer.
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
typedef FILETIME* LPFILETIME;
typedef FILETIME* PFILETIME;

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;  // 0 = Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
typedef SYSTEMTIME* LPSYSTEMTIME;
typedef SYSTEMTIME* PSYSTEMTIME;

// The parts overlay QuadPart, low half first, which fits a little-endian machine: 0x100000002
// reads as HighPart 1 and LowPart 2. HighPart is signed because it carries the sign of the whole.
union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};
typedef LARGE_INTEGER* PLARGE_INTEGER;

union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
};
typedef ULARGE_INTEGER* PULARGE_INTEGER;

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

// Only declared here, so with this header alone a pointer to it can be passed on but no object of
// it can be made.
struct OVERLAPPED;
typedef OVERLAPPED* LPOVERLAPPED;
