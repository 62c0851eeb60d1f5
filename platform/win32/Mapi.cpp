// Simple MAPI: messages to an outbox folder or a sendmail-compatible command.
#include "win32/Mapi.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include "internal/BuiltinModules.h"
#include "internal/MailComposer.h"
#include "internal/Spawn.h"
#include "win32/FileApi.h"
#include "win32/Shell.h"
#include "win32/SystemInfo.h"
#include "win32/WinError.h"

namespace {

// State shared by all entry points; the mutex guards every other field. It is not recursive, so
// code that holds it must not call SessionIsValid or the settings functions, which lock it
// themselves.
struct State {
    std::mutex mutex;
    bool haveSettings = false;
    win32::MailSettings settings;
    std::set<LHANDLE> sessions;
    // Starts at 1 because SessionIsValid takes 0 to mean "no session".
    LHANDLE nextSession = 1;
    // Blocks handed out by MAPIResolveName and not yet given back to MAPIFreeBuffer.
    std::set<void*> buffers;
};

// Built on first use, so it is ready even for a caller that runs during static initialization.
State& TheState()
{
    static State state;
    return state;
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string Text(const char* text)
{
    return text != nullptr ? text : "";
}

// write may take only part of the bytes, so the loop goes on from done; a call interrupted by a
// signal is repeated.
bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

ULONG ErrorForErrno(int error)
{
    return error == ENOSPC || error == EDQUOT ? MAPI_E_DISK_FULL : MAPI_E_FAILURE;
}

// Writes the bytes to a new temporary file in the folder; its path, or ""
// with *error set.
std::string WriteTemporary(const std::string& folder, const std::string& bytes, ULONG* error)
{
    std::string path = folder + "/.message-XXXXXX";
    // mkostemp replaces the X characters in place, so path then holds the name of the real file.
    int fd = mkostemp(&path[0], O_CLOEXEC);
    if (fd < 0) {
        *error = ErrorForErrno(errno);
        return std::string();
    }
    // The data is forced to disk before DeliverToOutbox gives the file its final name, so that
    // name does not stand for contents still waiting to be written.
    bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
    // Saved because close and unlink can change errno. A failing close sets the error only if the
    // writing had succeeded, so the first failure is the one reported.
    int savedErrno = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        unlink(path.c_str());
        *error = ErrorForErrno(savedErrno);
        return std::string();
    }
    return path;
}

// Writes the message under a temporary name and moves it to its .eml name when complete, so no
// half-written .eml file shows up in the folder. Both names are in the same folder, which keeps
// the move within one file system.
ULONG DeliverToOutbox(const std::string& folder, const std::string& message)
{
    if (!win32::CreateFolderWithParents(folder))
        return GetLastError() == ERROR_DISK_FULL ? MAPI_E_DISK_FULL : MAPI_E_FAILURE;
    ULONG error = SUCCESS_SUCCESS;
    std::string temporary = WriteTemporary(folder, message, &error);
    if (temporary.empty())
        return error;
    static std::atomic<unsigned> counter{0};
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // Each round takes the next counter value: if the name ending in -0.eml is taken, -1.eml may
    // follow. Only a taken name leads to another round; other errors end the loop, and the
    // temporary file is removed.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        char name[96];
        std::snprintf(name, sizeof name, "%s-%d-%u.eml", stamp, static_cast<int>(getpid()), counter.fetch_add(1));
        std::string target = folder + "/" + name;
        // A finished message takes a name no other message has.
        if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return SUCCESS_SUCCESS;
        if (errno == EEXIST)
            continue;
        // These codes come from a kernel or file system without RENAME_NOREPLACE. link also
        // refuses an existing target, so nothing is overwritten; afterwards the file has two names
        // and the temporary one is dropped.
        if ((errno == EINVAL || errno == ENOSYS) && link(temporary.c_str(), target.c_str()) == 0) {
            unlink(temporary.c_str());
            return SUCCESS_SUCCESS;
        }
        // errno may now come from link, so a taken name has to be tested for again.
        if (errno == EEXIST)
            continue;
        break;
    }
    unlink(temporary.c_str());
    return MAPI_E_FAILURE;
}

