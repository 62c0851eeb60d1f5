// Page-content objects (PDFEditRead, PDFEditWrite, PagePDEContent) and the
// handles through which the plug-in reaches them.
//
// Every object is held by shared pointers: a content holds its elements, an
// element its clip and fonts. A handle names one object; the object keeps
// the same handle for its whole life and the handle dies with it. The store
// hands out two kinds of handle:
//   owned     (ContentNew, TextNew, FormContent, ...): the handle holds the
//             object until the plug-in releases it (PDFEditRead Release);
//   borrowed  (ContentElement, TextRunFont, ContainerContent, ...): the
//             handle lives as long as something else holds the object.
// Releasing a borrowed handle does nothing; a handle whose object is gone
// raises kErrInvalidHandle instead of crashing.
//
// Objects read from a document keep the engine objects they need through a
// PdeDocLink; when the document closes the link goes dead, its engine
// objects are dropped, and every operation that would need them raises.
#pragma once

#include "internal/MuContext.h"

#include "host/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace pdfhost {

class Document;

class PdeObject : public std::enable_shared_from_this<PdeObject> {
public:
    PdeObject() = default;
    PdeObject(const PdeObject&) = delete;
    PdeObject& operator=(const PdeObject&) = delete;
    // Forgets the object's handle.
    virtual ~PdeObject();

    // "content", "element", "clip", "font", "colour space", "graphics state".
    virtual const char* KindName() const = 0;

    uint32_t Handle() const { return m_handle; }
    void SetHandle(uint32_t handle) { m_handle = handle; }

    // Change stamps: every edit takes a new stamp from one process-wide
    // counter, so a content knows whether anything in it changed after it
    // was last written, whichever content the changed object also sits in.
    static uint64_t NextStamp();
    void Touch() { m_changed = NextStamp(); }
    uint64_t Changed() const { return m_changed; }

private:
    uint32_t m_handle = 0;
    uint64_t m_changed = 0;
};

// The handles of the running host's page-content objects (an area state).
class PdeStore {
public:
    PdeStore();
    ~PdeStore();
    PdeStore(const PdeStore&) = delete;
    PdeStore& operator=(const PdeStore&) = delete;

    // The object's handle, made on first use; own adds one use that the
    // plug-in gives back with Release.
    host::PDEObject HandleOf(const std::shared_ptr<PdeObject>& object, bool own);
    // The object behind a live handle; raises kErrInvalidHandle otherwise.
    std::shared_ptr<PdeObject> Get(host::PDEObject handle) const;
    // The object as T; raises kErrBadParameter naming the operation when
    // it is of another kind.
    template <class T>
    std::shared_ptr<T> GetAs(host::PDEObject handle, const char* operation) const
    {
        std::shared_ptr<T> object = std::dynamic_pointer_cast<T>(Get(handle));
        if (!object)
            RaiseWrongKind(handle, operation);
        return object;
    }
    // Gives back one owned use; the object goes when nothing else holds it.
    // Releasing a borrowed handle does nothing.
    void Release(host::PDEObject handle);
    // Called by an object that goes.
    void Forget(uint32_t handle);
    size_t Size() const { return m_entries.size(); }

private:
    struct Entry {
        std::weak_ptr<PdeObject> object;
        std::shared_ptr<PdeObject> owned;
        int uses = 0;
    };
    [[noreturn]] void RaiseWrongKind(host::PDEObject handle, const char* operation) const;

    std::unordered_map<uint32_t, Entry> m_entries;
    uint32_t m_serial = 0;
};

// The running host's store (made with the host's first page-content call).
PdeStore& Pdes();

// A document as page-content objects see it: alive until it closes. Engine
// objects kept through the link are dropped when the document closes or the
// last holder of the link goes, whichever comes first.
class PdeDocLink {
public:
    explicit PdeDocLink(Document* doc) : m_doc(doc) {}
    ~PdeDocLink();
    PdeDocLink(const PdeDocLink&) = delete;
    PdeDocLink& operator=(const PdeDocLink&) = delete;

    bool IsAlive() const { return m_doc != nullptr; }
    // The document; raises kErrInvalidHandle once it closed.
    Document& Doc() const;
    Document* DocOrNull() const { return m_doc; }
    // Keeps the engine object as long as the link lives (returns it).
    pdf_obj* Keep(pdf_obj* obj);
    // The document closes: drops every kept object.
    void Close();

    // The link of a document (one per document, made on first use).
    static std::shared_ptr<PdeDocLink> Of(Document& doc);

private:
    Document* m_doc;
    std::vector<pdf_obj*> m_kept;
};

// Matrices between the host's 16.16 records and the engine's floats.
fz_matrix ToFzMatrix(const host::ASFixedMatrix& m);
host::ASFixedMatrix ToFixedMatrix(const fz_matrix& m);
host::ASFixedRect ToFixedRect(const fz_rect& r);
double FixedToDouble(host::ASFixed value);
host::ASFixed DoubleToFixed(double value);
// The inverse, or the identity for a matrix that cannot be inverted.
fz_matrix SafeInvert(const fz_matrix& m);
// "a b c d e f cm" (or Tm).
std::string FormatMatrix(const fz_matrix& m, const char* op);

}  // namespace pdfhost
