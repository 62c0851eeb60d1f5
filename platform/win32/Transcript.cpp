#include "win32/Transcript.h"

#include <cerrno>
#include <cstring>

namespace win32 {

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
    for (char c : text) {
        if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else
            line += c;
    }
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
