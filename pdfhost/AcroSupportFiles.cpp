// AcroSupport: paths, files, streams and file-system items. A path of type
// "Cstring" or "DIPath" is the POSIX path; there is one file system.
#include "internal/HostImpl.h"
#include "internal/TableRegistry.h"

#include "host/AcroSupport.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace pdfhost {

namespace {

namespace fs = std::filesystem;

// Serves paths, open files, streams and file-system queries by handle, with the objects kept in
// the current host's FileStore. A call turns its handles into stored text or file objects, lets
// the store, std::filesystem or statx do the work, and answers with new handles, error codes or
// malloc'd strings. Relative text is joined to its base when the path is made, so later calls use
// the stored text as it stands. A file system passed in is checked before anything else happens.
FileStore& Files()
{
    return CurrentHost().files;
}

// Copies the text with its terminator into a malloc'd block that the caller owns. It has to come
// from malloc, because the caller gives it back through host memory, which is released with free.
char* HostMemoryCopy(const std::string& text)
{
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy == nullptr)
        Raise(host::kErrNoMemory);
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Stops at one character so that the root stays "/" and does not become empty: "/a/b//" gives
// "/a/b", and "//" gives "/".
std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The folder a relative path is taken against: the base itself when it is
// a folder, else the folder holding it.
fs::path BaseFolder(const std::string& base)
{
    std::error_code ec;
    if (fs::is_directory(base, ec))
        return fs::path(base);
    // The slash has to go first, because parent_path of "/a/b/" is "/a/b" and not "/a".
    return fs::path(WithoutTrailingSlash(base)).parent_path();
}

// Absolute text, or any text without a base, comes back unchanged and not normalized. Otherwise
// the join is purely lexical: "../out/x.pdf" against the file "/docs/in.pdf" becomes
// "/docs/../out/x.pdf" and then "/out/x.pdf". Symbolic links are not followed, and the result need
// not exist.
std::string Resolve(const std::string& text, host::ASPath base)
{
    fs::path path(text);
    if (path.is_absolute() || base == host::ASPath{})
        return text;
    return WithoutTrailingSlash((BaseFolder(Files().PathText(base)) / path).lexically_normal().string());
}

host::ASFileSys DefaultFileSystem()
{
    return Files().DefaultFileSystem();
}

// Gives the target as seen from the base's folder, as a string the caller must free: "/a/c/d.pdf"
// against the file "/a/b.pdf" gives "c/d.pdf". Without a base the full path is returned.
char* DIPathTextRelative(host::ASFileSys fileSys, host::ASPath path, host::ASPath base)
{
    FileStore& files = Files();
    files.CheckFileSystem(fileSys);
    const std::string& target = files.PathText(path);
    if (base == host::ASPath{})
        return HostMemoryCopy(target);
    fs::path relative = fs::path(target).lexically_relative(BaseFolder(files.PathText(base)));
    // lexically_relative is empty when no relative form exists, as between an absolute and a
    // relative path; the full target is then the only usable answer.
    return HostMemoryCopy(relative.empty() ? target : relative.string());
}

// Empty or null text is a normal case here and yields the null path, whereas PathFromText raises
// for it.
host::ASPath PathFromDIText(host::ASFileSys fileSys, const char* text, host::ASPath base)
{
    FileStore& files = Files();
    files.CheckFileSystem(fileSys);
    if (text == nullptr || *text == '\0')
        return host::ASPath{};
    return files.NewPath(Resolve(text, base));
}

// A null path is accepted and ignored, so callers may release the result of a PathFromDIText or
// ParentPath call that gave none.
void ReleasePath(host::ASFileSys fileSys, host::ASPath path)
{
    FileStore& files = Files();
    files.CheckFileSystem(fileSys);
    if (path != host::ASPath{})
        files.ReleasePath(path);
}

// The handle is cleared before the open is tried, so a failed open does not leave the caller with
// an old value. A missing place for the handle raises; a failed open is reported by the returned
// code.
host::ASErrorCode OpenFile(host::ASFileSys fileSys, host::ASPath path, uint16_t mode, host::ASFile* file)
{
    FileStore& files = Files();
    files.CheckFileSystem(fileSys);
    if (file == nullptr)
        RaiseBadParameter("OpenFile", "no place for the file");
    *file = host::ASFile{};
    return files.OpenFile(path, mode, *file);
}

host::ASErrorCode CloseFile(host::ASFile file)
{
    return Files().CloseFile(file);
}

// Sizes that do not fit are capped, not wrapped: a file of 3 GiB reports 2147483647.
// GetItemProperties gives the full size in two halves.
int32_t FileSize(host::ASFile file)
{
    int64_t size = Files().GetFile(file).Size();
    return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
}

// Makes a new path handle at each call, which the caller releases apart from the file.
host::ASPath PathOfFile(host::ASFile file)
{
    FileStore& files = Files();
    return files.NewPath(files.GetFile(file).Path());
}

host::ASStream OpenReadStream(host::ASFile file)
{
    return Files().OpenReadStream(file);
}

int32_t StreamRead(host::ASStream stream, char* buffer, int32_t count)
{
    return Files().GetStream(stream).Read(buffer, count);
}

void CloseStream(host::ASStream stream)
{
    Files().CloseStream(stream);
}

host::ASPath PathFromText(host::ASFileSys fileSys, host::ASAtom pathType, const char* text,
                          host::ASPath reference)
{
    Host::Impl& impl = CurrentHost();
    impl.files.CheckFileSystem(fileSys);
    const char* type = impl.atoms.Text(pathType);
    // Both accepted types are read alike. An atom without text counts as unknown and shows as "?"
    // in the message.
    if (type == nullptr || (std::strcmp(type, "Cstring") != 0 && std::strcmp(type, "DIPath") != 0))
        RaiseBadParameter("PathFromText", std::string("unknown path type \"") + (type ? type : "?") + "\"");
    if (text == nullptr || *text == '\0')
        RaiseBadParameter("PathFromText", "empty path");
    return impl.files.NewPath(Resolve(text, reference));
}

host::ASStream OpenWriteStream(host::ASFile file, uint32_t)
{
    return Files().OpenWriteStream(file);
}

// Breaks the time down in the local zone of the process. The C library counts years from 1900 and
// months from 0, so 124 and 0 become 2024 and 1.
host::ASTimeRecord TimeRecord(time_t when)
{
    struct tm local {};
    localtime_r(&when, &local);
    host::ASTimeRecord record;
    record.year = static_cast<int16_t>(local.tm_year + 1900);
    record.month = static_cast<int16_t>(local.tm_mon + 1);
    record.day = static_cast<int16_t>(local.tm_mday);
    record.hour = static_cast<int16_t>(local.tm_hour);
    record.minute = static_cast<int16_t>(local.tm_min);
    record.second = static_cast<int16_t>(local.tm_sec);
    return record;
}

// Builds the answer in a local record and copies it out on success and on failure alike, so the
// caller's record never keeps stale fields.
host::ASErrorCode GetItemProperties(host::ASFileSys fileSys, host::ASPath path, host::ASFileSysItemProps* props)
{
    FileStore& files = Files();
    files.CheckFileSystem(fileSys);
    // A larger record is accepted, and its stated size is kept in the answer; a smaller one would
    // be written past its end.
    if (props == nullptr || props->size < sizeof(host::ASFileSysItemProps))
        RaiseBadParameter("GetItemProperties", "properties record missing or too small");
    const std::string& text = files.PathText(path);
    host::ASFileSysItemProps result;
    result.size = props->size;
    struct statx st {};
    // Flags of 0 make statx follow symbolic links, so a link is described by its target. On
    // failure the caller gets the default record and an error made from errno.
    if (::statx(AT_FDCWD, text.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) {
        *props = result;
        return FileErrorFromErrno(errno);
    }
    result.isThere = 1;
    result.type = S_ISDIR(st.stx_mode) ? host::kItemFolder : host::kItemFile;
    // The 64-bit size is split into two 32-bit halves: 5 GiB is 0x140000000, stored as 0x40000000
    // low and 1 high.
    result.fileSize = static_cast<uint32_t>(st.stx_size & 0xFFFFFFFFu);
    result.fileSizeHigh = static_cast<uint32_t>(st.stx_size >> 32);
    result.modDateKnown = 1;
    result.modDate = TimeRecord(static_cast<time_t>(st.stx_mtime.tv_sec));
    // Not every file system records a creation time; the returned mask tells whether the field was
    // filled, and without it the date stays marked unknown.
    if (st.stx_mask & STATX_BTIME) {
        result.creationDateKnown = 1;
        result.creationDate = TimeRecord(static_cast<time_t>(st.stx_btime.tv_sec));
    }
    *props = result;
    return host::kNoError;
}

// Works on the text alone: "/a/b/" gives "/a", "/a" gives "/", and both "/" and a bare "a" give
// the null path.
host::ASPath ParentPath(host::ASFileSys fileSys, host::ASPath path)
{
    FileStore& files = Files();
    files.CheckFileSystem(fileSys);
    std::string text = WithoutTrailingSlash(files.PathText(path));
    size_t slash = text.find_last_of('/');
    // The root needs its own test, since its slash is at 0 and it would otherwise be returned as
    // its own parent, so a caller walking upwards would not end.
    if (text == "/" || slash == std::string::npos)
        return host::ASPath{};
    return files.NewPath(slash == 0 ? std::string("/") : text.substr(0, slash));
}

// A folder that is already there counts as success. Without recursive only the last component is
// made, so a missing parent is an error.
host::ASErrorCode CreateFolder(host::ASFileSys fileSys, host::ASPath folder, bool recursive)
{
    FileStore& files = Files();
    files.CheckFileSystem(fileSys);
    const std::string& text = files.PathText(folder);
    std::error_code ec;
    if (fs::is_directory(text, ec))
        return host::kNoError;
    // Reached only when the path is no folder, so whatever exists here is another kind of item in
    // the way.
    if (fs::exists(text, ec))
        return host::kErrFileExists;
    if (recursive)
        fs::create_directories(text, ec);
    else
        fs::create_directory(text, ec);
    // On POSIX the value in the error code is an errno number, which allows the same mapping as
    // for statx.
    return ec ? FileErrorFromErrno(ec.value()) : host::kNoError;
}

char* PathDisplayText(host::ASFileSys fileSys, host::ASPath path)
{
    FileStore& files = Files();
    files.CheckFileSystem(fileSys);
    return HostMemoryCopy(files.PathText(path));
}

}  // namespace

// Binds the table entries to the functions above. The helpers for text, base folders and time
// records are left out, as only these functions call them.
PDFHOST_AREA(AcroSupportFiles)
{
    registry.Register(host::AcroSupport::DefaultFileSystem, &DefaultFileSystem);
    registry.Register(host::AcroSupport::DIPathTextRelative, &DIPathTextRelative);
    registry.Register(host::AcroSupport::PathFromDIText, &PathFromDIText);
    registry.Register(host::AcroSupport::ReleasePath, &ReleasePath);
    registry.Register(host::AcroSupport::OpenFile, &OpenFile);
    registry.Register(host::AcroSupport::CloseFile, &CloseFile);
    registry.Register(host::AcroSupport::FileSize, &FileSize);
    registry.Register(host::AcroSupport::PathOfFile, &PathOfFile);
    registry.Register(host::AcroSupport::OpenReadStream, &OpenReadStream);
    registry.Register(host::AcroSupport::StreamRead, &StreamRead);
    registry.Register(host::AcroSupport::CloseStream, &CloseStream);
    registry.Register(host::AcroSupport::PathFromText, &PathFromText);
    registry.Register(host::AcroSupport::OpenWriteStream, &OpenWriteStream);
    registry.Register(host::AcroSupport::GetItemProperties, &GetItemProperties);
    registry.Register(host::AcroSupport::ParentPath, &ParentPath);
    registry.Register(host::AcroSupport::CreateFolder, &CreateFolder);
    registry.Register(host::AcroSupport::PathDisplayText, &PathDisplayText);
}

}  // namespace pdfhost
