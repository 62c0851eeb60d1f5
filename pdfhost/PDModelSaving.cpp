// PDModel: saving documents and writing copies of them (see
// DocumentSaver.h for what a save writes).
#include "internal/DocumentSaver.h"
#include "internal/DocumentStore.h"
#include "internal/Errors.h"
#include "internal/TableRegistry.h"

#include "host/PDModel.h"

namespace pdfhost {

namespace {

// The path of a host path, or the document's own file when none is given.
std::string TargetPath(Document& doc, host::ASPath path, host::ASFileSys fileSys, const char* operation)
{
    // The file system is checked before the path is looked at, so the check also runs when no path
    // is given and the document's own file is used.
    FileStore& files = CurrentHost().files;
    files.CheckFileSystem(fileSys);
    if (path != host::ASPath{})
        return files.PathText(path);
    // A document without a file of its own has nothing to fall back on; `operation` only names the
    // calling function in the error.
    if (doc.Path().empty())
        RaiseBadParameter(operation, "no path, and the document has no file yet");
    return doc.Path();
}

// The short form of DocSaveWithParams: it sets no PDF version and no cancel procedure, so those
// keep the defaults of SaveRequest.
void DocSave(host::PDDoc handle, uint16_t saveFlags, host::ASPath path, host::ASFileSys fileSys,
             host::HostProgressMonitor* monitor, void* monitorClient)
{
    Document& doc = Documents().Get(handle);
    SaveRequest request;
    request.path = TargetPath(doc, path, fileSys, "DocSave");
    request.flags = saveFlags;
    request.monitor = monitor;
    request.monitorClient = monitorClient;
    SaveDocument(doc, request);
}

void DocSaveWithParams(host::PDDoc handle, host::PDDocSaveParams* params)
{
    Document& doc = Documents().Get(handle);
    // The null test has to come first, since the size is read through the pointer. The size must
    // match exactly, and no other field is read before it does.
    if (params == nullptr || params->size != sizeof *params)
        RaiseBadParameter("DocSaveWithParams", "the parameter record is missing or of another size");
    SaveRequest request;
    request.path = TargetPath(doc, params->newPath, params->fileSys, "DocSaveWithParams");
    request.flags = params->saveFlags;
    // 0.0 asks for no particular version and leaves request.version at its default. Otherwise the
    // two numbers are packed as major * 10 + minor, so 1.7 becomes 17 and 2.0 becomes 20. The
    // minor number must stay a single digit: 1.10 would also give 20. A record with only the minor
    // number set, such as 0.5, is refused because its major is below 1.
    if (params->major != 0 || params->minor != 0) {
        if (params->major < 1 || params->major > 2 || params->minor < 0 || params->minor > 9)
            RaiseBadParameter("DocSaveWithParams", "PDF version " + std::to_string(params->major) + "." +
                                                       std::to_string(params->minor));
        request.version = params->major * 10 + params->minor;
    }
    request.monitor = params->monitor;
    request.monitorClient = params->monitorClient;
    request.cancel = params->cancelProc;
    request.cancelClient = params->cancelClient;
    SaveDocument(doc, request);
}

void DocWriteToPath(host::PDDoc handle, host::PDDocWriteParams* params)
{
    Document& doc = Documents().Get(handle);
    if (params == nullptr || params->size != sizeof *params)
        RaiseBadParameter("DocWriteToPath", "the parameter record is missing or of another size");
    // TargetPath would answer a null path with the document's own file, so a copy without a path
    // has to be refused before that call.
    if (params->path == host::ASPath{})
        RaiseBadParameter("DocWriteToPath", "no path");
    SaveRequest request;
    request.path = TargetPath(doc, params->path, params->fileSys, "DocWriteToPath");
    // This flag sets the request apart from a save; flags, version, monitor and cancel procedure
    // stay at their defaults.
    request.copy = true;
    SaveDocument(doc, request);
}

}  // namespace

PDFHOST_AREA(PDModelSaving)
{
    namespace PD = host::PDModel;
    registry.Register(PD::DocSave, &DocSave);
    registry.Register(PD::DocSaveWithParams, &DocSaveWithParams);
    registry.Register(PD::DocWriteToPath, &DocWriteToPath);
}

}  // namespace pdfhost