ULONG DeliverToCommand(const std::string& command, const std::string& message)
{
    std::string program = win32_internal::FindProgram(command);
    if (program.empty())
        return MAPI_E_FAILURE;
    char folder[MAX_PATH];
    if (GetTempPathA(sizeof folder, folder) == 0)
        return MAPI_E_FAILURE;
    std::string temporaryFolder(folder);
    // GetTempPathA ends the path with a separator, and WriteTemporary adds its own.
    temporaryFolder.pop_back();
    // sendmail reads the message in the local text form: LF line ends.
    std::string local;
    local.reserve(message.size());
    // Only a CR directly before an LF is dropped; a lone CR stays.
    for (std::size_t i = 0; i < message.size(); ++i) {
        if (message[i] == '\r' && i + 1 < message.size() && message[i + 1] == '\n')
            continue;
        local += message[i];
    }
    ULONG error = SUCCESS_SUCCESS;
    std::string input = WriteTemporary(temporaryFolder, local, &error);
    if (input.empty())
        return error;
    // With -t sendmail takes the recipients from the To, Cc and Bcc headers; with -i a line
    // holding a single dot does not end the message. The input file is removed whatever the
    // status.
    int status = win32_internal::RunWithInput(program, {"-t", "-i"}, input);
    unlink(input.c_str());
    return status == 0 ? SUCCESS_SUCCESS : MAPI_E_FAILURE;
}

bool ReadAttachment(const std::string& path, std::string& contents, ULONG* error)
{
    struct stat info {};
    // Folders, pipes and devices count as not found; opening a pipe could otherwise block.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        *error = MAPI_E_ATTACHMENT_NOT_FOUND;
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = MAPI_E_ATTACHMENT_OPEN_FAILURE;
        return false;
    }
    std::ostringstream bytes;
    // An empty file is no error: inserting nothing sets failbit on bytes alone, and contents
    // becomes empty.
    bytes << in.rdbuf();
    if (in.bad()) {
        *error = MAPI_E_ATTACHMENT_OPEN_FAILURE;
        return false;
    }
    contents = bytes.str();
    return true;
}

// "Name <address>" or a bare address; false when no plain address is in it.
bool ParseNameAndAddress(const std::string& text, std::string& name, std::string& address)
{
    // The last pair of angle brackets counts, and ">" must be the final character. Text with a
    // blank after it takes the other branch, where IsPlainAddress refuses the brackets. Both
    // output strings are overwritten even when the result is false.
    std::string::size_type open = text.rfind('<');
    std::string::size_type close = text.rfind('>');
    if (open != std::string::npos && close == text.size() - 1 && open < close) {
        address = win32_internal::CleanAddress(text.substr(open + 1, close - open - 1));
        name = text.substr(0, open);
        std::string::size_type last = name.find_last_not_of(" \t\"");
        std::string::size_type first = name.find_first_not_of(" \t\"");
        // A name made up of blanks, tabs and quotes alone gives way to the address.
        name = first == std::string::npos ? address : name.substr(first, last - first + 1);
    } else {
        address = win32_internal::CleanAddress(text);
        name = address;
    }
    return win32_internal::IsPlainAddress(address);
}

// Session 0 is accepted without a logon, so callers can send or resolve names directly.
bool SessionIsValid(LHANDLE session)
{
    if (session == 0)
        return true;
    std::lock_guard<std::mutex> lock(TheState().mutex);
    return TheState().sessions.count(session) != 0;
}

}  // namespace

namespace win32 {

void SetMailSettings(const MailSettings& settings)
{
    std::lock_guard<std::mutex> lock(TheState().mutex);
    TheState().settings = settings;
    TheState().haveSettings = true;
}

void ResetMailSettings()
{
    std::lock_guard<std::mutex> lock(TheState().mutex);
    TheState().settings = MailSettings();
    TheState().haveSettings = false;
}

// Settings given to SetMailSettings replace the environment as a whole, not field by field: an
// empty outbox folder there leads to the default folder, not to the variable. Without them the
// environment is read afresh on each call. The sender returned is always one that IsPlainAddress
// accepts.
MailSettings CurrentMailSettings()
{
    MailSettings settings;
    bool configured = false;
    {
        // Only the copy is made under the lock; the environment, path and name lookups below run
        // without it.
        std::lock_guard<std::mutex> lock(TheState().mutex);
        configured = TheState().haveSettings;
        if (configured)
            settings = TheState().settings;
    }
    if (!configured) {
        settings.outboxFolder = NativePath(Environment("MORVANTIS_MAIL_OUTBOX").c_str());
        settings.sendmailCommand = Environment("MORVANTIS_SENDMAIL");
        settings.fromAddress = Environment("MORVANTIS_MAIL_FROM");
    } else {
        settings.outboxFolder = NativePath(settings.outboxFolder.c_str());
    }
    // If there is no local data folder either, this stays empty, and MAPISendMail fails unless it
    // can use the command.
    if (settings.outboxFolder.empty()) {
        std::string data = SpecialFolderPath(CSIDL_LOCAL_APPDATA);
        settings.outboxFolder = data.empty() ? std::string() : data + "/Morvantis/Outbox";
    }
    if (!win32_internal::IsPlainAddress(win32_internal::CleanAddress(settings.fromAddress))) {
        char user[UNLEN + 1] = "user";
        DWORD size = sizeof user;
        if (!GetUserNameA(user, &size))
            std::strcpy(user, "user");
        char host[256] = "localhost";
        DWORD hostSize = sizeof host;
        if (!GetComputerNameA(host, &hostSize))
            std::strcpy(host, "localhost");
        // A user or host name with a blank, for example, makes the candidate unusable, and the
        // fixed sender takes its place.
        std::string candidate = std::string(user) + "@" + host;
        settings.fromAddress = win32_internal::IsPlainAddress(candidate) ? candidate : "user@localhost";
    } else {
        settings.fromAddress = win32_internal::CleanAddress(settings.fromAddress);
    }
    return settings;
}

}  // namespace win32

