// The host's password prompt for documents that need a password to open.
//
// The prompt goes to one procedure: by default none is set, which answers
// every prompt with Cancel (the safe default) and notes it on standard
// error. Tests and the pdfhost executable set the procedure that answers.
#pragma once

#include <functional>
#include <string>

namespace pdfhost {

// Asked with the file's name and the attempt (1, 2, 3); true with the
// password entered, false for Cancel.
using PasswordPromptProc = std::function<bool(const std::string& fileName, int attempt, std::string& password)>;

// Sets the procedure (an empty one restores the default) and returns the
// previous one.
PasswordPromptProc SetPasswordPrompt(PasswordPromptProc prompt);

// Asks for a document's password through the procedure.
bool AskDocumentPassword(const std::string& fileName, int attempt, std::string& password);

}  // namespace pdfhost
