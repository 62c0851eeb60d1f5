// Owning holders of the host objects the plug-in creates and must release:
// cabinets, texts, paths, files, streams, word finders, commands,
// page-content objects, pages it acquires, documents it opens and blocks of
// host memory. A holder releases its object when it goes
// out of scope, also when a host error passes through on its way to a frame
// (frames are C++ exceptions, so destructors run).
//
//     host::CabHolder params(host::ASExtra::CabNew());
//     host::ASExtra::CabPutInt(params.Get(), "UIPolicy", host::kUIPolicySilent);
//     host::AcroView::CommandSetParams(command, params.Detach());  // the host owns it now
//
// Every holder has the same members:
//   Get()      the handle, still owned by the holder;
//   IsNull()   whether it holds nothing;
//   Release()  releases the object now and holds nothing;
//   Detach()   hands the handle back to the caller (or to the host call it
//              is passed to) and holds nothing: nothing is released;
//   Reset(h)   releases what it held and takes h;
//   Receive()  releases what it held and gives the address of its handle,
//              for a host call that writes a new handle into it;
//   Address()  the address of its handle, releasing nothing, for a call that
//              may put another handle in its place: the holder then owns
//              what the call left there.
// A host error raised while releasing is dropped: the handle is gone either
// way, and a holder may be released while another error unwinds.
#pragma once

#include "host/Types.h"

#include <type_traits>

namespace host {

namespace detail {

// The kind of object a holder releases, and the extra state a kind needs.
struct CabRelease {};
struct TextRelease {};
struct FileRelease {};
struct StreamRelease {};
struct WordFinderRelease {};
struct CommandRelease {};
struct PDEObjectRelease {};
struct DocRelease {};
struct PageRelease {};
struct MemRelease {};
// A path is released through the file system it was made with.
struct PathRelease {
    ASFileSys fileSys{};
};

template <class Handle>
constexpr bool IsNullHandle(Handle handle)
{
    if constexpr (std::is_pointer_v<Handle>)
        return handle == nullptr;
    else
        return host::IsNull(handle);
}

template <class Handle, class Releaser>
class Holder {
public:
    Holder() = default;
    template <class... Context>
    explicit Holder(Handle handle, Context... context) : m_handle(handle), m_releaser{context...}
    {
    }
    ~Holder() { Release(); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    Holder(Holder&& other) noexcept : m_handle(other.Detach()), m_releaser(other.m_releaser) {}
    Holder& operator=(Holder&& other) noexcept
    {
        if (this != &other) {
            Release();
            m_releaser = other.m_releaser;
            m_handle = other.Detach();
        }
        return *this;
    }

    Handle Get() const { return m_handle; }
    bool IsNull() const { return IsNullHandle(m_handle); }

    void Release() noexcept
    {
        Handle handle = Detach();
        if (!IsNullHandle(handle))
            FreeQuietly(handle);
    }
    [[nodiscard]] Handle Detach() noexcept
    {
        Handle handle = m_handle;
        m_handle = Handle{};
        return handle;
    }
    void Reset(Handle handle)
    {
        Release();
        m_handle = handle;
    }
    Handle* Receive()
    {
        Release();
        return &m_handle;
    }
    Handle* Address() { return &m_handle; }

private:
    void FreeQuietly(Handle handle) noexcept;

    Handle m_handle{};
    Releaser m_releaser{};
};

// Defined in HostHolders.cpp for each kind below.
void FreeQuietly(ASCab handle, const CabRelease& releaser) noexcept;
void FreeQuietly(ASText handle, const TextRelease& releaser) noexcept;
void FreeQuietly(ASFile handle, const FileRelease& releaser) noexcept;
void FreeQuietly(ASStream handle, const StreamRelease& releaser) noexcept;
void FreeQuietly(PDWordFinder handle, const WordFinderRelease& releaser) noexcept;
void FreeQuietly(AVCommand handle, const CommandRelease& releaser) noexcept;
void FreeQuietly(PDEObject handle, const PDEObjectRelease& releaser) noexcept;
void FreeQuietly(PDDoc handle, const DocRelease& releaser) noexcept;
void FreeQuietly(PDPage handle, const PageRelease& releaser) noexcept;
void FreeQuietly(ASPath handle, const PathRelease& releaser) noexcept;
void FreeQuietly(char* handle, const MemRelease& releaser) noexcept;

template <class Handle, class Releaser>
void Holder<Handle, Releaser>::FreeQuietly(Handle handle) noexcept
{
    // An empty kind is passed as a fresh value: nothing of it is read.
    if constexpr (std::is_empty_v<Releaser>)
        detail::FreeQuietly(handle, Releaser{});
    else
        detail::FreeQuietly(handle, m_releaser);
}

}  // namespace detail

// A cabinet (ASExtra CabDestroy): one made with CabNew or CabDuplicate, not
// one a parent cabinet or a command holds.
using CabHolder = detail::Holder<ASCab, detail::CabRelease>;
// A host text (ASExtra TextDestroy), not one a cabinet holds.
using TextHolder = detail::Holder<ASText, detail::TextRelease>;
// A path (AcroSupport ReleasePath); construct with the file system it was
// made with when it is not the default one: PathHolder(path, fileSys).
using PathHolder = detail::Holder<ASPath, detail::PathRelease>;
// An open file (AcroSupport CloseFile).
using FileHolder = detail::Holder<ASFile, detail::FileRelease>;
// An open stream (AcroSupport CloseStream): one opened on a file or on a Cos
// stream's content.
using StreamHolder = detail::Holder<ASStream, detail::StreamRelease>;
// A word finder (PDModel WordFinderDestroy).
using WordFinderHolder = detail::Holder<PDWordFinder, detail::WordFinderRelease>;
// A command made with AcroView CommandNew (AcroView CommandRelease).
using CommandHolder = detail::Holder<AVCommand, detail::CommandRelease>;
// A page-content object (PDFEditRead Release).
using PDEObjectHolder = detail::Holder<PDEObject, detail::PDEObjectRelease>;
// A document the plug-in opened or created (PDModel DocClose); never one the
// viewer shows or a caller lent.
using DocHolder = detail::Holder<PDDoc, detail::DocRelease>;
// A page the plug-in acquired (PDModel DocAcquirePage, PageRelease) for one
// call; CAcrobatPage holds pages that carry content.
using PageHolder = detail::Holder<PDPage, detail::PageRelease>;
// A block of host memory (AcroSupport MemFree): a copy made for a cabinet, a
// path's display text.
using MemHolder = detail::Holder<char*, detail::MemRelease>;

}  // namespace host
