#include "pdfhost/PasswordPrompt.h"

#include <cstdio>

namespace pdfhost {

namespace {

PasswordPromptProc& Prompt()
{
    static PasswordPromptProc prompt;
    return prompt;
}

}  // namespace

PasswordPromptProc SetPasswordPrompt(PasswordPromptProc prompt)
{
    PasswordPromptProc previous = std::move(Prompt());
    Prompt() = std::move(prompt);
    return previous;
}

bool AskDocumentPassword(const std::string& fileName, int attempt, std::string& password)
{
    password.clear();
    if (!Prompt()) {
        std::fprintf(stderr, "DEFAULT password \"%s\" -> Cancel\n", fileName.c_str());
        return false;
    }
    return Prompt()(fileName, attempt, password);
}

}  // namespace pdfhost
