// Companion modules: a few rarely used features (the compound-file reader,
// the linearizer, the TIFF writer) call libraries that bring many more with
// them. Their calls sit in small modules beside the library that uses them,
// loaded on first use, so a process that never needs them does not pay for
// loading and relocating those libraries at start-up.
#pragma once

#include <string>

namespace win32 {

// The address of the symbol `entry` of the module `fileName`, looked for in
// the folder of the shared object that holds `anchor` (any address inside
// the caller's own library). A module is loaded once and stays loaded. Null
// on failure, with the reason in `error`.
void* CompanionEntry(const void* anchor, const char* fileName, const char* entry, std::string& error);

// The call table a module hands out through its entry `entry` (a function
// that takes nothing and returns the table's address), found as
// CompanionEntry finds an entry. Null on failure, with the reason in `error`.
template <class Table>
const Table* CompanionTable(const void* anchor, const char* fileName, const char* entry, std::string& error)
{
    void* found = CompanionEntry(anchor, fileName, entry, error);
    return found != nullptr ? reinterpret_cast<const Table* (*)()>(found)() : nullptr;
}

// The address of the symbol `entry` of the system library `fileName` (its
// versioned name, "libpcre.so.3", looked for as the loader looks for any
// library), for a library of a few plain C calls that most runs never make.
// It is loaded at the first call and stays loaded. Null on failure, with the
// reason in `error`.
void* SystemLibraryEntry(const char* fileName, const char* entry, std::string& error);

// Sets `call` to the entry `name` of the system library, typed as the call
// it is; once a call is missing (`error` says why), this and every later
// call stay null, so a caller checks `error` alone.
template <class Call>
void BindSystemCall(const char* fileName, const char* name, Call& call, std::string& error)
{
    call = error.empty() ? reinterpret_cast<Call>(SystemLibraryEntry(fileName, name, error)) : nullptr;
}

// The entry's address when CompanionEntry has found it before; null
// otherwise (nothing is loaded).
void* FoundCompanionEntry(const char* fileName, const char* entry);

}  // namespace win32
