#include "HostFileSystem.h"

#include "host/AcroSupport.h"
#include "host/Core.h"
#include "host/ExceptionFrame.h"
#include "win32/FileApi.h"

namespace {

// A path object of the default file system; the caller releases it.
host::ASPath NewHostPath(host::ASFileSys fileSys, LPCSTR path)
{
    std::string native = win32::NativePath(path);
    return host::AcroSupport::PathFromText(fileSys, host::Core::AtomFromText("Cstring"), native.c_str(),
                                           host::ASPath{});
}

}  // namespace

bool FileExists(LPCSTR path)
{
    if (path == nullptr)
        return false;
    bool exists = false;
    HOST_DURING
        host::ASFileSys fileSys = host::AcroSupport::DefaultFileSystem();
        host::ASPath pathObject = NewHostPath(fileSys, path);
        host::ASFile file{};
        if (host::AcroSupport::OpenFile(fileSys, pathObject, host::kFileRead, &file) == host::kNoError) {
            exists = true;
            host::AcroSupport::CloseFile(file);
        }
        host::AcroSupport::ReleasePath(fileSys, pathObject);
    HOST_HANDLER
        exists = false;
    HOST_END_HANDLER
    return exists;
}

bool GetFileSystemItemProps(LPCSTR path, host::ASFileSysItemProps* props)
{
    if (path == nullptr || props == nullptr)
        return false;
    props->size = sizeof(host::ASFileSysItemProps);
    bool found = false;
    HOST_DURING
        host::ASFileSys fileSys = host::AcroSupport::DefaultFileSystem();
        host::ASPath pathObject = NewHostPath(fileSys, path);
        found = host::AcroSupport::GetItemProperties(fileSys, pathObject, props) == host::kNoError;
        host::AcroSupport::ReleasePath(fileSys, pathObject);
    HOST_HANDLER
        found = false;
    HOST_END_HANDLER
    return found;
}

bool FolderExists(LPCSTR path)
{
    host::ASFileSysItemProps props;
    return GetFileSystemItemProps(path, &props) && props.isThere == 1 && props.type == host::kItemFolder;
}

bool CreateParentFolder(LPCSTR path)
{
    if (path == nullptr)
        return false;
    bool created = false;
    HOST_DURING
        host::ASFileSys fileSys = host::AcroSupport::DefaultFileSystem();
        host::ASPath pathObject = NewHostPath(fileSys, path);
        host::ASPath parent = host::AcroSupport::ParentPath(fileSys, pathObject);
        created = true;
        if (!host::IsNull(parent)) {
            created = host::AcroSupport::CreateFolder(fileSys, parent, true) == host::kNoError;
            host::AcroSupport::ReleasePath(fileSys, parent);
        }
        host::AcroSupport::ReleasePath(fileSys, pathObject);
    HOST_HANDLER
        created = false;
    HOST_END_HANDLER
    return created;
}
