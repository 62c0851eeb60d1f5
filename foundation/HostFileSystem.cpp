/*
 * Answers questions about paths by asking the host's default file system. Each query makes a host
 * path inside a frame of its own, with holders releasing what it acquired, and a raised error ends
 * as false. FolderExists and PathExists only read the record that GetFileSystemItemProps fills.
 */
#include "HostFileSystem.h"

#include "host/AcroSupport.h"
#include "host/Core.h"
#include "host/ExceptionFrame.h"
#include "host/HostHolders.h"
#include "win32/FileApi.h"

namespace {

// A path object of the default file system; the caller releases it.
host::ASPath NewHostPath(host::ASFileSys fileSys, LPCSTR path)
{
    // Kept in a local so that the c_str pointer stays valid for the whole call.
    std::string native = win32::NativePath(path);
    return host::AcroSupport::PathFromText(fileSys, host::Core::AtomFromText("Cstring"), native.c_str(),
                                           host::ASPath{});
}

}  // namespace

bool FileExists(LPCSTR path)
{
    if (path == nullptr)
        return false;
    // The result lives outside the frame and starts as false, so a body cut short by an error
    // cannot leave it true.
    bool exists = false;
    const host::FrameResult probed = host::RunInFrame([&] {
        host::ASFileSys fileSys = host::AcroSupport::DefaultFileSystem();
        host::PathHolder pathObject(NewHostPath(fileSys, path), fileSys);
        // Declared after the path, so the file holder is destroyed before the path it was opened
        // from.
        host::FileHolder file;
        exists = host::AcroSupport::OpenFile(fileSys, pathObject.Get(), host::kFileRead, file.Receive()) ==
                 host::kNoError;
    });
    // A path the host cannot even make is a file that is not there.
    return probed.Succeeded() && exists;
}

bool GetFileSystemItemProps(LPCSTR path, host::ASFileSysItemProps* props)
{
    if (path == nullptr || props == nullptr)
        return false;
    props->size = sizeof(host::ASFileSysItemProps);
    bool found = false;
    const host::FrameResult asked = host::RunInFrame([&] {
        host::ASFileSys fileSys = host::AcroSupport::DefaultFileSystem();
        host::PathHolder pathObject(NewHostPath(fileSys, path), fileSys);
        found = host::AcroSupport::GetItemProperties(fileSys, pathObject.Get(), props) == host::kNoError;
    });
    // A path the host cannot make names no item.
    return asked.Succeeded() && found;
}

int64_t ItemFileSize(const host::ASFileSysItemProps& props)
{
    // The high word is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    return static_cast<int64_t>((static_cast<uint64_t>(props.fileSizeHigh) << 32) | props.fileSize);
}

bool FolderExists(LPCSTR path)
{
    host::ASFileSysItemProps props;
    // The order matters: the fields are read only after the host has filled them. Success alone is
    // not enough, because the host can answer without error that nothing is there.
    return GetFileSystemItemProps(path, &props) && props.isThere == 1 && props.type == host::kItemFolder;
}

bool PathExists(LPCSTR path)
{
    host::ASFileSysItemProps props;
    return GetFileSystemItemProps(path, &props) && props.isThere == 1;
}

bool CreateParentFolder(LPCSTR path)
{
    if (path == nullptr)
        return false;
    bool created = false;
    const host::FrameResult made = host::RunInFrame([&] {
        host::ASFileSys fileSys = host::AcroSupport::DefaultFileSystem();
        host::PathHolder pathObject(NewHostPath(fileSys, path), fileSys);
        host::PathHolder parent(host::AcroSupport::ParentPath(fileSys, pathObject.Get()), fileSys);
        // No parent counts as success, and the short circuit keeps a null path from CreateFolder.
        created = parent.IsNull() || host::AcroSupport::CreateFolder(fileSys, parent.Get(), true) == host::kNoError;
    });
    // The caller learns only that the folder is not there; its own open reports why.
    return made.Succeeded() && created;
}
