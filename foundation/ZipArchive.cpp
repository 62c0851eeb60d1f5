#include "ZipArchive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "NewFiles.h"
#include "PathText.h"
#include "ZipLibrary.h"
#include "win32/CompanionModule.h"

namespace {

const int kCopyBlock = 64 * 1024;

// libzip's calls, from their module; null when it cannot be loaded (the
// reason in `error`).
const ZipLibrary* LoadZipLibrary(std::string& error)
{
    static std::string failure;
    static const ZipLibrary* library = win32::CompanionTable<ZipLibrary>(
        reinterpret_cast<const void*>(&ExpandZipArchive), "libfoundation_zip.so", "FoundationZipLibrary", failure);
    error = failure;
    return library;
}

// The library, loaded before any archive is opened.
const ZipLibrary& Zip()
{
    std::string ignored;
    return *LoadZipLibrary(ignored);
}

// Unix file types in the upper half of an entry's external attributes.
const uint32_t kUnixTypeMask = 0170000;
const uint32_t kUnixRegular = 0100000;
const uint32_t kUnixDirectory = 0040000;

void AddProblem(CStringArray* problems, LPCSTR format, LPCSTR name, LPCSTR detail = "")
{
    if (problems == nullptr)
        return;
    CString text;
    text.Format(format, name, detail);
    problems->Add(text);
}

// Why an absolute entry name (from the root, or from a drive as archives
// made on Windows write it, "C:/x" or "C:\\x") is refused; empty for a
// relative one.
const char* RefusedNameReason(const CString& name)
{
    auto separator = [](char ch) { return ch == '/' || ch == '\\'; };
    const bool fromDrive = name.GetLength() >= 3 && name[1] == ':' && separator(name[2]);
    return separator(name[0]) || fromDrive ? "its name is an absolute path" : "";
}

// The entry's name as folder components made valid for the file system;
// false for a name that is empty, absolute or climbs with ".." (the reason
// then says which). Both '/' and '\\' separate (archives made on Windows may
// use either). Empty and "." components are dropped. A character no file
// name may hold is replaced as in an attachment's name ("a:b.txt" is
// written as "a_b.txt").
bool SplitEntryName(const CString& name, std::vector<CString>& components, CString& reason)
{
    components.clear();
    reason.Empty();
    if (name.IsEmpty()) {
        reason = "it has no name";
        return false;
    }
    reason = RefusedNameReason(name);
    if (!reason.IsEmpty())
        return false;
    CString component;
    for (int i = 0; i <= name.GetLength(); ++i) {
        const char ch = i < name.GetLength() ? name[i] : '/';
        if (ch != '/' && ch != '\\') {
            component += ch;
            continue;
        }
        if (component == "..") {
            reason = "its name leads outside the folder";
            return false;
        }
        if (!component.IsEmpty() && component != ".") {
            ShortenFileNameKeepingExtension(component, kMaxValidFileNameLength);
            MakeValidFileName(component);
            components.push_back(component);
        }
        component.Empty();
    }
    if (components.empty())
        reason = "its name holds no file or folder name";
    return !components.empty();
}

// Whether the entry is a symbolic link, device or other special file by its
// Unix mode, when the archive was made on a system that stores one.
bool IsSpecialEntry(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (Zip().file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    if (system != ZIP_OPSYS_UNIX)
        return false;
    const uint32_t type = (attributes >> 16) & kUnixTypeMask;
    return type != 0 && type != kUnixRegular && type != kUnixDirectory;
}

// Creates the folder (one component). A folder the archive names is never
// reached through a symbolic link; the destination's own folders are the
// user's and may be.
bool MakeFolder(const CString& path, bool followLink = false)
{
    struct stat status {};
    if ((followLink ? ::stat(path, &status) : ::lstat(path, &status)) == 0) {
        if (S_ISDIR(status.st_mode))
            return true;
        errno = ENOTDIR;
        return false;
    }
    return ::mkdir(path, 0777) == 0;
}

class CExpansion {
public:
    CExpansion(CRunFiles& files, zip_t* archive, const CString& folder, CStringArray* problems,
               const CZipExpansionLimits& limits)
        : m_files(files), m_archive(archive), m_folder(folder), m_problems(problems), m_limits(limits)
    {
    }

    // False when a limit is passed or the archive cannot be read.
    bool Run()
    {
        const zip_int64_t count = Zip().get_num_entries(m_archive, 0);
        if (count < 0) {
            AddProblem(m_problems, "%s: the archive's entries cannot be read", m_folder);
            return false;
        }
        if (static_cast<uint64_t>(count) > m_limits.maxEntries) {
            m_result.limitReached = true;
            AddProblem(m_problems, "%s: the archive holds more entries than the expansion allows", m_folder);
            return false;
        }
        uint64_t declared = 0;
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t stat;
            if (Zip().stat_index(m_archive, static_cast<zip_uint64_t>(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
                declared += stat.size;
            if (declared > m_limits.maxTotalBytes)
                return TooLarge();
        }
        for (zip_int64_t i = 0; i < count; ++i) {
            if (Cancelled() || !ExpandEntry(static_cast<zip_uint64_t>(i)))
                return false;
        }
        return true;
    }

    // Removes the files written (a refused archive leaves nothing).
    void RemoveWritten()
    {
        for (const CString& path : m_written)
            RemoveNewFile(m_files, path);
        m_written.clear();
        m_result.bytesWritten = 0;
        m_result.filesWritten = 0;
    }

    CZipExpansionResult Result() const
    {
        CZipExpansionResult result = m_result;
        result.filesWritten = m_written.size();
        result.bytesWritten = m_total;
        return result;
    }

private:
    bool Cancelled()
    {
        if (!m_result.cancelled && m_limits.isCancelled)
            m_result.cancelled = m_limits.isCancelled();
        return m_result.cancelled;
    }

    bool TooLarge()
    {
        m_result.limitReached = true;
        AddProblem(m_problems, "%s: the archive expands to more bytes than the expansion allows", m_folder);
        return false;
    }

    // False only when the whole expansion must stop.
    bool ExpandEntry(zip_uint64_t index)
    {
        const char* raw = Zip().get_name(m_archive, index, ZIP_FL_ENC_GUESS);
        const CString name = raw != nullptr ? raw : "";
        std::vector<CString> components;
        CString refusal;
        if (!SplitEntryName(name, components, refusal)) {
            // The archive's own top folder ("/", "./") is the destination.
            if (name == "/" || name == "./")
                return true;
            AddProblem(m_problems, "Archive entry \"%s\" refused: %s", name, refusal);
            ++m_result.entriesRefused;
            return true;
        }
        if (IsSpecialEntry(m_archive, index)) {
            AddProblem(m_problems, "Archive entry \"%s\" refused: it is a link or special file", name);
            ++m_result.entriesRefused;
            return true;
        }
        const bool isFolder = name[name.GetLength() - 1] == '/' || name[name.GetLength() - 1] == '\\';
        CString path = m_folder;
        const size_t folderCount = isFolder ? components.size() : components.size() - 1;
        for (size_t i = 0; i < folderCount; ++i) {
            path += components[i];
            if (!MakeFolder(path)) {
                AddProblem(m_problems, "Archive entry \"%s\" not written: %s", name, std::strerror(errno));
                ++m_result.entriesFailed;
                return true;
            }
            path += '/';
        }
        if (isFolder)
            return true;
        path += components.back();
        return WriteEntry(index, name, path);
    }

    bool WriteEntry(zip_uint64_t index, const CString& name, CString path)
    {
        zip_file_t* entry = Zip().fopen_index(m_archive, index, 0);
        if (entry == nullptr) {
            AddProblem(m_problems, "Archive entry \"%s\" not read: %s", name, Zip().strerror(m_archive));
            ++m_result.entriesFailed;
            return true;
        }
        CString failure;
        const int fd = CreateNewFileNoFollow(m_files, path, CNewFileRule(), failure);
        if (fd < 0) {
            AddProblem(m_problems, "Archive entry \"%s\" not written: %s", name, failure);
            ++m_result.entriesFailed;
            Zip().fclose(entry);
            return true;
        }
        m_written.push_back(path);
        std::vector<char> block(kCopyBlock);
        bool ok = true;
        bool withinLimits = true;
        for (;;) {
            if (Cancelled()) {
                withinLimits = false;
                break;
            }
            const zip_int64_t count = Zip().fread(entry, block.data(), block.size());
            if (count < 0) {
                AddProblem(m_problems, "Archive entry \"%s\" not read: %s", name, Zip().file_strerror(entry));
                ok = false;
                break;
            }
            if (count == 0)
                break;
            m_total += static_cast<uint64_t>(count);
            if (m_total > m_limits.maxTotalBytes) {
                withinLimits = false;
                break;
            }
            if (::write(fd, block.data(), static_cast<size_t>(count)) != count) {
                AddProblem(m_problems, "Archive entry \"%s\" not written: %s", name, std::strerror(errno));
                ok = false;
                break;
            }
        }
        Zip().fclose(entry);
        if (::close(fd) != 0)
            ok = false;
        if (!ok) {
            RemoveNewFile(m_files, path);
            m_written.pop_back();
            ++m_result.entriesFailed;
        }
        if (m_result.cancelled)
            return false;
        return withinLimits || TooLarge();
    }

    CRunFiles& m_files;
    zip_t* m_archive;
    CString m_folder;
    CStringArray* m_problems;
    CZipExpansionLimits m_limits;
    uint64_t m_total = 0;
    std::vector<CString> m_written;
    CZipExpansionResult m_result;
};

}  // namespace

bool ExpandZipArchive(CRunFiles& files, LPCSTR archivePath, LPCSTR destinationFolder, CStringArray* problems,
                      const CZipExpansionLimits& limits, CZipExpansionResult* result)
{
    if (result != nullptr)
        *result = CZipExpansionResult();
    if (archivePath == nullptr || destinationFolder == nullptr || *destinationFolder == '\0')
        return false;
    CString folder = destinationFolder;
    if (!IsPathSeparator(folder[folder.GetLength() - 1]))
        folder += '/';
    for (int i = 1; i < folder.GetLength(); ++i) {
        if (folder[i] == '/' && !MakeFolder(folder.Left(i), true)) {
            AddProblem(problems, "%s: the folder cannot be created", folder.Left(i));
            return false;
        }
    }
    std::string reason;
    if (LoadZipLibrary(reason) == nullptr) {
        AddProblem(problems, "%s: ZIP archives cannot be read (%s)", archivePath, reason.c_str());
        return false;
    }
    int error = 0;
    zip_t* archive = Zip().open(archivePath, ZIP_RDONLY, &error);
    if (archive == nullptr) {
        zip_error_t detail;
        Zip().error_init_with_code(&detail, error);
        AddProblem(problems, "%s: not a readable ZIP archive (%s)", archivePath, Zip().error_strerror(&detail));
        Zip().error_fini(&detail);
        return false;
    }
    CExpansion expansion(files, archive, folder, problems, limits);
    const bool expanded = expansion.Run();
    if (!expanded)
        expansion.RemoveWritten();
    if (result != nullptr)
        *result = expansion.Result();
    Zip().discard(archive);
    return expanded;
}
