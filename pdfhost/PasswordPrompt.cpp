/*
 * Asks for a document's password through the UI driver, telling the user from the second attempt
 * on that the last one was wrong. Replies other than OK empty the password and return false.
 */
#include "internal/PasswordPrompt.h"

#include "win32/UiDriver.h"

namespace pdfhost {

bool AskDocumentPassword(const std::string& fileName, int attempt, std::string& password)
{
    win32::UiPrompt prompt;
    prompt.kind = win32::UiKind::Password;
    prompt.caption = "Password";
    prompt.text = (attempt > 1 ? "The password is not right. " : "") + std::string("\"") + fileName +
                  "\" is protected. Enter its password to open it.";
    win32::UiReply reply = win32::UiDriver::Instance().Ask(prompt);
    password = reply.button == win32::UiOk ? reply.text : std::string();
    return reply.button == win32::UiOk;
}

}  // namespace pdfhost