ULONG MAPILogon(ULONG_PTR, LPSTR, LPSTR, FLAGS, ULONG, LPLHANDLE lplhSession)
{
    if (lplhSession == nullptr)
        return MAPI_E_FAILURE;
    std::lock_guard<std::mutex> lock(TheState().mutex);
    LHANDLE session = TheState().nextSession++;
    TheState().sessions.insert(session);
    *lplhSession = session;
    return SUCCESS_SUCCESS;
}

// Session 0 is never in the set, so logging it off gives an error although the other calls accept
// it.
ULONG MAPILogoff(LHANDLE lhSession, ULONG_PTR, FLAGS, ULONG)
{
    std::lock_guard<std::mutex> lock(TheState().mutex);
    return TheState().sessions.erase(lhSession) != 0 ? SUCCESS_SUCCESS : MAPI_E_INVALID_SESSION;
}

// The caller owns the returned record and gives it back through MAPIFreeBuffer. On failure
// *lppRecip is null, provided lppRecip itself was not.
ULONG MAPIResolveName(LHANDLE lhSession, ULONG_PTR, LPSTR lpszName, FLAGS, ULONG, lpMapiRecipDesc* lppRecip)
{
    if (lppRecip == nullptr)
        return MAPI_E_FAILURE;
    *lppRecip = nullptr;
    if (!SessionIsValid(lhSession))
        return MAPI_E_INVALID_SESSION;
    std::string name, address;
    if (lpszName == nullptr || *lpszName == 0 || !ParseNameAndAddress(lpszName, name, address))
        return MAPI_E_UNKNOWN_RECIPIENT;
    address = "SMTP:" + address;
    // One block: the record, then its two texts.
    std::size_t size = sizeof(MapiRecipDesc) + name.size() + 1 + address.size() + 1;
    // calloc zeroes the fields not set below. For a name of 5 characters and a prefixed address of
    // 10, the texts add 6 + 11 = 17 bytes to the record. Both pointers lead into the block, so one
    // free releases everything.
    auto* block = static_cast<char*>(std::calloc(1, size));
    if (block == nullptr)
        return MAPI_E_INSUFFICIENT_MEMORY;
    auto* recipient = reinterpret_cast<MapiRecipDesc*>(block);
    char* nameCopy = block + sizeof(MapiRecipDesc);
    char* addressCopy = nameCopy + name.size() + 1;
    std::memcpy(nameCopy, name.c_str(), name.size() + 1);
    std::memcpy(addressCopy, address.c_str(), address.size() + 1);
    recipient->ulRecipClass = MAPI_TO;
    recipient->lpszName = nameCopy;
    recipient->lpszAddress = addressCopy;
    {
        std::lock_guard<std::mutex> lock(TheState().mutex);
        TheState().buffers.insert(block);
    }
    *lppRecip = recipient;
    return SUCCESS_SUCCESS;
}

// Frees only pointers still registered in buffers, so a second call with the same pointer, or a
// call with a foreign one, returns an error and leaves memory alone.
ULONG MAPIFreeBuffer(LPVOID pv)
{
    if (pv == nullptr)
        return SUCCESS_SUCCESS;
    std::lock_guard<std::mutex> lock(TheState().mutex);
    if (TheState().buffers.erase(pv) == 0)
        return MAPI_E_FAILURE;
    std::free(pv);
    return SUCCESS_SUCCESS;
}

