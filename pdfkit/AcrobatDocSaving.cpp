// CAcrobatDoc: saving, writing to a path and export through the host's
// conversion handlers.
//
// No save removes an existing target first: the host writes the new file
// beside it and renames it into place only once it is complete, so a save
// that fails leaves the old file as it was.
#include "AcrobatDoc.h"

#include "ConversionRequest.h"
#include "PathText.h"
#include "host/Host.h"

namespace {

host::ASPath MakeHostPath(LPCSTR path, host::ASFileSys fileSys = host::ASFileSys{})
{
    return host::AcroSupport::PathFromText(fileSys, host::Core::AtomFromText("Cstring"), path, host::ASPath{});
}

void ReleaseHostPath(host::ASPath& path)
{
    if (host::IsNull(path))
        return;
    host::ASPath released = path;
    path = host::ASPath{};
    HOST_DURING
        host::AcroSupport::ReleasePath(host::ASFileSys{}, released);
    HOST_HANDLER
    HOST_END_HANDLER
}

// Creates the target's folder when missing; an existing folder is fine.
void EnsureTargetFolder(host::ASPath target)
{
    host::ASPath parent = host::AcroSupport::ParentPath(host::ASFileSys{}, target);
    if (host::IsNull(parent))
        return;
    host::AcroSupport::CreateFolder(host::ASFileSys{}, parent, true);
    host::AcroSupport::ReleasePath(host::ASFileSys{}, parent);
}

}  // namespace

bool CAcrobatDoc::Save(LPCSTR path)
{
    if (!HasDocument() || path == nullptr || *path == '\0')
        return false;
    bool ok = false;
    host::ASPath hostPath{};
    HOST_DURING
        hostPath = MakeHostPath(path);
        EnsureTargetFolder(hostPath);
        host::HostProgressMonitor* monitor = GetProgressMonitor();
        host::PDModel::DocSave(m_pdDoc, m_nSaveFlags, hostPath, host::ASFileSys{}, monitor, m_pProgressClientData);
        ok = true;
    HOST_HANDLER
        ok = false;
    HOST_END_HANDLER
    ReleaseHostPath(hostPath);
    return ok;
}

bool CAcrobatDoc::SaveKeepingVersion(LPCSTR path, int16_t major, int16_t minor)
{
    return SaveWithParams(path, false, major, minor);
}

bool CAcrobatDoc::SaveAs(LPCSTR path)
{
    return SaveWithParams(path, true, 0, 0);
}

bool CAcrobatDoc::SaveWithParams(LPCSTR path, bool bDocumentVersion, int16_t major, int16_t minor)
{
    if (!HasDocument() || path == nullptr || *path == '\0')
        return false;
    bool ok = false;
    host::ASPath hostPath{};
    HOST_DURING
        hostPath = MakeHostPath(path);
        EnsureTargetFolder(hostPath);
        host::PDDocSaveParams params;
        params.size = sizeof params;
        params.saveFlags = m_nSaveFlags;
        params.newPath = hostPath;
        params.fileSys = host::ASFileSys{};
        params.monitor = GetProgressMonitor();
        params.monitorClient = m_pProgressClientData;
        if (bDocumentVersion) {
            host::PDModel::DocPDFVersion(m_pdDoc, &params.major, &params.minor);
        } else {
            params.major = major;
            params.minor = minor;
        }
        host::PDModel::DocSaveWithParams(m_pdDoc, &params);
        ok = true;
    HOST_HANDLER
        ok = false;
    HOST_END_HANDLER
    ReleaseHostPath(hostPath);
    return ok;
}

host::ASPath CAcrobatDoc::SaveToPath(LPCSTR path)
{
    if (!HasDocument() || path == nullptr || *path == '\0')
        return host::ASPath{};
    host::ASPath hostPath{};
    bool ok = false;
    HOST_DURING
        host::ASFileSys fileSys = host::AcroSupport::DefaultFileSystem();
        hostPath = MakeHostPath(path, fileSys);
        host::PDDocWriteParams params;
        params.size = sizeof params;
        params.path = hostPath;
        params.fileSys = fileSys;
        params.option = 1;
        host::PDModel::DocWriteToPath(m_pdDoc, &params);
        ok = true;
    HOST_HANDLER
        ok = false;
    HOST_END_HANDLER
    if (!ok) {
        ReleaseHostPath(hostPath);
        return host::ASPath{};
    }
    return hostPath;
}

bool CAcrobatDoc::ConvertToFormat(LPCSTR path, LPCSTR converterName)
{
    if (!HasDocument() || path == nullptr || *path == '\0')
        return false;
    CConversionRequest request;
    request.m_pDocument = this;
    request.m_strPath = path;
    request.m_strExtension = GetFileExtension(path);
    if (converterName != nullptr)
        request.m_strConverterName = converterName;
    bool ok = false;
    HOST_DURING
        host::AcroView::EnumFromPDFConverters(WrapConversionEnumProc(&ExportConverterEnumProc), &request);
        ok = request.m_bDone;
    HOST_HANDLER
        ok = false;
    HOST_END_HANDLER
    return ok;
}

void CAcrobatDoc::SetOwnedDocumentOption()
{
    if (!HasDocument() || !m_bOwned)
        return;
    HOST_DURING
        host::PDModel::DocSetOption(m_pdDoc, 1);
    HOST_HANDLER
    HOST_END_HANDLER
}
