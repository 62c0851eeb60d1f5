// Host error codes and the exception that carries a raised host error.
//
// Code layout: severity in bits 28-31 (a code below 0x10000000 is not an
// error), error system in bits 16-27, number in bits 0-15. Texts come from
// AcroSupport ErrorText; AcroSupport RegisterErrorText makes new codes.
#pragma once

#include "host/Types.h"

#include <exception>
#include <string>

namespace host {

inline constexpr ASErrorCode kNoError = 0;

constexpr ASErrorCode MakeErrorCode(uint32_t severity, uint32_t system, uint32_t number)
{
    return ((severity & 0xFu) << 28) | ((system & 0xFFFu) << 16) | (number & 0xFFFFu);
}

// Whether a code counts as an error (its top four bits are not all zero).
constexpr bool IsErrorCode(ASErrorCode code)
{
    return (code & 0xF0000000u) != 0;
}

inline constexpr uint32_t kErrorSeverity = 4;
inline constexpr uint32_t kGeneralErrors = 0;
inline constexpr uint32_t kFileErrors = 1;
inline constexpr uint32_t kPDFErrors = 2;
inline constexpr uint32_t kRegisteredErrors = 0x100;

// Errors the host raises or returns itself.
inline constexpr ASErrorCode kErrNotImplemented = MakeErrorCode(kErrorSeverity, kGeneralErrors, 1);
inline constexpr ASErrorCode kErrBadParameter = MakeErrorCode(kErrorSeverity, kGeneralErrors, 2);
inline constexpr ASErrorCode kErrInvalidHandle = MakeErrorCode(kErrorSeverity, kGeneralErrors, 3);
inline constexpr ASErrorCode kErrNoMemory = MakeErrorCode(kErrorSeverity, kGeneralErrors, 4);
inline constexpr ASErrorCode kErrNoCabinet = MakeErrorCode(kErrorSeverity, kGeneralErrors, 5);
inline constexpr ASErrorCode kErrAtomTableFull = MakeErrorCode(kErrorSeverity, kGeneralErrors, 6);
inline constexpr ASErrorCode kErrNotSetUp = MakeErrorCode(kErrorSeverity, kGeneralErrors, 7);
inline constexpr ASErrorCode kErrTableMissing = MakeErrorCode(kErrorSeverity, kGeneralErrors, 8);
inline constexpr ASErrorCode kErrGeneral = MakeErrorCode(kErrorSeverity, kGeneralErrors, 9);
// The operation stopped because the user asked to cancel: its cancel
// procedure answered true (a save given one), or the user's cancel came
// while the host opened a document. Nothing of the operation is kept.
inline constexpr ASErrorCode kErrCancelled = MakeErrorCode(kErrorSeverity, kGeneralErrors, 10);

inline constexpr ASErrorCode kErrFileNotFound = MakeErrorCode(kErrorSeverity, kFileErrors, 1);
inline constexpr ASErrorCode kErrFileAccess = MakeErrorCode(kErrorSeverity, kFileErrors, 2);
inline constexpr ASErrorCode kErrFileIsFolder = MakeErrorCode(kErrorSeverity, kFileErrors, 3);
inline constexpr ASErrorCode kErrFileExists = MakeErrorCode(kErrorSeverity, kFileErrors, 4);
inline constexpr ASErrorCode kErrDiskFull = MakeErrorCode(kErrorSeverity, kFileErrors, 5);
inline constexpr ASErrorCode kErrFileIO = MakeErrorCode(kErrorSeverity, kFileErrors, 6);
inline constexpr ASErrorCode kErrBadFileMode = MakeErrorCode(kErrorSeverity, kFileErrors, 7);
inline constexpr ASErrorCode kErrFileClosed = MakeErrorCode(kErrorSeverity, kFileErrors, 8);

// PDF documents and objects.
inline constexpr ASErrorCode kErrPDFBadFile = MakeErrorCode(kErrorSeverity, kPDFErrors, 1);
inline constexpr ASErrorCode kErrPDFNeedPassword = MakeErrorCode(kErrorSeverity, kPDFErrors, 2);
inline constexpr ASErrorCode kErrPDFEngine = MakeErrorCode(kErrorSeverity, kPDFErrors, 3);
inline constexpr ASErrorCode kErrPDFBadObject = MakeErrorCode(kErrorSeverity, kPDFErrors, 4);
inline constexpr ASErrorCode kErrPDFBadPage = MakeErrorCode(kErrorSeverity, kPDFErrors, 5);
inline constexpr ASErrorCode kErrPDFSave = MakeErrorCode(kErrorSeverity, kPDFErrors, 6);

// A raised host error, as the exception frames catch it (host frame macros in
// ExceptionFrame.h). It is thrown by the restore procedure of the innermost
// frame, or directly when no frame is pushed. Its type information is
// visible across the plug-in module, the host library and the tests, so a
// raise in one of them is caught in another.
class __attribute__((visibility("default"))) HostError : public std::exception {
public:
    explicit HostError(ASErrorCode code, std::string message = std::string())
        : m_code(code), m_message(std::move(message))
    {
        if (m_message.empty())
            m_message = "host error " + Hex(code);
    }

    ASErrorCode Code() const noexcept { return m_code; }
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    static std::string Hex(ASErrorCode code)
    {
        static const char digits[] = "0123456789ABCDEF";
        std::string text = "0x";
        for (int shift = 28; shift >= 0; shift -= 4)
            text += digits[(code >> shift) & 0xF];
        return text;
    }

    ASErrorCode m_code;
    std::string m_message;
};

}  // namespace host