// Recipients and attachments are all checked and loaded before anything is delivered, so an error
// in one of them means that nothing is sent.
ULONG MAPISendMail(LHANDLE lhSession, ULONG_PTR, lpMapiMessage lpMessage, FLAGS, ULONG)
{
    if (lpMessage == nullptr)
        return MAPI_E_INVALID_MESSAGE;
    if (!SessionIsValid(lhSession))
        return MAPI_E_INVALID_SESSION;
    // Null arrays are fine as long as their counts are zero.
    if ((lpMessage->nRecipCount > 0 && lpMessage->lpRecips == nullptr) ||
        (lpMessage->nFileCount > 0 && lpMessage->lpFiles == nullptr))
        return MAPI_E_INVALID_MESSAGE;

    win32::MailSettings settings = win32::CurrentMailSettings();
    win32_internal::MailMessage message;
    message.from = settings.fromAddress;
    message.subject = Text(lpMessage->lpszSubject);
    message.body = Text(lpMessage->lpszNoteText);
    for (ULONG i = 0; i < lpMessage->nRecipCount; ++i) {
        const MapiRecipDesc& given = lpMessage->lpRecips[i];
        // The accepted classes must match the numbers 1 to 3 that ComposeMessage uses to sort
        // recipients into headers; an entry of another class would appear in none of them.
        if (given.ulRecipClass < MAPI_TO || given.ulRecipClass > MAPI_BCC)
            return MAPI_E_BAD_RECIPTYPE;
        win32_internal::MailRecipient recipient;
        recipient.recipientClass = static_cast<int>(given.ulRecipClass);
        recipient.name = Text(given.lpszName);
        // Without an address the name is parsed instead, so a caller may put "Name <address>" or a
        // bare address there.
        std::string address = given.lpszAddress != nullptr && *given.lpszAddress != 0 ? given.lpszAddress
                                                                                        : recipient.name;
        std::string parsedName;
        if (!ParseNameAndAddress(address, parsedName, recipient.address))
            return MAPI_E_UNKNOWN_RECIPIENT;
        // If the name was the text just parsed, the part before the bracket replaces it; a
        // separate name from the caller is kept.
        if (recipient.name.empty() || recipient.name == address)
            recipient.name = parsedName;
        message.recipients.push_back(recipient);
    }
    for (ULONG i = 0; i < lpMessage->nFileCount; ++i) {
        const MapiFileDesc& file = lpMessage->lpFiles[i];
        std::string path = win32::NativePath(file.lpszPathName);
        win32_internal::MailAttachment attachment;
        ULONG error = SUCCESS_SUCCESS;
        if (path.empty() || !ReadAttachment(path, attachment.contents, &error))
            return path.empty() ? MAPI_E_ATTACHMENT_NOT_FOUND : error;
        // Falls back to the last part of the path. Without a slash find_last_of gives npos, and
        // npos + 1 is 0, so the whole path is used.
        attachment.fileName = file.lpszFileName != nullptr && *file.lpszFileName != 0
                                  ? std::string(file.lpszFileName)
                                  : path.substr(path.find_last_of('/') + 1);
        message.attachments.push_back(attachment);
    }

    std::string text = win32_internal::ComposeMessage(message);
    // A message without recipients goes to the outbox even when a command is set, since -t would
    // find nobody to send to.
    if (!settings.sendmailCommand.empty() && !message.recipients.empty())
        return DeliverToCommand(settings.sendmailCommand, text);
    if (settings.outboxFolder.empty())
        return MAPI_E_FAILURE;
    return DeliverToOutbox(settings.outboxFolder, text);
}

namespace win32_internal {

// The casts drop the signatures, so whoever looks up a procedure by name must cast it back to its
// exact type before calling it.
std::vector<BuiltinModule> BuiltinModules()
{
    BuiltinModule mapi;
    mapi.name = "MAPI32.DLL";
    mapi.procs = {
        {"MAPILogon", reinterpret_cast<FARPROC>(&MAPILogon)},
        {"MAPILogoff", reinterpret_cast<FARPROC>(&MAPILogoff)},
        {"MAPISendMail", reinterpret_cast<FARPROC>(&MAPISendMail)},
        {"MAPIResolveName", reinterpret_cast<FARPROC>(&MAPIResolveName)},
        {"MAPIFreeBuffer", reinterpret_cast<FARPROC>(&MAPIFreeBuffer)},
    };
    return {mapi};
}

}  // namespace win32_internal
