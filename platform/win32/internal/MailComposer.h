// Builds the RFC 5322 text of one message: headers safe from injection
// (addresses checked, names and subject without line breaks, non-ASCII text
// as RFC 2047 words), a text/plain body in UTF-8 and attachments as
// base64 parts of a multipart/mixed message.
#pragma once

#include <string>
#include <vector>

namespace win32_internal {

struct MailRecipient {
    int recipientClass = 1;  // MAPI_TO, MAPI_CC, MAPI_BCC
    std::string name;        // may be empty
    std::string address;     // a checked plain address
};

struct MailAttachment {
    std::string fileName;  // shown name
    std::string contents;  // the file's bytes
};

struct MailMessage {
    std::string from;
    std::vector<MailRecipient> recipients;
    std::string subject;
    std::string body;
    std::vector<MailAttachment> attachments;
};

// True for local@domain in printable ASCII without blanks, quotes,
// brackets, commas, semicolons or line breaks.
bool IsPlainAddress(const std::string& address);

// "SMTP:" dropped, blanks around trimmed.
std::string CleanAddress(const std::string& address);

// The message with CR LF line ends.
std::string ComposeMessage(const MailMessage& message);

}  // namespace win32_internal
