// The host's password prompt for a document that needs a password to open,
// answered by the UI driver (scripted in tests, an answers file in pdfhost;
// unanswered, it takes the safe default: Cancel).
#pragma once

#include <string>

namespace pdfhost {

// Asks for the password of the file (its name shown); attempt counts from
// 1. True with the password entered, false for Cancel.
bool AskDocumentPassword(const std::string& fileName, int attempt, std::string& password);

}  // namespace pdfhost
