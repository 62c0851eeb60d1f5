/*
 * Gives host objects back for the holders. The release tag in the second parameter selects the
 * overload for a kind of handle, and that overload passes its one host call to Quietly, which
 * drops a host error. This covers a release made after ForgetTables, when the call's lookup finds
 * no table and throws HostError.
 */
#include "host/HostHolders.h"

#include "host/ASExtra.h"
#include "host/AcroSupport.h"
#include "host/AcroView.h"
#include "host/HostError.h"
#include "host/PDFEditRead.h"
#include "host/PDModel.h"

namespace host::detail {

namespace {

// Runs the release; a host error it raises is dropped (see HostHolders.h).
template <class Release>
void Quietly(Release release) noexcept
{
    // Only HostError is caught; another exception type would meet noexcept and end the program
    // through std::terminate.
    try {
        release();
    } catch (const HostError&) {  // the object is gone either way; a holder may release during unwinding
    }
}

}  // namespace

void FreeQuietly(ASCab handle, const CabRelease&) noexcept
{
    Quietly([&] { ASExtra::CabDestroy(handle); });
}

void FreeQuietly(ASText handle, const TextRelease&) noexcept
{
    Quietly([&] { ASExtra::TextDestroy(handle); });
}

void FreeQuietly(ASFile handle, const FileRelease&) noexcept
{
    Quietly([&] { AcroSupport::CloseFile(handle); });
}

void FreeQuietly(ASStream handle, const StreamRelease&) noexcept
{
    Quietly([&] { AcroSupport::CloseStream(handle); });
}

void FreeQuietly(PDWordFinder handle, const WordFinderRelease&) noexcept
{
    Quietly([&] { PDModel::WordFinderDestroy(handle); });
}

void FreeQuietly(AVCommand handle, const CommandRelease&) noexcept
{
    Quietly([&] { AcroView::CommandRelease(handle); });
}

void FreeQuietly(PDEObject handle, const PDEObjectRelease&) noexcept
{
    Quietly([&] { PDFEditRead::Release(handle); });
}

void FreeQuietly(PDDoc handle, const DocRelease&) noexcept
{
    Quietly([&] { PDModel::DocClose(handle); });
}

void FreeQuietly(PDPage handle, const PageRelease&) noexcept
{
    Quietly([&] { PDModel::PageRelease(handle); });
}

// A char pointer does not show who allocated it, so the MemRelease tag marks it as host memory,
// which goes to MemFree, not to free or delete.
void FreeQuietly(char* handle, const MemRelease&) noexcept
{
    Quietly([&] { AcroSupport::MemFree(handle); });
}

// The one overload that reads its tag: ReleasePath takes the file system along with the path, so
// the releaser has to carry it.
void FreeQuietly(ASPath handle, const PathRelease& releaser) noexcept
{
    Quietly([&] { AcroSupport::ReleasePath(releaser.fileSys, handle); });
}

}  // namespace host::detail
