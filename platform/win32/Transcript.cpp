/*
 * Writes events as single lines to one sink at a time (a file, standard error or nothing) and can
 * keep them in memory as well. Write escapes line breaks and bidirectional controls first, then
 * stores and prints the line under the mutex that guards the sink, the file and the kept lines.
 * Switching the sink closes the file that was open. OneLineText stands apart from the sinks: it
 * folds a text of several lines into one, using the same escaping of bidirectional controls.
 */
#include "win32/Transcript.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace win32 {

namespace {

// The length of the UTF-8 bidirectional control at text[at], 0 when none.
size_t BidiControlAt(const std::string& text, size_t at)
{
    // Reads past the end give 0, so a sequence cut off at the end of the text matches nothing.
    const auto byte = [&](size_t i) { return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u; };
    if (byte(0) == 0xD8 && byte(1) == 0x9C)
        return 2;  // U+061C
    if (byte(0) != 0xE2)
        return 0;
    const unsigned second = byte(1);
    const unsigned third = byte(2);
    if (second == 0x80 && (third == 0x8E || third == 0x8F || (third >= 0xAA && third <= 0xAE)))
        return 3;  // U+200E, U+200F, U+202A..U+202E
    if (second == 0x81 && third >= 0xA6 && third <= 0xA9)
        return 3;  // U+2066..U+2069
    return 0;
}

// The code point of a control BidiControlAt found.
unsigned BidiCodePoint(const std::string& text, size_t at, size_t length)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    if (length == 2)
        return ((byte(0) & 0x1Fu) << 6) | (byte(1) & 0x3Fu);
    // E2 80 AE gives 0x2000 | 0 | 0x2E = U+202E. The two-byte form above turns D8 9C into 0x600 |
    // 0x1C = U+061C.
    return ((byte(0) & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
}

// Appends text[at] to out, a bidirectional control there as \uXXXX; the
// number of bytes taken.
size_t AppendShown(const std::string& text, size_t at, std::string& out)
{
    const size_t control = BidiControlAt(text, at);
    if (control == 0) {
        out += text[at];
        return 1;
    }
    // Room for the backslash, the u, four digits and the terminator: seven bytes.
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04X", BidiCodePoint(text, at, control));
    out += escaped;
    return control;
}

}  // namespace

std::string OneLineText(const std::string& text)
{
    std::string out;
    std::string line;
    // Trims the line and joins it to `out`, dropping blank ones, so the empty line between \r and
    // \n adds nothing. "Errors:\r\n a \n\nb" becomes "Errors: a; b".
    const auto endLine = [&] {
        const size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos) {
            line.clear();
            return;
        }
        line = line.substr(first, line.find_last_not_of(' ') - first + 1);
        if (!out.empty())
            out += out.back() == ':' ? " " : "; ";
        out += line;
        line.clear();
    };
    for (size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c == '\n' || c == '\r') {
            endLine();
            ++at;
        } else if (c < 0x20 || c == 0x7F) {
            line += ' ';
            ++at;
        } else {
            at += AppendShown(text, at, line);
        }
    }
    // The last line may have no break after it.
    endLine();
    return out;
}

Transcript& Transcript::Instance()
{
    static Transcript instance;
    return instance;
}

Transcript::~Transcript()
{
    CloseFile();
}

void Transcript::CloseFile()
{
    // Takes no lock itself: the functions that switch the sink already hold m_mutex when they call
    // it, and locking again would deadlock.
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

void Transcript::UseStderr()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    CloseFile();
    m_sink = Sink::Stderr;
}

bool Transcript::UseFile(const std::string& path, std::string& error)
{
    // Opened before anything is closed, so a failure leaves the previous sink in use.
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    CloseFile();
    m_file = file;
    m_sink = Sink::File;
    return true;
}

void Transcript::UseNothing()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    CloseFile();
    m_sink = Sink::Nothing;
}

void Transcript::Write(const std::string& text)
{
    // One event, one line: a stray line break would forge a new entry.
    std::string line;
    line.reserve(text.size() + 1);
    for (size_t at = 0; at < text.size();) {
        if (text[at] == '\n') {
            line += "\\n";
            ++at;
        } else if (text[at] == '\r') {
            line += "\\r";
            ++at;
        } else {
            at += AppendShown(text, at, line);
        }
    }
    // Held over both the store and the write, so the kept lines and the printed ones have the same
    // order.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_keepLines)
        m_lines.push_back(line);
    std::FILE* out = m_sink == Sink::File ? m_file : m_sink == Sink::Stderr ? stderr : nullptr;
    if (out != nullptr) {
        // One write a line: standard error is unbuffered, and a watcher
        // reading it never sees half a line.
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), out);
        std::fflush(out);
    }
}

void Transcript::KeepLines(bool keep)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Lines kept so far stay until Clear.
    m_keepLines = keep;
}

std::vector<std::string> Transcript::Lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

std::string Transcript::Text() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string text;
    for (const auto& line : m_lines)
        text += line + "\n";
    return text;
}

void Transcript::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}

}  // namespace win32
