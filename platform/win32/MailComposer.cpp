/*
 * Builds the full text of a mail message from a MailMessage: headers, a text body and base64
 * attachments, with CRLF line ends. ComposeMessage drives the rest: the subject, names and file
 * names pass through OneLine, so a line break in them cannot start a new header, and the body goes
 * through TextPart, which chooses between plain and base64 transfer. Sender and recipient
 * addresses are written as they come, so callers must have put them through CleanAddress and
 * IsPlainAddress first. The only state kept between messages is the counter in UniqueToken.
 */
#include "internal/MailComposer.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "win32/Utf8.h"

namespace win32_internal {

namespace {

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and emits four characters of six bits each, so "Man" gives
// "TWFu". One byte left over gives two characters and "==", two give three and "=". The casts to
// unsigned char stop bytes from 0x80 up from being sign-extended into the other bits.
std::string Base64(const std::string& bytes)
{
    std::string out;
    std::size_t i = 0;
    // Adding to i rather than taking 2 from size() avoids wrap-around for empty and one-byte
    // input.
    while (i + 2 < bytes.size()) {
        unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += kBase64[(n >> 6) & 63];
        out += kBase64[n & 63];
        i += 3;
    }
    if (i + 1 == bytes.size()) {
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += kBase64[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

// Every line, the last one too, ends in CRLF; empty input gives no line at all.
std::string Base64Lines(const std::string& bytes)
{
    std::string encoded = Base64(bytes);
    std::string out;
    for (std::size_t i = 0; i < encoded.size(); i += 76)
        out += encoded.substr(i, 76) + "\r\n";
    return out;
}

// Line breaks and other controls become blanks.
std::string OneLine(const std::string& text)
{
    std::string out;
    for (char ch : text)
        out += static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F ? ' ' : ch;
    return out;
}

bool IsAsciiPrintable(const std::string& text)
{
    for (char ch : text) {
        auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte > 0x7E)
            return false;
    }
    return true;
}

// Length of the UTF-8 sequence at text[index]; 1 for a byte that starts none.
std::size_t SequenceLength(const std::string& text, std::size_t index)
{
    char32_t codePoint = 0;
    std::size_t length = win32::DecodeUtf8(text, index, codePoint, win32::Utf8Rules::Structural);
    return length != 0 ? length : 1;
}

// RFC 2047 words of at most 45 bytes of text each, cut between characters.
std::string EncodedWords(const std::string& text)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = i;
        while (end < text.size()) {
            std::size_t next = end + SequenceLength(text, end);
            // 45 bytes make 60 base64 characters, and the 12 of the wrapper bring the word to 72,
            // below the standard's limit of 75. The end > i test always admits the first
            // character, so each round of the outer loop moves forward.
            if (next - i > 45 && end > i)
                break;
            end = std::min(next, text.size());
        }
        // Folds the header between words. Readers drop the white space between adjacent encoded
        // words, so the text joins up again unchanged.
        if (!out.empty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + Base64(text.substr(i, end - i)) + "?=";
        i = end;
    }
    return out;
}

std::string HeaderText(const std::string& text)
{
    std::string line = OneLine(text);
    // 900 leaves room for the field name within the 998 characters a mail line may have. Longer
    // text becomes encoded words, which can be folded.
    if (IsAsciiPrintable(line) && line.size() <= 900)
        return line;
    return EncodedWords(line);
}

std::string Mailbox(const MailRecipient& recipient)
{
    std::string name = OneLine(recipient.name);
    if (name.empty() || name == recipient.address)
        return recipient.address;
    // An encoded word is not decoded inside a quoted string, so this form goes without quotes.
    if (!IsAsciiPrintable(name))
        return EncodedWords(name) + " <" + recipient.address + ">";
    std::string quoted = "\"";
    for (char ch : name) {
        if (ch == '"' || ch == '\\')
            quoted += '\\';
        quoted += ch;
    }
    return quoted + "\" <" + recipient.address + ">";
}

// Folds after each comma, so a long list does not grow into one long line. An empty result makes
// ComposeMessage leave the header out.
std::string AddressList(const std::vector<MailRecipient>& recipients, int recipientClass)
{
    std::string list;
    for (const MailRecipient& recipient : recipients) {
        if (recipient.recipientClass != recipientClass)
            continue;
        if (!list.empty())
            list += ",\r\n ";
        list += Mailbox(recipient);
    }
    return list;
}

std::string DateHeader()
{
    // Fixed English names, because strftime's %a and %b would follow the locale.
    static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff counts seconds east of UTC. -16200 gives -270 minutes, printed as -0430; the sign
    // is split off so that division and remainder work on 270.
    long offset = local.tm_gmtoff / 60;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", days[local.tm_wday],
                  local.tm_mday, months[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min,
                  local.tm_sec, offset < 0 ? '-' : '+', (offset < 0 ? -offset : offset) / 60,
                  (offset < 0 ? -offset : offset) % 60);
    return text;
}

std::string HostName()
{
    // Zero-filled and passed one byte short, so the name is terminated even if gethostname cuts it
    // off.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0 || host[0] == 0)
        return "localhost";
    std::string name;
    for (char* p = host; *p != 0; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p)) || *p == '-' || *p == '.')
            name += *p;
    }
    return name.empty() ? "localhost" : name;
}

