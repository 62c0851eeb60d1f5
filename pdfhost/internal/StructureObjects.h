// Small helpers the document-structure areas share (actions, bookmarks,
// name trees, page labels, file specifications): references resolved with
// or without a raise, atoms and their texts, the catalog, object identity.
#pragma once

#include "internal/DocumentStore.h"
#include "internal/MuObjects.h"

#include "host/Types.h"

#include <string>

namespace pdfhost {

// The object of a reference, or an empty target for the null reference and
// for a reference into a document that is no longer open (no raise: the
// validity tests use it).
CosTarget FindTarget(host::CosObj ref);
template <class Ref>
CosTarget FindRefTarget(Ref ref)
{
    return FindTarget(host::RefCast<host::CosObj>(ref));
}

// The object of a reference; raises kErrBadParameter naming the operation
// when the reference is null or its object is not a dictionary (what:
// "bookmark", "action", ...), kErrInvalidHandle when its document is closed.
CosTarget NeedDict(host::CosObj ref, const char* operation, const char* what);
template <class Ref>
CosTarget NeedRefDict(Ref ref, const char* operation, const char* what)
{
    return NeedDict(host::RefCast<host::CosObj>(ref), operation, what);
}

// An atom's text ("" for kNullAtom); raises kErrBadParameter for an atom the
// host never made.
std::string AtomText(host::ASAtom atom);
host::ASAtom AtomOf(const std::string& text);
// The atom of a name object's text; kNullAtom for anything but a name and
// for the empty name. The atoms of the engine's own names (Link, GoTo,
// XYZ, ...) are remembered by name, so most calls look no text up.
host::ASAtom AtomOfName(pdf_obj* name);

// The catalog dictionary (borrowed; null in a document without one).
pdf_obj* CatalogOf(Document& doc);

// The same object: equal object numbers for indirect ones, the same engine
// object for direct ones.
bool SameObject(pdf_obj* a, pdf_obj* b);

// What to put into a dictionary or array of doc to refer to obj: the
// indirect reference itself, or a copy of a direct object (so no direct
// object gets two parents). Raises kErrBadParameter when obj belongs to
// another document.
MuObj ValueForPut(Document& doc, const CosTarget& value, const char* operation);

// The PDF name of a name object ("" for anything else).
std::string NameOf(pdf_obj* obj);

}  // namespace pdfhost
