/*
 * Turns error codes into readable text and reports host errors. Raise records the code and its
 * detail as the current error, builds the message from that record and hands both to the running
 * host's frames to unwind; with no host running it throws a HostError instead. Register adds texts
 * at run time under fresh codes, and Text looks those up before the built-in ones.
 */
#include "internal/Errors.h"

#include "internal/HostImpl.h"

#include <cstdio>

namespace pdfhost {

namespace {

// Gives null for a code that has no built-in text, which lets Text go on to its other fallbacks.
const char* BuiltInText(host::ASErrorCode code)
{
    switch (code) {
    case host::kErrNotImplemented: return "The host does not implement this operation";
    case host::kErrBadParameter: return "A host operation was given a bad parameter";
    case host::kErrInvalidHandle: return "A host operation was given an invalid handle";
    case host::kErrNoMemory: return "The host is out of memory";
    case host::kErrNoCabinet: return "The data holds no cabinet";
    case host::kErrAtomTableFull: return "The host has no atoms left";
    case host::kErrNotSetUp: return "The host interface is not set up";
    case host::kErrTableMissing: return "A host table is not available";
    case host::kErrGeneral: return "A host error occurred";
    case host::kErrCancelled: return "The operation was cancelled";
    case host::kErrFileNotFound: return "The file or folder does not exist";
    case host::kErrFileAccess: return "Access to the file or folder is denied";
    case host::kErrFileIsFolder: return "The path names a folder, not a file";
    case host::kErrFileExists: return "The file already exists";
    case host::kErrDiskFull: return "There is no space left on the disk";
    case host::kErrFileIO: return "The file could not be read or written";
    case host::kErrBadFileMode: return "The file was not opened for this";
    case host::kErrFileClosed: return "The file is closed";
    case host::kErrPDFBadFile: return "The file is not a PDF document or is too damaged to open";
    case host::kErrPDFNeedPassword: return "The document is protected by a password";
    case host::kErrPDFEngine: return "The PDF operation failed";
    case host::kErrPDFBadObject: return "The PDF object is not of the kind the operation needs";
    case host::kErrPDFBadPage: return "There is no such page in the document";
    case host::kErrPDFSave: return "The document could not be saved";
    default: return nullptr;
    }
}

std::string HexCode(host::ASErrorCode code)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
    return text;
}

}  // namespace

host::ASErrorCode ErrorRegistry::Register(int32_t severity, const std::string& text)
{
    // Checked before m_nextNumber is used and stepped, so 0xFFFF is the last number that goes into
    // a code.
    if (m_nextNumber > 0xFFFF)
        Raise(host::kErrNoMemory, "too many registered error texts");
    host::ASErrorCode code =
        host::MakeErrorCode(static_cast<uint32_t>(severity), host::kRegisteredErrors, m_nextNumber++);
    m_registered[code] = text;
    return code;
}

std::string ErrorRegistry::Text(host::ASErrorCode code) const
{
    std::string text;
    auto found = m_registered.find(code);
    if (found != m_registered.end())
        text = found->second;
    else if (const char* builtIn = BuiltInText(code))
        text = builtIn;
    else if (code == host::kNoError)
        text = "No error";
    else
        text = "Host error " + HexCode(code);
    // The detail belongs to the current error alone; a question about another code gets the bare
    // message. With kErrFileClosed current and the detail "a.pdf", the text is "The file is
    // closed: a.pdf".
    if (code == m_current && !m_detail.empty())
        text += ": " + m_detail;
    return text;
}

void ErrorRegistry::SetCurrent(host::ASErrorCode code, const std::string& detail)
{
    m_current = code;
    m_detail = detail;
}

void Raise(host::ASErrorCode code, const std::string& detail)
{
    Host::Impl* running = CurrentHostOrNull();
    // There are no frames to unwind without a host, so the error leaves as a plain C++ exception,
    // with a stock message when the caller gave no detail.
    if (running == nullptr)
        throw host::HostError(code, detail.empty() ? std::string("host error (no host running)") : detail);
    Host::Impl& impl = *running;
    // This has to come before the call to Text below, which adds the detail only if the code is
    // already the current one.
    impl.errors.SetCurrent(code, detail);
    impl.frames.Unwind(code, impl.errors.Text(code));
}

void RaiseBadParameter(const char* operation, const std::string& what)
{
    Raise(host::kErrBadParameter, std::string(operation) + ": " + what);
}

}  // namespace pdfhost
