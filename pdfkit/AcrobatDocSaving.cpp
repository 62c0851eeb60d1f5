// CAcrobatDoc: saving, writing to a path and export through the host's
// conversion handlers.
//
// No save removes an existing target first: the host writes the new file
// beside it and renames it into place only once it is complete, so a save
// that fails leaves the old file as it was.
#include "AcrobatDoc.h"

#include "CancelStatus.h"
#include "ConversionRequest.h"
#include "HostFileSystem.h"
#include "HostText.h"
#include "NewFiles.h"
#include "PathText.h"
#include "host/Host.h"

namespace {

host::ASPath MakeHostPath(LPCSTR path, host::ASFileSys fileSys = host::ASFileSys{})
{
    return host::AcroSupport::PathFromText(fileSys, host::Core::AtomFromText("Cstring"), path, host::ASPath{});
}

// Creates the target's folder when missing; an existing folder is fine.
void EnsureTargetFolder(host::ASPath target)
{
    host::PathHolder parent(host::AcroSupport::ParentPath(host::ASFileSys{}, target));
    if (parent.IsNull())
        return;
    host::AcroSupport::CreateFolder(host::ASFileSys{}, parent.Get(), true);
}

}  // namespace

bool CAcrobatDoc::Save(LPCSTR path, bool bFolderSaved)
{
    if (!HasDocument() || path == nullptr || *path == '\0')
        return false;
    // A failed save leaves its reason as the host's current error for the caller.
    bool cancelled = false;
    const auto save = [&](bool bEnsureFolder) {
        if (cancelled)
            return false;
        const host::FrameResult saved = host::RunInFrame([&] {
            host::PathHolder hostPath(MakeHostPath(path));
            if (bEnsureFolder)
                EnsureTargetFolder(hostPath.Get());
            if (m_saveCancel.proc == nullptr) {
                host::HostProgressMonitor* monitor = GetProgressMonitor();
                host::PDModel::DocSave(m_pdDoc, m_nSaveFlags, hostPath.Get(), host::ASFileSys{}, monitor,
                                       m_pProgressClientData);
                return;
            }
            host::PDDocSaveParams params = SaveParams(hostPath.Get());
            host::PDModel::DocSaveWithParams(m_pdDoc, &params);
        });
        cancelled = TakeHostCancel(saved);
        return saved.Succeeded();
    };
    // A folder gone since the last save is made again.
    return (bFolderSaved && save(false)) || save(true);
}

bool CAcrobatDoc::SaveKeepingVersion(LPCSTR path, int16_t major, int16_t minor)
{
    return SaveWithParams(path, false, major, minor);
}

bool CAcrobatDoc::SaveAs(LPCSTR path)
{
    return SaveWithParams(path, true, 0, 0);
}

host::PDDocSaveParams CAcrobatDoc::SaveParams(host::ASPath path)
{
    host::PDDocSaveParams params;
    params.size = sizeof params;
    params.saveFlags = m_nSaveFlags;
    params.newPath = path;
    params.fileSys = host::ASFileSys{};
    params.monitor = GetProgressMonitor();
    params.monitorClient = m_pProgressClientData;
    params.cancelProc = m_saveCancel.proc;
    params.cancelClient = m_saveCancel.client;
    return params;
}

bool CAcrobatDoc::SaveWithParams(LPCSTR path, bool bDocumentVersion, int16_t major, int16_t minor)
{
    if (!HasDocument() || path == nullptr || *path == '\0')
        return false;
    // A failed save leaves its reason as the host's current error for the caller.
    const host::FrameResult saved = host::RunInFrame([&] {
        host::PathHolder hostPath(MakeHostPath(path));
        EnsureTargetFolder(hostPath.Get());
        host::PDDocSaveParams params = SaveParams(hostPath.Get());
        if (bDocumentVersion) {
            host::PDModel::DocPDFVersion(m_pdDoc, &params.major, &params.minor);
        } else {
            params.major = major;
            params.minor = minor;
        }
        host::PDModel::DocSaveWithParams(m_pdDoc, &params);
    });
    TakeHostCancel(saved);
    return saved.Succeeded();
}