// The counter separates tokens made in the same second, the process id those of processes running
// side by side. Each call gives a new token, so the Message-ID and the boundary of one message
// differ.
std::string UniqueToken()
{
    static std::atomic<unsigned> counter{0};
    char token[64];
    std::snprintf(token, sizeof token, "%lld.%d.%u", static_cast<long long>(std::time(nullptr)),
                  static_cast<int>(getpid()), counter.fetch_add(1));
    return token;
}

// CR, LF and CRLF each become one CRLF: "a\rb\r\n" comes out as two lines. Skipping the LF after a
// CR keeps a pair from counting twice.
std::string WithCrLf(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

// Expects text from WithCrLf: LF resets the count, while a CR adds to the length of its line.
bool NeedsEncoding(const std::string& text)
{
    std::size_t lineLength = 0;
    for (char ch : text) {
        auto byte = static_cast<unsigned char>(ch);
        if (byte == '\n') {
            lineLength = 0;
            continue;
        }
        if (byte >= 0x80 || (byte < 0x20 && byte != '\r' && byte != '\t') || ++lineLength > 900)
            return true;
    }
    return false;
}

std::string TextPart(const std::string& body)
{
    std::string text = WithCrLf(body);
    std::string part = "Content-Type: text/plain; charset=utf-8\r\n";
    if (NeedsEncoding(text))
        return part + "Content-Transfer-Encoding: base64\r\n\r\n" + Base64Lines(text);
    // The size test keeps size() - 2 from wrapping for a one-character body. An empty body stays
    // empty.
    if (!text.empty() && (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0))
        text += "\r\n";
    return part + "Content-Transfer-Encoding: 7bit\r\n\r\n" + text;
}

// Only the last extension counts, in either case: "a.pdf.ZIP" gives application/zip. A name
// without a dot gets the general type at the end.
std::string MimeType(const std::string& fileName)
{
    std::string::size_type dot = fileName.find_last_of('.');
    std::string extension = dot == std::string::npos ? "" : fileName.substr(dot + 1);
    for (char& ch : extension)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (extension == "pdf")
        return "application/pdf";
    if (extension == "txt")
        return "text/plain";
    if (extension == "htm" || extension == "html")
        return "text/html";
    if (extension == "csv")
        return "text/csv";
    if (extension == "xml")
        return "application/xml";
    if (extension == "zip")
        return "application/zip";
    if (extension == "png")
        return "image/png";
    if (extension == "jpg" || extension == "jpeg")
        return "image/jpeg";
    if (extension == "tif" || extension == "tiff")
        return "image/tiff";
    return "application/octet-stream";
}

// filename="..." for plain names, RFC 2231 filename*=UTF-8''... otherwise.
std::string FileNameParameter(const std::string& parameter, const std::string& fileName)
{
    std::string name = OneLine(fileName);
    // Quotes and backslashes would need escaping between quotes, so such names take the percent
    // form as well.
    bool plain = IsAsciiPrintable(name) && name.find_first_of("\"\\") == std::string::npos && name.size() < 200;
    if (plain)
        return parameter + "=\"" + name + "\"";
    std::string encoded;
    for (char ch : name) {
        auto byte = static_cast<unsigned char>(ch);
        if (std::isalnum(byte) || byte == '.' || byte == '-' || byte == '_') {
            encoded += ch;
        } else {
            // Room for the percent sign, two digits and the terminator; a blank becomes %20.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            encoded += hex;
        }
    }
    return parameter + "*=UTF-8''" + encoded;
}

}  // namespace

