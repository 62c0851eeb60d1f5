// Raising host errors from inside host operations, and the host's error
// texts (built-in codes and codes registered with AcroSupport).
#pragma once

#include "host/HostError.h"

#include <map>
#include <string>

namespace pdfhost {

// Raises a host error: records it as the current error (with the detail,
// which ErrorText appends to the code's text while the error is current) and
// calls the innermost frame's restore procedure. With no frame pushed, or no
// host running, host::HostError is thrown directly.
[[noreturn]] void Raise(host::ASErrorCode code, const std::string& detail = std::string());
// kErrBadParameter naming the operation and what is wrong.
[[noreturn]] void RaiseBadParameter(const char* operation, const std::string& what);

// The error texts of one host: built-in texts, registered texts, and the
// current error.
class ErrorRegistry {
public:
    // A new code with the text; severity goes to the top four bits.
    host::ASErrorCode Register(int32_t severity, const std::string& text);
    // The code's text; for the current error with its detail appended.
    std::string Text(host::ASErrorCode code) const;

    void SetCurrent(host::ASErrorCode code, const std::string& detail);
    host::ASErrorCode Current() const { return m_current; }

private:
    std::map<host::ASErrorCode, std::string> m_registered;
    uint32_t m_nextNumber = 1;
    host::ASErrorCode m_current = host::kNoError;
    std::string m_detail;
};

}  // namespace pdfhost