host::ASPath CAcrobatDoc::SaveToPath(LPCSTR path)
{
    if (!HasDocument() || path == nullptr || *path == '\0')
        return host::ASPath{};
    host::PathHolder hostPath;
    // A failed write leaves its reason as the host's current error for the caller.
    const host::FrameResult written = host::RunInFrame([&] {
        host::ASFileSys fileSys = host::AcroSupport::DefaultFileSystem();
        hostPath.Reset(MakeHostPath(path, fileSys));
        host::PDDocWriteParams params;
        params.size = sizeof params;
        params.path = hostPath.Get();
        params.fileSys = fileSys;
        params.option = 1;
        host::PDModel::DocWriteToPath(m_pdDoc, &params);
    });
    return written.Succeeded() ? hostPath.Detach() : host::ASPath{};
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
    const host::FrameResult result = host::RunInFrame([&] {
        host::AcroView::EnumFromPDFConverters(WrapConversionEnumProc(&ExportConverterEnumProc), &request);
        ok = request.m_bDone;
    });
    return result.Succeeded() && ok;
}

bool CAcrobatDoc::WriteThroughPrivateFolder(CRunFiles& files, CString& path, const CNewFileRule& rule,
                                            CString* reason, const std::function<bool(LPCSTR)>& writer)
{
    if (reason != nullptr)
        reason->Empty();
    if (!HasDocument() || path.IsEmpty())
        return false;
    const CString target = path;
    // A folder whose private folder is kept stands already.
    if (m_pNewFileStaging == nullptr || !m_pNewFileStaging->Holds(target))
        CreateParentFolder(target);
    CString staged;
    CString error;
    const bool written = WriteNewFileThrough(
        files, path, rule,
        [&](LPCSTR stagedPath) {
            staged = stagedPath;
            return writer(stagedPath);
        },
        error, m_pNewFileStaging);
    if (written)
        return true;
    // A writer that failed left its reason as the host's current error;
    // the reader knows the file by its own name, not the private one.
    const host::ASErrorCode code = host::Core::CurrentErrorCode();
    if (error.IsEmpty() && host::IsErrorCode(code))
        GetHostErrorText(error);
    if (!staged.IsEmpty()) {
        error.Replace(staged, target);
        error.Replace(GetFolderWithBackslash(staged), GetFolderWithBackslash(target));
    }
    if (error.IsEmpty())
        error = target + ": the file cannot be written";
    // The user's cancel stays what it is.
    if (!IsCanceledByUser(code))
        SetErrorText(error);
    if (reason != nullptr)
        *reason = error;
    return false;
}

bool CAcrobatDoc::SaveToNewFile(CRunFiles& files, CString& path, const CNewFileRule& rule, CString* reason)
{
    return WriteThroughPrivateFolder(files, path, rule, reason, [&](LPCSTR staged) { return Save(staged, true); });
}

bool CAcrobatDoc::SaveToNewFileKeepingVersion(CRunFiles& files, CString& path, const CNewFileRule& rule,
                                              int16_t major, int16_t minor, CString* reason)
{
    return WriteThroughPrivateFolder(files, path, rule, reason,
                                     [&](LPCSTR staged) { return SaveKeepingVersion(staged, major, minor); });
}

bool CAcrobatDoc::SaveAsToNewFile(CRunFiles& files, CString& path, const CNewFileRule& rule, CString* reason)
{
    return WriteThroughPrivateFolder(files, path, rule, reason, [&](LPCSTR staged) { return SaveAs(staged); });
}

bool CAcrobatDoc::ConvertToNewFile(CRunFiles& files, CString& path, const CNewFileRule& rule, LPCSTR converterName,
                                   CString* reason)
{
    return WriteThroughPrivateFolder(files, path, rule, reason,
                                     [&](LPCSTR staged) { return ConvertToFormat(staged, converterName); });
}

void CAcrobatDoc::SetOwnedDocumentOption()
{
    if (!HasDocument() || !m_bOwned)
        return;
    // The option is a hint to the host; a host that refuses it keeps the document as it is.
    host::RunInFrame([&] { host::PDModel::DocSetOption(m_pdDoc, 1); });
}