// Accepts less than the mail standards do. Mailbox writes addresses without any quoting, so a
// character that has a meaning in header syntax must be refused here.
bool IsPlainAddress(const std::string& address)
{
    std::string::size_type at = address.find('@');
    if (at == std::string::npos || at == 0 || at + 1 >= address.size() || address.find('@', at + 1) != std::string::npos ||
        address.size() > 254)
        return false;
    for (char ch : address) {
        auto byte = static_cast<unsigned char>(ch);
        if (byte <= 0x20 || byte >= 0x7F)
            return false;
        if (std::string("\"<>()[],;:\\").find(ch) != std::string::npos)
            return false;
    }
    // The check on at + 1 above makes the domain non-empty, which front() and back() require.
    std::string domain = address.substr(at + 1);
    return domain.front() != '.' && domain.back() != '.' && domain.find("..") == std::string::npos;
}

// Removes one prefix in all upper or all lower case. "Smtp:" stays, and IsPlainAddress then
// refuses the text for its colon. MAPIResolveName puts the prefix on, so its results lose it here
// when they are passed to MAPISendMail.
std::string CleanAddress(const std::string& address)
{
    std::string text = address;
    std::string::size_type first = text.find_first_not_of(" \t");
    std::string::size_type last = text.find_last_not_of(" \t");
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    if (text.size() >= 5 && (text.compare(0, 5, "SMTP:") == 0 || text.compare(0, 5, "smtp:") == 0))
        text.erase(0, 5);
    return text;
}

std::string ComposeMessage(const MailMessage& message)
{
    std::string text;
    text += "From: " + message.from + "\r\n";
    std::string to = AddressList(message.recipients, 1);
    std::string cc = AddressList(message.recipients, 2);
    std::string bcc = AddressList(message.recipients, 3);
    if (!to.empty())
        text += "To: " + to + "\r\n";
    if (!cc.empty())
        text += "Cc: " + cc + "\r\n";
    // DeliverToCommand hands over recipients through the headers alone, so the blind copies have
    // to be listed too.
    if (!bcc.empty())
        text += "Bcc: " + bcc + "\r\n";
    text += "Subject: " + HeaderText(message.subject) + "\r\n";
    text += "Date: " + DateHeader() + "\r\n";
    text += "Message-ID: <" + UniqueToken() + "@" + HostName() + ">\r\n";
    text += "MIME-Version: 1.0\r\n";
    // TextPart brings its own content headers and the blank line, which here also end the message
    // headers.
    if (message.attachments.empty())
        return text + TextPart(message.body);

    std::string boundary = "=_morvantis_" + UniqueToken();
    // Attachment contents need no search: they are sent as base64, which has no underscore.
    while (message.body.find(boundary) != std::string::npos)
        boundary += "_" + UniqueToken();
    text += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    text += "This is a multi-part message in MIME format.\r\n";
    text += "--" + boundary + "\r\n" + TextPart(message.body);
    for (const MailAttachment& attachment : message.attachments) {
        // The CRLF in front belongs to the boundary line, not to the content of the part before
        // it.
        text += "\r\n--" + boundary + "\r\n";
        text += "Content-Type: " + MimeType(attachment.fileName) + "; " +
                FileNameParameter("name", attachment.fileName) + "\r\n";
        text += "Content-Disposition: attachment; " + FileNameParameter("filename", attachment.fileName) + "\r\n";
        text += "Content-Transfer-Encoding: base64\r\n\r\n";
        text += Base64Lines(attachment.contents);
    }
    text += "\r\n--" + boundary + "--\r\n";
    return text;
}

}  // namespace win32_internal
