// Letter-case mapping of whole characters, shared by CString and CStringW.
#pragma once

#include <string>

namespace mfc_internal {

// UTF-8 text with every character mapped; invalid bytes pass unchanged.
std::string Utf8ToLower(const std::string& text);
std::string Utf8ToUpper(const std::string& text);

// UTF-16 text with every code unit of the Basic Multilingual Plane mapped.
std::u16string Utf16ToLower(const std::u16string& text);
std::u16string Utf16ToUpper(const std::u16string& text);

}  // namespace mfc_internal
