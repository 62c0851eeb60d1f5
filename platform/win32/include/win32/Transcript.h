// The transcript: one line per prompt and dialog the UI driver answered.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace win32 {

// The process-wide record of what the user interface asked and what it was
// answered. Every line goes to the sink (standard error by default, or a
// file, or nowhere) and is also kept in memory for tests (Lines, Clear).
//
// Line forms (texts are JSON string literals, see JsonQuote):
//   ANSWER note "Caption" "Text" -> OK
//   DEFAULT question "Caption" "Text" -> No
//   ANSWER password "Caption" "Prompt" -> ***
//   ANSWER open "Caption" filter="..." ext="pdf" name="" flags=0x1234 multi -> ["/a.pdf"]
//   OPEN dialog 104 "Caption" modal
//   ANSWER dialog 104 "Caption" -> OK        (followed by the control lines)
//     1001 edit "12"
//     1002 edit ***                          (password fields, never in clear)
//   CLOSE dialog 166 "Caption" -> Cancel     (a modeless dialog destroyed)
//   ERROR dialog 104 "Caption": no control 1999
// A line never holds a line break: texts are escaped.
class Transcript {
public:
    static Transcript& Instance();

    // Lines go to standard error (the default).
    void UseStderr();
    // Lines go to the file, created or emptied; false with the reason when
    // it cannot be opened (the sink is then unchanged).
    bool UseFile(const std::string& path, std::string& error);
    // Lines are only kept in memory.
    void UseNothing();

    // Appends one line; a line break inside it is written as the two
    // characters \n (or \r), so one event always stays one line.
    void Write(const std::string& text);

    // Every line written since the start or the last Clear.
    std::vector<std::string> Lines() const;
    // The lines as one text, each ended by '\n'.
    std::string Text() const;
    void Clear();

    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;

private:
    Transcript() = default;
    ~Transcript();
    void CloseFile();

    enum class Sink { Stderr, File, Nothing };
    mutable std::mutex m_mutex;
    Sink m_sink = Sink::Stderr;
    std::FILE* m_file = nullptr;
    std::vector<std::string> m_lines;
};

}  // namespace win32
